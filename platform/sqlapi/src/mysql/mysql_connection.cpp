#include "mysql_connection.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <mutex>

#include "mysql_statement.h"

namespace quillmar::sqlapi {

namespace mysql_backend {

namespace {

// A network read or write waits at most this long for a server that stopped
// answering; no statement of this system runs anywhere near as long.
constexpr unsigned kReadWriteTimeoutSeconds = 600;
constexpr unsigned kDefaultConnectTimeoutSeconds = 10;

void initLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// The text of a libmariadb error on one line, without trailing line breaks.
std::string oneLine(const char* text) {
  std::string line = text ? text : "";
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

SAException makeError(const char* text, unsigned code, const char* fallbackText) {
  std::string line = oneLine(text);
  if (line.empty()) line = fallbackText;
  return SAException(SAString(std::move(line)), code != 0 ? static_cast<int>(code) : CR_UNKNOWN_ERROR);
}

// Codes after which the connection is gone for good.
bool connectionLost(int code) {
  return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_SERVER_LOST_EXTENDED ||
         code == ER_CONNECTION_KILLED || code == ER_SERVER_SHUTDOWN;
}

int discardPendingResults(MYSQL* mysql, MYSQL_STMT* handle) {
  // A failed read while discarding shows on the connection only.
  mysql_stmt_free_result(handle);
  if (mysql_errno(mysql) != 0) return static_cast<int>(mysql_errno(mysql));
  while (mysql_stmt_more_results(handle)) {
    const int status = mysql_stmt_next_result(handle);
    if (status > 0) return static_cast<int>(mysql_stmt_errno(handle));
    if (status < 0) break;
    if (mysql_stmt_field_count(handle) > 0) {
      mysql_stmt_free_result(handle);
      if (mysql_errno(mysql) != 0) return static_cast<int>(mysql_errno(mysql));
    }
  }
  return 0;
}

MySqlConnection::~MySqlConnection() {
  disconnect();
  for (MySqlStatement* statement : m_statements) statement->connectionDestroyed();
}

// Run by the client library in every new session, before anything else:
// takes the modes that change how a string literal is read out of the
// session's sql_mode, so that a literal reads the same whatever the server
// gives new sessions. NO_BACKSLASH_ESCAPES would make a backslash an ordinary
// character (texts this system writes into SQL double both the single quote
// and the backslash); ANSI_QUOTES would make a double-quoted text a name. The
// combination modes that imply ANSI_QUOTES go too, or setting the rest would
// bring it back. The statement itself holds no backslash and no double quote,
// so it reads the same under any mode.
constexpr const char* kLiteralModes =
    "SET SESSION sql_mode = TRIM(BOTH ',' FROM "
    "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
    "CONCAT(',', @@SESSION.sql_mode, ','), "
    "',NO_BACKSLASH_ESCAPES,', ','), ',ANSI_QUOTES,', ','), ',ANSI,', ','), ',DB2,', ','), "
    "',MAXDB,', ','), ',MSSQL,', ','), ',ORACLE,', ','), ',POSTGRESQL,', ','))";

// The authentication plugins a session may use. Left out: mysql_clear_password
// and dialog, which send the password as it is. This backend never encrypts
// the connection, so a server (or a program listening in its place) that
// asked for either would read the password.
constexpr const char* kAllowedAuthPlugins =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password,auth_gssapi_client";

void MySqlConnection::connect(const std::string& dbString, const std::string& user,
                              const std::string& password, int timeoutSeconds) {
  disconnect();
  const HostDatabase where = splitHostDatabase(dbString);
  initLibraryOnce();
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql) throw SAException(SAString("Out of memory for a MySQL connection"), CR_OUT_OF_MEMORY);

  const unsigned connectTimeout =
      timeoutSeconds > 0 ? static_cast<unsigned>(timeoutSeconds) : kDefaultConnectTimeoutSeconds;
  const unsigned readWriteTimeout = kReadWriteTimeoutSeconds;
  const unsigned noLocalFiles = 0;  // the server may not read files of this machine
  const my_bool noReconnect = 0;    // a silent reconnect would lose the transaction
  mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout);
  mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout);
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
  mysql_options(mysql, MYSQL_OPT_RECONNECT, &noReconnect);
  mysql_options(mysql, MYSQL_INIT_COMMAND, kLiteralModes);
  mysql_options(mysql, MARIADB_OPT_RESTRICTED_AUTH, kAllowedAuthPlugins);
  if (where.port != 0) {
    // A port means TCP, also for "localhost" (which would otherwise be the
    // local socket, where a port means nothing).
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &tcp);
  }
  const char* host = where.host.empty() ? "localhost" : where.host.c_str();
  const char* database = where.database.empty() ? nullptr : where.database.c_str();
  // CLIENT_FOUND_ROWS: an UPDATE counts the rows it matched, as the other
  // backends do, not only those whose values changed. CLIENT_MULTI_STATEMENTS
  // stays off: a text holds one statement, and one that holds a second fails
  // whole (prepared statements take only one anyway; the text protocol would
  // otherwise run both).
  if (!mysql_real_connect(mysql, host, user.c_str(), password.c_str(), database, where.port, nullptr,
                          CLIENT_FOUND_ROWS)) {
    SAException error =
        makeError(mysql_error(mysql), mysql_errno(mysql), "Cannot connect to the MySQL server");
    mysql_close(mysql);
    throw error;
  }
  if (mysql_autocommit(mysql, 0)) {
    SAException error = makeError(mysql_error(mysql), mysql_errno(mysql),
                                  "Cannot turn autocommit off on the MySQL connection");
    mysql_close(mysql);
    throw error;
  }
  m_mysql = mysql;
  m_lost = false;
}

