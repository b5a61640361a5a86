// CPq7SQL and pq7_execute_sql.
#include "pq7/pq7_sql.h"

#include "runtime_internal.h"

using quillmar::runtime::copyError;
using quillmar::runtime::copyText;

CPq7SQL::CPq7SQL() { construct(nullptr, nullptr); }
CPq7SQL::CPq7SQL(const pq7_connection_t* connection) { construct(connection, nullptr); }
CPq7SQL::CPq7SQL(const char* sql) { construct(nullptr, sql); }
CPq7SQL::CPq7SQL(const pq7_connection_t* connection, const char* sql) {
  construct(connection, sql);
}

// The client connection and command are destroyed in reverse order of their
// declaration: the command first, then the connection.
CPq7SQL::~CPq7SQL() = default;

void CPq7SQL::construct(const pq7_connection_t* connection, const char* sql) {
  m_ErrorCode = 0;
  m_ErrorText[0] = '\0';
  m_Connected = 0;
  copyText(m_SQL, sizeof m_SQL, sql ? sql : "");
  m_ConnectionParam = connection ? *connection : quillmar::runtime::libraryBlock().connection;
  Connect();
}

int32_t CPq7SQL::Connect() {
  m_ErrorCode = 0;
  try {
    if (m_Connection.isConnected()) m_Connection.Disconnect();
    quillmar::runtime::connectWith(m_Connection, m_ConnectionParam);
    m_Command.setConnection(&m_Connection);
    m_Command.setCommandText(m_SQL);
    m_Connection.setAutoCommit(false);
    m_Connected = 1;
    return 0;
  } catch (const SAException& error) {
    m_Connected = 0;
    quillmar::runtime::storeText(m_ErrorText, error);
    m_ErrorCode = quillmar::runtime::connectFailureCode(error);
    return -1;
  }
}

int32_t CPq7SQL::ExecuteSQL(const char* sql, char* err, int32_t errlen, int32_t commit) {
  if (m_ErrorCode != 0) {
    copyError(err, errlen, m_ErrorText);
    return -1;
  }
  try {
    m_Command.setCommandText(SAString(sql ? sql : ""));
    m_Command.Execute();
    const long count = m_Command.RowsAffected();
    if (commit == 1) m_Connection.Commit();
    return count < 0 ? 0 : static_cast<int32_t>(count);
  } catch (const SAException& error) {
    copyError(err, errlen, error.ErrText().str());
    return -1;
  }
}

void CPq7SQL::SetSQL(const char* sql) { copyText(m_SQL, sizeof m_SQL, sql ? sql : ""); }

int32_t CPq7SQL::SetConnection(const pq7_connection_t* connection) {
  if (connection) m_ConnectionParam = *connection;
  return Connect();
}

int32_t CPq7SQL::Commit() {
  try {
    m_Connection.Commit();
    return 0;
  } catch (const SAException&) {
    return -1;
  }
}

int32_t CPq7SQL::Rollback() {
  try {
    m_Connection.Rollback();
    return 0;
  } catch (const SAException&) {
    return -1;
  }
}

void CPq7SQL::GetError(char* buffer, int32_t length) { copyError(buffer, length, m_ErrorText); }

int32_t CPq7SQL::IsConnected() { return m_Connected; }

extern "C" PQ7_API int32_t pq7_execute_sql(const char* sql, char* err, int32_t errlen) noexcept {
  try {
    CPq7SQL statement;
    return statement.ExecuteSQL(sql, err, errlen, 1);
  } catch (...) {
    return -1;
  }
}
