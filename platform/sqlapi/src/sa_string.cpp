// SAString: a byte string that also serves as C text.
#include <cstring>

#include "sqlapi/sqlapi.h"

SAString::SAString(const char* text) {
  if (text) m_bytes.assign(text);
}

SAString::SAString(const void* bytes, std::size_t length) {
  if (bytes && length) m_bytes.assign(static_cast<const char*>(bytes), length);
}

SAString& SAString::operator+=(const SAString& other) {
  m_bytes += other.m_bytes;
  return *this;
}

SAString& SAString::operator+=(const char* text) {
  if (text) m_bytes += text;
  return *this;
}

// The string only grows here: on 3 bytes, GetBuffer(10) leaves 10, the last 7 zero, and that
// length stays until ReleaseBuffer cuts it. Later changes may invalidate the pointer.
char* SAString::GetBuffer(int minLength) {
  const std::size_t wanted = minLength > 0 ? static_cast<std::size_t>(minLength) : 0;
  if (m_bytes.size() < wanted) m_bytes.resize(wanted, '\0');
  return m_bytes.data();
}

void SAString::ReleaseBuffer(int length) {
  if (length < 0) {
    // Cuts at the first NUL; c_str() ends the bytes with one, so a completely filled buffer stops
    // there too.
    m_bytes.resize(std::strlen(m_bytes.c_str()));
  } else if (static_cast<std::size_t>(length) <= m_bytes.size()) {
    m_bytes.resize(static_cast<std::size_t>(length));
  } else {
    m_bytes.resize(static_cast<std::size_t>(length), '\0');
  }
}
