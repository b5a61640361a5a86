// CPq7SQL and pq7_execute_sql.
#include "pq7/pq7_sql.h"

#include "quillmar/c_guard.h"
#include "runtime_internal.h"

using quillmar::runtime::copyError;
using quillmar::runtime::copyText;

CPq7SQL::CPq7SQL() { construct(nullptr, nullptr); }
CPq7SQL::CPq7SQL(const pq7_connection_t* connection) { construct(connection, nullptr); }
CPq7SQL::CPq7SQL(const char* sql) { construct(nullptr, sql); }
CPq7SQL::CPq7SQL(const pq7_connection_t* connection, const char* sql) { construct(connection, sql); }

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

// Work on this object is committed only by ExecuteSQL with commit flag 1 or
// by Commit: the client connection's autocommit is off.
int32_t CPq7SQL::Connect() {
  return quillmar::runtime::connectObject(
      {m_ConnectionParam, m_Connection, m_Command, m_ErrorCode, m_ErrorText, m_Connected},
      {.commandText = m_SQL, .autoCommit = false, .logPlace = nullptr});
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
    copyError(err, errlen, quillmar::runtime::errorText(error));
    return -1;
  }
}

void CPq7SQL::SetSQL(const char* sql) { copyText(m_SQL, sizeof m_SQL, sql ? sql : ""); }

int32_t CPq7SQL::SetConnection(const pq7_connection_t* connection) {
  if (connection) m_ConnectionParam = *connection;
  return Connect();
}

namespace {

// Ends the connection's transaction with commit or rollback: 0, or -1 when
// the client throws.
int32_t endTransaction(SAConnection& connection, void (SAConnection::*end)()) {
  try {
    (connection.*end)();
    return 0;
  } catch (const SAException&) {
    return -1;
  }
}

}  // namespace

int32_t CPq7SQL::Commit() { return endTransaction(m_Connection, &SAConnection::Commit); }

int32_t CPq7SQL::Rollback() { return endTransaction(m_Connection, &SAConnection::Rollback); }

void CPq7SQL::GetError(char* buffer, int32_t length) { copyError(buffer, length, m_ErrorText); }

int32_t CPq7SQL::IsConnected() { return m_Connected; }

extern "C" PQ7_API int32_t pq7_execute_sql(const char* sql, char* err, int32_t errlen) noexcept {
  return quillmar::guarded([&] {
    CPq7SQL statement;
    return statement.ExecuteSQL(sql, err, errlen, 1);
  });
}
