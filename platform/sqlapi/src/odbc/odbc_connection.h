// ODBC connection of the client layer, over the unixODBC driver manager and
// the shared handle and diagnostics wrappers of platform/odbc: plain data
// sources and connection strings, and SQL Server and Sybase through the
// FreeTDS driver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "odbc/handles.h"

namespace quillmar::sqlapi::odbc_backend {

// Native code of a failure for which the driver gives none (0), so that a
// failed call never looks like a success to a caller that tests the code.
constexpr int kNoNativeCode = -1;

class OdbcStatement;

// What a connection shares with its statements: the connection handle and
// the statements that still hold a handle on it. Closing the connection
// frees their handles first, so a statement outliving its connection never
// touches a freed handle.
struct ConnectionLink {
  odbc::Connection connection;  // connected(): SQLDisconnect is due
  bool alive = false;           // no call has reported the connection lost
  std::vector<OdbcStatement*> statements;

  bool usable() const { return connection.connected() && alive; }
};

// Throws the diagnostics of a failed call; with a link, first notes whether
// the connection died.
[[noreturn]] void throwOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const char* action,
                                 ConnectionLink* link = nullptr);

inline void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* action,
                  ConnectionLink* link = nullptr) {
  if (!odbc::succeeded(rc)) throwOdbcError(handleType, handle, action, link);
}

[[noreturn]] void throwNotConnected();

class OdbcConnection final : public ConnectionBackend {
 public:
  explicit OdbcConnection(SAClient_t flavour)
      : m_flavour(flavour), m_link(std::make_shared<ConnectionLink>()) {}

  ~OdbcConnection() override { disconnect(); }

  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  void connect(const std::string& dbString, const std::string& user, const std::string& password,
               int timeoutSeconds) override;
  void disconnect() override;
  bool isConnected() const override { return m_link->usable(); }

  void commit() override { endTransaction(SQL_COMMIT); }
  void rollback() override { endTransaction(SQL_ROLLBACK); }
  void setAutoCommit(bool on) override;

  MarkerStyle markerStyle() const override { return MarkerStyle::Question; }
  // ODBC connections are not parked: the drivers differ in what a session
  // keeps and in how (and whether) it can be reset.

  std::unique_ptr<StatementBackend> createStatement() override;

 private:
  void applyAutoCommit(bool on);
  void endTransaction(SQLSMALLINT completion);

  SAClient_t m_flavour;
  odbc::Environment m_environment;
  std::shared_ptr<ConnectionLink> m_link;
  bool m_autoCommit = false;
};

}  // namespace quillmar::sqlapi::odbc_backend
