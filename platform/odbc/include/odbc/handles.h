// Owned unixODBC handles and the reading of their diagnostic records.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

namespace quillmar::odbc {

inline bool succeeded(SQLRETURN rc) noexcept { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The diagnostic records of a handle: their messages as one line (line
// breaks become blanks, records are joined with "; "), with the native code
// and SQLSTATE of the first record. All empty for a null handle or a handle
// without records.
struct Diagnostics {
  std::string text;
  int nativeCode = 0;
  std::string state;
};

Diagnostics readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// One handle of one type, freed when the owner goes. Moving hands the handle
// on; a default or failed handle holds SQL_NULL_HANDLE.
class Handle {
 public:
  Handle() noexcept = default;
  explicit Handle(SQLSMALLINT type) noexcept : m_type(type) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  // Allocates a handle of this type under parent (SQL_NULL_HANDLE for an
  // environment), freeing the one held before; on failure none is held.
  SQLRETURN allocate(SQLHANDLE parent) noexcept;
  void reset() noexcept;

  SQLHANDLE get() const noexcept { return m_handle; }
  SQLSMALLINT type() const noexcept { return m_type; }
  explicit operator bool() const noexcept { return m_handle != SQL_NULL_HANDLE; }
  Diagnostics diagnostics() const { return readDiagnostics(m_type, m_handle); }

 private:
  SQLSMALLINT m_type = SQL_HANDLE_ENV;
  SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// An environment that asks for ODBC 3 behaviour.
class Environment {
 public:
  // Allocates the handle and sets the ODBC version; the answer is that of
  // the first call that failed, else that of setting the version. No handle
  // is held when the allocation failed.
  SQLRETURN open() noexcept;
  void close() noexcept { m_handle.reset(); }

  SQLHENV get() const noexcept { return m_handle.get(); }
  explicit operator bool() const noexcept { return static_cast<bool>(m_handle); }
  Diagnostics diagnostics() const { return m_handle.diagnostics(); }

 private:
  Handle m_handle{SQL_HANDLE_ENV};
};

// A connection handle under an environment; a connection made on it is
// ended (SQLDisconnect) before the handle is freed.
class Connection {
 public:
  Connection() noexcept = default;
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  SQLRETURN allocate(SQLHENV environment) noexcept;
  // SQLDriverConnect without a prompt; marks the connection made when it
  // succeeds.
  SQLRETURN driverConnect(const std::string& connectionString) noexcept;
  // Ends a made connection and frees the handle.
  void close() noexcept;

  SQLHDBC get() const noexcept { return m_handle.get(); }
  bool connected() const noexcept { return m_connected; }
  explicit operator bool() const noexcept { return static_cast<bool>(m_handle); }
  Diagnostics diagnostics() const { return m_handle.diagnostics(); }

 private:
  Handle m_handle{SQL_HANDLE_DBC};
  bool m_connected = false;
};

}  // namespace quillmar::odbc
