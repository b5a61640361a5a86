// PostgreSQL backend over libpq: the connection.
#include "postgres_connection.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "postgres_statement.h"
#include "postgres_types.h"

namespace quillmar::sqlapi {

namespace postgres_backend {
namespace {

// libpq's messages may span lines ("...failed: Connection refused\n\tIs the
// server running..."); the client layer's texts are one line.
std::string oneLine(const char* message) {
  std::string result;
  if (!message) return result;
  bool pendingBlank = false;
  for (const char* p = message; *p; ++p) {
    const char c = *p;
    if (c == '\n' || c == '\r' || c == '\t') {
      pendingBlank = !result.empty();
      continue;
    }
    if (pendingBlank) {
      if (result.back() != ' ') result.push_back(' ');
      pendingBlank = false;
    }
    result.push_back(c);
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

void ignoreNotice(void*, const char*) {}

}  // namespace

std::unique_ptr<StatementBackend> PostgresConnection::createStatement() {
  return std::make_unique<PostgresStatement>(*this);
}

PGconn* PostgresConnection::requireHandle() const {
  if (!m_conn) throw SAException(SAString("Not connected"), kConnectionLostCode);
  return m_conn;
}

bool PostgresConnection::beginIfNeeded() {
  PGconn* conn = requireHandle();
  if (m_autoCommit || PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
  runCommand("BEGIN");
  return true;
}

void PostgresConnection::runCommand(const char* sql) {
  ResultPtr result(PQexec(requireHandle(), sql));
  checkResult(result.get());
}

ExecStatusType PostgresConnection::checkResult(const PGresult* result) const {
  if (!result) throwConnectionError();
  const ExecStatusType status = PQresultStatus(result);
  switch (status) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
      return status;
    case PGRES_COPY_IN:
    case PGRES_COPY_OUT:
    case PGRES_COPY_BOTH:
      throw SAException(SAString("COPY through this client is not supported"), kInternalErrorCode);
    default:
      throwResultError(result);
  }
}

void PostgresConnection::throwResultError(const PGresult* result) const {
  std::string text = oneLine(PQresultErrorMessage(result));
  if (text.empty()) text = oneLine(PQerrorMessage(m_conn));
  if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)) {
    text += " DETAIL:  ";
    text += oneLine(detail);
  }
  int code = packSqlState(PQresultErrorField(result, PG_DIAG_SQLSTATE));
  if (code == 0) code = PQstatus(m_conn) == CONNECTION_OK ? kInternalErrorCode : kConnectionLostCode;
  throw SAException(SAString(std::move(text)), code);
}

void PostgresConnection::throwConnectionError() const {
  std::string text = oneLine(PQerrorMessage(m_conn));
  if (text.empty()) text = "no connection to the server";
  throw SAException(SAString(std::move(text)),
                    PQstatus(m_conn) == CONNECTION_OK ? kInternalErrorCode : kConnectionLostCode);
}

void PostgresConnection::abandonTransactionOpenedFor() {
  if (m_conn && PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
    ResultPtr ignored(PQexec(m_conn, "ROLLBACK"));
  }
}

void PostgresConnection::connect(const std::string& dbString, const std::string& user,
                                 const std::string& password, int timeoutSeconds) {
  disconnect();
  const HostDatabase target = splitHostDatabase(dbString);
  const std::string port = target.port ? std::to_string(target.port) : std::string();
  const std::string timeout = std::to_string(timeoutSeconds > 0 ? timeoutSeconds : 10);

  std::vector<const char*> keys;
  std::vector<const char*> values;
  auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;
    keys.push_back(key);
    values.push_back(value.c_str());
  };
  add("host", target.host);
  add("port", port);
  // An empty database: PGDATABASE when set (libpq reads it), otherwise the
  // "postgres" database every server is created with.
  static const std::string kDefaultDatabase = "postgres";
  if (!target.database.empty()) add("dbname", target.database);
  else if (!std::getenv("PGDATABASE")) add("dbname", kDefaultDatabase);
  add("user", user);
  add("password", password);
  add("connect_timeout", timeout);
  static const std::string kEncoding = "UTF8";
  add("client_encoding", kEncoding);
  // Dates and doubles are read from their text forms: ISO dates and
  // round-trip precision, whatever the server or PGOPTIONS would choose
  // (later settings win, so PGOPTIONS is kept and overridden).
  std::string options;
  if (const char* environment = std::getenv("PGOPTIONS")) options = environment;
  options += " -c DateStyle=ISO,MDY -c extra_float_digits=3";
  // A backslash in a string literal is an ordinary character, whatever the
  // server, the database (ALTER DATABASE ... SET) or the role would choose:
  // texts this system writes into SQL double the single quote and nothing
  // else, which reads as meant only under this rule. Options sent at
  // connect win over database and role settings.
  options += " -c standard_conforming_strings=on";
  add("options", options);
  keys.push_back(nullptr);
  values.push_back(nullptr);

  // expand_dbname 0: the database name is never read as a connection string.
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
  if (!conn) throw SAException(SAString("Out of memory while connecting"), kConnectFailedCode);
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string text = oneLine(PQerrorMessage(conn));
    PQfinish(conn);
    if (text.empty()) text = "Could not connect to the server";
    throw SAException(SAString(std::move(text)), kConnectFailedCode);
  }
  PQsetErrorVerbosity(conn, PQERRORS_TERSE);
  PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
  m_conn = conn;
  m_autoCommit = false;
}

void PostgresConnection::commit() {
  PGconn* conn = requireHandle();
  const PGTransactionStatusType status = PQtransactionStatus(conn);
  if (status == PQTRANS_IDLE) return;
  if (status == PQTRANS_INERROR) {
    // The server would answer COMMIT with a silent rollback; report it.
    ResultPtr ignored(PQexec(conn, "ROLLBACK"));
    throw SAException(SAString("The transaction was rolled back because a statement in it failed"),
                      kFailedTransactionCode);
  }
  runCommand("COMMIT");
}

void PostgresConnection::rollback() {
  PGconn* conn = requireHandle();
  if (PQtransactionStatus(conn) == PQTRANS_IDLE) return;
  runCommand("ROLLBACK");
}

void PostgresConnection::setAutoCommit(bool on) {
  if (on && !m_autoCommit && m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE) commit();
  m_autoCommit = on;
}

}  // namespace postgres_backend

std::unique_ptr<ConnectionBackend> makePostgresBackend() {
  return std::make_unique<postgres_backend::PostgresConnection>();
}

}  // namespace quillmar::sqlapi
