#include "odbc_connection.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "odbc_backend.h"
#include "odbc_statement.h"

namespace quillmar::sqlapi {

namespace odbc_backend {
namespace {

// Whether a failure has left the connection dead: SQLSTATE class 08, or the
// driver's own answer to SQL_ATTR_CONNECTION_DEAD (the first failure after a
// server ends the session often carries another state).
bool connectionLost(const ConnectionLink& link, const std::string& state) {
  if (state.rfind("08", 0) == 0) return true;
  if (!link.connection.connected()) return false;
  SQLUINTEGER dead = SQL_CD_FALSE;
  return odbc::succeeded(
             SQLGetConnectAttr(link.connection.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE;
}

}  // namespace

void throwOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const char* action, ConnectionLink* link) {
  odbc::Diagnostics diagnostics = odbc::readDiagnostics(handleType, handle);
  if (link && link->alive && connectionLost(*link, diagnostics.state)) link->alive = false;
  if (diagnostics.text.empty()) diagnostics.text = std::string("ODBC call ") + action + " failed";
  throw SAException(SAString(std::move(diagnostics.text)),
                    diagnostics.nativeCode != 0 ? diagnostics.nativeCode : kNoNativeCode);
}

void throwNotConnected() { throw SAException(SAString("ODBC connection is not open"), kNoNativeCode); }

void OdbcConnection::connect(const std::string& dbString, const std::string& user,
                             const std::string& password, int timeoutSeconds) {
  disconnect();
  const std::string connectionString = odbcConnectionString(m_flavour, dbString, user, password);

  const SQLRETURN opened = m_environment.open();
  if (!m_environment) throw SAException(SAString("ODBC environment cannot be allocated"), kNoNativeCode);
  try {
    check(opened, SQL_HANDLE_ENV, m_environment.get(), "SQLSetEnvAttr");
    odbc::Connection& connection = m_link->connection;
    check(connection.allocate(m_environment.get()), SQL_HANDLE_ENV, m_environment.get(), "SQLAllocHandle");
    if (timeoutSeconds > 0) {
      // A driver without a login timeout still connects; the attribute is
      // a wish, not a condition.
      SQLSetConnectAttr(connection.get(), SQL_ATTR_LOGIN_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(timeoutSeconds)), 0);
    }
    check(connection.driverConnect(connectionString), SQL_HANDLE_DBC, connection.get(), "SQLDriverConnect");
    m_link->alive = true;
    applyAutoCommit(false);
  } catch (...) {
    disconnect();
    throw;
  }
}

void OdbcConnection::disconnect() {
  for (OdbcStatement* statement : m_link->statements) statement->releaseHandle();
  // Uncommitted work is rolled back; on a lost connection both this and the
  // disconnect fail harmlessly.
  if (m_link->connection.connected() && !m_autoCommit)
    SQLEndTran(SQL_HANDLE_DBC, m_link->connection.get(), SQL_ROLLBACK);
  m_link->connection.close();
  m_link->alive = false;
  m_autoCommit = false;
  m_environment.close();
}

void OdbcConnection::setAutoCommit(bool on) {
  if (!m_link->usable()) throwNotConnected();
  // Switching it on ends the open transaction with a commit, whatever the
  // driver would do on its own.
  if (on && !m_autoCommit) endTransaction(SQL_COMMIT);
  applyAutoCommit(on);
}

std::unique_ptr<StatementBackend> OdbcConnection::createStatement() {
  if (!m_link->usable()) throwNotConnected();
  return std::make_unique<OdbcStatement>(m_link);
}

void OdbcConnection::applyAutoCommit(bool on) {
  check(SQLSetConnectAttr(m_link->connection.get(), SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(
                              static_cast<std::intptr_t>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                          SQL_IS_UINTEGER),
        SQL_HANDLE_DBC, m_link->connection.get(), "SQLSetConnectAttr", m_link.get());
  m_autoCommit = on;
}

void OdbcConnection::endTransaction(SQLSMALLINT completion) {
  if (!m_link->usable()) throwNotConnected();
  check(SQLEndTran(SQL_HANDLE_DBC, m_link->connection.get(), completion), SQL_HANDLE_DBC,
        m_link->connection.get(), "SQLEndTran", m_link.get());
}

}  // namespace odbc_backend

namespace {

bool needsBraces(std::string_view value) {
  if (value.find_first_of(";{}") != std::string_view::npos) return true;
  return !value.empty() && (value.front() == ' ' || value.back() == ' ');
}

void appendAttribute(std::string& text, std::string_view key, std::string_view value) {
  if (!text.empty() && text.back() != ';') text += ';';
  text += key;
  text += '=';
  text += odbcAttributeValue(value);
}

}  // namespace

std::string odbcAttributeValue(std::string_view value) {
  if (!needsBraces(value)) return std::string(value);
  std::string braced = "{";
  for (char c : value) {
    braced += c;
    if (c == '}') braced += '}';
  }
  braced += '}';
  return braced;
}

std::string odbcConnectionString(SAClient_t flavour, const std::string& dbString, const std::string& user,
                                 const std::string& password) {
  std::string text;
  if (flavour == SA_SQLServer_Client || flavour == SA_Sybase_Client) {
    const HostDatabase parts = splitHostDatabase(dbString);
    appendAttribute(text, "Driver", "FreeTDS");
    appendAttribute(text, "Server", parts.host.empty() ? std::string("localhost") : parts.host);
    if (parts.port != 0) appendAttribute(text, "Port", std::to_string(parts.port));
    appendAttribute(text, "Database", parts.database);
    appendAttribute(text, "TDS_Version", flavour == SA_SQLServer_Client ? "7.4" : "5.0");
    // Texts cross the client layer as UTF-8; FreeTDS would otherwise convert
    // them from and to its default single-byte character set.
    appendAttribute(text, "ClientCharset", "UTF-8");
  } else if (dbString.find('=') != std::string::npos) {
    text = dbString;  // a whole connection string, used as given
  } else {
    appendAttribute(text, "DSN", dbString);
  }
  if (!user.empty()) appendAttribute(text, "UID", user);
  if (!password.empty()) appendAttribute(text, "PWD", password);
  return text;
}

std::unique_ptr<ConnectionBackend> makeOdbcBackend(SAClient_t flavour) {
  return std::make_unique<odbc_backend::OdbcConnection>(flavour);
}

}  // namespace quillmar::sqlapi
