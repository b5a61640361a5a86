// MySQL and MariaDB statements over libmariadb.
//
// Wire protocol. Every statement is a server-side prepared statement
// (mysql_stmt_*): parameter values are bound, never pasted into the text, and
// rows arrive in the binary protocol. Statements without parameters are
// prepared too: the server sends numbers and dates in binary form much faster
// than it formats them as text (100,000 rows of an INT, a VARCHAR, a DOUBLE, a
// DATETIME and a DECIMAL over loopback: about 65 ms binary against 115 ms
// text), which outweighs the extra prepare round trip. A statement the server
// cannot prepare (ER_UNSUPPORTED_PS) and that has no parameters is sent in the
// text protocol instead; its result is stored whole and typed from the same
// field descriptions.
//
// Rows are streamed (unbuffered fetch): the client never holds the whole
// result, and fetching starts with the first row. A streamed result occupies
// the connection, so before anything else needs the connection (another
// statement, commit, rollback, autocommit) the statement that streams reads
// the rest of its rows into memory of its own and goes on from there. A
// result that was closed early is discarded (read off the wire) only when the
// connection is next needed, and not at all when the connection is closed.
#pragma once

#include <mysql.h>

#include <string>
#include <vector>

#include "mysql_connection.h"
#include "mysql_types.h"

namespace quillmar::sqlapi::mysql_backend {

class MySqlStatement final : public StatementBackend {
 public:
  explicit MySqlStatement(MySqlConnection& connection) : m_connection(&connection) {
    m_connection->add(this);
  }
  ~MySqlStatement() override;

  bool execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
               std::vector<SAField>& fields) override;
  bool fetchNext(std::vector<SAField>& fields) override;
  long rowsAffected() override { return m_rowsAffected; }
  void close() override;

  // Called by the connection.
  void giveUpWire();         // the connection is needed by another command
  void connectionClosing();  // before mysql_close: drop what uses the handle
  void connectionClosed();   // after mysql_close: the handle is invalid
  void connectionDestroyed() { m_connection = nullptr; }

 private:
  // Where the rows of the current result come from.
  enum class Source { None, Wire, Text, Cache };

  // How a binary value is read, fixed per column when the result is bound:
  // one dispatch per value.
  enum class BinaryReader : std::uint8_t {
    Null,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64Text,
    Float,
    Double,
    DateTime,
    TimeOfDay,
    Bytes,
    Bits,
  };

  struct Column {
    BinaryReader reader = BinaryReader::Bytes;
    ValueKind kind = ValueKind::Bytes;
    SADataType_t type = SA_dtString;
    enum_field_types nativeType = MYSQL_TYPE_NULL;
    bool isUnsigned = false;
    union {
      signed char tiny;
      short small;
      int medium;
      long long big;
      float single;
      double real;
    } fixed{};
    MYSQL_TIME time{};
    std::vector<char> buffer;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool truncated = 0;
  };

  MySqlConnection& connection();
  bool executeText(MYSQL* mysql, const std::string& sql, std::vector<SAField>& fields);
  bool prepare(MYSQL* mysql, const std::string& sql);
  void bindParameters(const std::vector<const SAValue*>& values);
  bool executePrepared(const std::vector<const SAValue*>& values);
  void bindResult(std::vector<SAField>& fields);
  bool fetchFromWire(std::vector<SAField>& fields);
  template <typename ValueAt>
  void readBinaryRow(ValueAt valueAt);
  void readTextRow(MYSQL_ROW row, const unsigned long* lengths, std::vector<SAField>& fields);
  void fetchWholeColumn(unsigned index);
  void finishWire();
  void drainTrailingResults();
  void resetResult();
  void closeHandle();
  [[noreturn]] void throwStatementError();
  [[noreturn]] void throwConnectionError(MYSQL* mysql);

  MySqlConnection* m_connection;
  MYSQL_STMT* m_stmt = nullptr;
  std::string m_preparedSql;
  bool m_prepared = false;
  long m_rowsAffected = -1;

  Source m_source = Source::None;
  std::vector<Column> m_columns;
  std::vector<MYSQL_BIND> m_resultBinds;
  bool m_rebind = false;
  std::vector<MYSQL_BIND> m_paramBinds;
  std::vector<ParamSlot> m_paramSlots;
  MYSQL_RES* m_textResult = nullptr;
  // Rows read off the wire ahead of the caller, row after row.
  std::vector<SAValueRead> m_cache;
  std::size_t m_cacheRow = 0;
  std::size_t m_cacheRows = 0;
  // An error met while reading ahead, given after the rows read before it.
  bool m_hasPendingError = false;
  SAException m_pendingError{SAString(), 0};
};

}  // namespace quillmar::sqlapi::mysql_backend
