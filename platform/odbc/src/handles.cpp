/*
 * Manages the life of ODBC handles and turns the driver's diagnostic records into one line of text
 * with a state and a native code. The order of use is Environment::open, then Connection::allocate
 * with that environment's handle, then driverConnect; close undoes the last two. Failures come
 * back as ODBC return codes, and readDiagnostics must be called while the failing handle still
 * exists.
 */
#include "odbc/handles.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillmar::odbc {

Diagnostics readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  Diagnostics result;
  if (handle == SQL_NULL_HANDLE) return result;
  std::vector<SQLCHAR> message(SQL_MAX_MESSAGE_LENGTH + 1);
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
    // The length reported is that of the full message without its NUL, so a length equal to the
    // buffer size already means truncation. The upper bound keeps length + 1 within SQLSMALLINT:
    // 32766 still gives a buffer of 32767.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size()) &&
        length < SHRT_MAX) {
      // A message longer than the buffer: read it again whole.
      message.resize(static_cast<std::size_t>(length) + 1);
      rc = SQLGetDiagRec(handleType, handle, record, state, &native, message.data(),
                         static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!succeeded(rc)) break;
    // The reported length may be negative or exceed the buffer, so it is held between 0 and the
    // buffer size less the NUL.
    std::string text(reinterpret_cast<const char*>(message.data()),
                     std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                           message.size() - 1));
    // One line: inner line breaks become blanks, trailing ones go.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // The first record supplies the code and state, because ODBC ranks the most important error
    // first; later records only add text.
    if (record == 1) {
      result.nativeCode = static_cast<int>(native);
      result.state = reinterpret_cast<const char*>(state);
    }
    if (text.empty()) continue;
    if (!result.text.empty()) result.text += "; ";
    result.text += text;
  }
  return result;
}

Handle::Handle(Handle&& other) noexcept
    : m_type(other.m_type), m_handle(std::exchange(other.m_handle, SQLHANDLE{})) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    // The old handle is freed with its own type, so this must come before m_type is overwritten.
    reset();
    m_type = other.m_type;
    m_handle = std::exchange(other.m_handle, SQLHANDLE{});
  }
  return *this;
}

SQLRETURN Handle::allocate(SQLHANDLE parent) noexcept {
  reset();
  const SQLRETURN rc = SQLAllocHandle(m_type, parent, &m_handle);
  if (!succeeded(rc)) m_handle = SQL_NULL_HANDLE;
  return rc;
}

void Handle::reset() noexcept {
  if (m_handle != SQL_NULL_HANDLE) SQLFreeHandle(m_type, m_handle);
  m_handle = SQL_NULL_HANDLE;
}

SQLRETURN Environment::open() noexcept {
  const SQLRETURN rc = m_handle.allocate(SQL_NULL_HANDLE);
  if (!succeeded(rc)) return rc;
  // ODBC requires the version to be set before a connection handle can be allocated from the
  // environment.
  return SQLSetEnvAttr(m_handle.get(), SQL_ATTR_ODBC_VERSION,
                       reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(SQL_OV_ODBC3)), 0);
}

SQLRETURN Connection::allocate(SQLHENV environment) noexcept {
  // Disconnects first: allocate alone would try to free a handle that is still connected, which
  // ODBC refuses.
  close();
  return m_handle.allocate(environment);
}

SQLRETURN Connection::driverConnect(const std::string& connectionString) noexcept {
  SQLSMALLINT outLength = 0;
  const SQLRETURN rc = SQLDriverConnect(
      m_handle.get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.data())),
      static_cast<SQLSMALLINT>(std::min<std::size_t>(connectionString.size(), SHRT_MAX)), nullptr, 0,
      &outLength, SQL_DRIVER_NOPROMPT);
  if (succeeded(rc)) m_connected = true;
  return rc;
}

void Connection::close() noexcept {
  // Only a successful driverConnect sets the flag, so a handle that was merely allocated is freed
  // without a disconnect.
  if (m_connected) SQLDisconnect(m_handle.get());
  m_connected = false;
  m_handle.reset();
}

}  // namespace quillmar::odbc