void MySqlConnection::disconnect() {
  if (!m_mysql) return;
  for (MySqlStatement* statement : m_statements) statement->connectionClosing();
  // Rows still on the wire block every command; closing the session makes
  // the server roll back what was not committed just the same.
  if (!m_streaming && !m_abandoned && !m_lost) mysql_rollback(m_mysql);
  mysql_close(m_mysql);  // also marks every statement handle as closed
  m_mysql = nullptr;
  m_streaming = nullptr;
  // The handles are marked closed now: closing them frees them, sends nothing.
  if (m_abandoned) mysql_stmt_close(m_abandoned);
  m_abandoned = nullptr;
  for (MYSQL_STMT* handle : m_leftHandles) mysql_stmt_close(handle);
  m_leftHandles.clear();
  for (MySqlStatement* statement : m_statements) statement->connectionClosed();
  m_lost = false;
}

void MySqlConnection::throwConnectionError() {
  const int code = static_cast<int>(mysql_errno(m_mysql));
  noteError(code);
  throw makeError(mysql_error(m_mysql), static_cast<unsigned>(code), "MySQL command failed");
}

MYSQL* MySqlConnection::takeForCommand() {
  if (m_mysql && m_lost) {
    // The session is gone: the handles are released without a word to the
    // server (a dead socket never ends libmariadb's wait for more results).
    disconnect();
    throw SAException(SAString("The connection to the MySQL server was lost"), CR_SERVER_LOST);
  }
  if (!m_mysql) throw SAException(SAString("Not connected to a MySQL server"), CR_SERVER_GONE_ERROR);
  if (m_streaming) {
    MySqlStatement* streaming = m_streaming;
    m_streaming = nullptr;
    streaming->giveUpWire();
  }
  closeLeftHandles();
  if (m_lost) {
    disconnect();
    throw SAException(SAString("The connection to the MySQL server was lost"), CR_SERVER_LOST);
  }
  return m_mysql;
}

void MySqlConnection::closeLater(MYSQL_STMT* handle, bool holdsWire) {
  if (holdsWire) {
    m_streaming = nullptr;
    m_abandoned = handle;
  } else {
    m_leftHandles.push_back(handle);
  }
}

void MySqlConnection::closeLeftHandles() {
  if (m_abandoned) {
    MYSQL_STMT* handle = m_abandoned;
    m_abandoned = nullptr;
    noteError(discardPendingResults(m_mysql, handle));
    m_leftHandles.push_back(handle);
  }
  if (m_lost) return;  // the handles are freed when the connection is closed
  for (MYSQL_STMT* handle : m_leftHandles) mysql_stmt_close(handle);
  m_leftHandles.clear();
}

void MySqlConnection::commit() {
  MYSQL* mysql = takeForCommand();
  if (mysql_commit(mysql)) throwConnectionError();
}

void MySqlConnection::rollback() {
  MYSQL* mysql = takeForCommand();
  if (mysql_rollback(mysql)) throwConnectionError();
}

void MySqlConnection::setAutoCommit(bool on) {
  MYSQL* mysql = takeForCommand();
  if (mysql_autocommit(mysql, on ? 1 : 0)) throwConnectionError();
}

std::unique_ptr<StatementBackend> MySqlConnection::createStatement() {
  return std::make_unique<MySqlStatement>(*this);
}

}  // namespace mysql_backend

std::unique_ptr<ConnectionBackend> makeMySqlBackend(MySqlPlainStatements plainStatements) {
  return std::make_unique<mysql_backend::MySqlConnection>(plainStatements);
}

std::unique_ptr<ConnectionBackend> makeMySqlBackend() {
  return makeMySqlBackend(MySqlPlainStatements::Prepared);
}

}  // namespace quillmar::sqlapi
