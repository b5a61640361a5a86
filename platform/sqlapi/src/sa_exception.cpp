// SAException: the one error type of the client layer.
#include "sqlapi/sqlapi.h"

SAException::SAException(SAString text, int nativeCode) : m_text(std::move(text)), m_nativeCode(nativeCode) {}
