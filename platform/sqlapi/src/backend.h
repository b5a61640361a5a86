// The interface between the client layer's front classes (SAConnection,
// SACommand) and one database backend. A backend knows nothing of ":name"
// parameters: the front rewrites the command text into the backend's own
// marker style and hands the values over in marker order.
//
// Lifetime and call order guaranteed by the front (backends may rely on it):
//  - a StatementBackend is created by its ConnectionBackend and is destroyed
//    before that connection's disconnect() and before the connection backend
//    itself is destroyed, so a statement may keep a reference to its
//    connection;
//  - close() is called before every execute() of the same statement;
//  - fetchNext() is only called after an execute() that answered true.
// Every failure is thrown as SAException with the server's or client's text
// (one line, trailing line breaks removed) and a non-zero native code.
// A connection that dies (server gone, connection killed) makes the next
// call that needs the server throw; nothing may crash, and disconnect() and
// the destructors still work afterwards.
#pragma once

#include <climits>
#include <concepts>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sqlapi/sqlapi.h"

namespace quillmar::sqlapi {

// Fills values and field descriptions; the only writer of their internals.
struct ValueAccess {
  static void setNull(SAValueRead& v, SADataType_t type) {
    v.m_type = type;
    v.m_null = true;
  }
  static void setInteger(SAValueRead& v, SADataType_t type, std::int64_t value) {
    v.m_type = type;
    v.m_null = false;
    v.m_integer = value;
  }
  static void setDouble(SAValueRead& v, double value) {
    v.m_type = SA_dtDouble;
    v.m_null = false;
    v.m_double = value;
  }
  static void setDateTime(SAValueRead& v, const SADateTime& value) {
    v.m_type = SA_dtDateTime;
    v.m_null = false;
    v.m_date = value;
  }
  // Text, numeric text or bytes, by type.
  static void setBytes(SAValueRead& v, SADataType_t type, const char* data, std::size_t length) {
    v.m_type = type;
    v.m_null = false;
    v.m_bytes.assign(data, length);
  }
  static std::string& bytes(SAValueRead& v) { return v.m_bytes; }
  static const std::string& bytes(const SAValueRead& v) { return v.m_bytes; }
  static std::int64_t integer(const SAValueRead& v) { return v.m_integer; }
  static double doubleValue(const SAValueRead& v) { return v.m_double; }
  static const SADateTime& dateTime(const SAValueRead& v) { return v.m_date; }

  // The field's NOT NULL answer comes from details, when it is asked.
  static void setDetails(SAField& f, std::shared_ptr<ColumnDetails> details) {
    f.m_details = std::move(details);
  }
  static void setParamName(SAParam& p, const SAString& name) { p.m_name = name; }
  static void describe(SAField& f, int pos, const SAString& name, SADataType_t type, int nativeType,
                       bool required, int size, int precision, int scale) {
    f.m_pos = pos;
    f.m_name = name;
    f.m_fieldType = type;
    f.m_nativeType = nativeType;
    f.m_required = required;
    f.m_details.reset();
    f.m_size = size;
    f.m_precision = precision;
    f.m_scale = scale;
  }
};

// A length, size or count from a client library, cut to the range of int
// (the client layer's field descriptions are ints).
template <std::integral Integer>
constexpr int clampToInt(Integer value) noexcept {
  if (std::cmp_greater(value, INT_MAX)) return INT_MAX;
  if (std::cmp_less(value, INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// How a backend marks parameters in its SQL text.
enum class MarkerStyle {
  Dollar,    // $1, $2 ... numbered by distinct parameter (PostgreSQL)
  Question,  // ? per occurrence (MySQL, ODBC)
};

class StatementBackend {
 public:
  virtual ~StatementBackend() = default;

  // Runs nativeSql with one value per marker (Dollar: per distinct
  // parameter; Question: per occurrence). Answers whether a result set came
  // back. On a result set, the backend describes the columns into fields
  // (resized to the column count, positions from 1) before returning.
  virtual bool execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
                       std::vector<SAField>& fields) = 0;

  // Reads the next row into fields; false when there is none left. Values
  // are set with ValueAccess; a NULL keeps the column's type
  // (ValueAccess::setNull(field, field.FieldType())).
  virtual bool fetchNext(std::vector<SAField>& fields) = 0;

  // Rows changed by the last statement; -1 when unknown or for a query.
  virtual long rowsAffected() = 0;

  // Drops any pending result; the statement may be executed again.
  virtual void close() = 0;
};

class ConnectionBackend {
 public:
  virtual ~ConnectionBackend() = default;

  // Throws SAException with a non-zero native code on failure.
  virtual void connect(const std::string& dbString, const std::string& user, const std::string& password,
                       int timeoutSeconds) = 0;
  virtual void disconnect() = 0;  // rolls back uncommitted work; never throws
  // False before connect, after disconnect, and once the backend has seen
  // the connection die.
  virtual bool isConnected() const = 0;

  // With autocommit off, statements run in a transaction that commit() or
  // rollback() ends; both are harmless when no statement ran since.
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // A new connection starts with autocommit off. Turning it on while a
  // transaction is open commits that transaction (as ODBC and MySQL do).
  virtual void setAutoCommit(bool on) = 0;

  virtual MarkerStyle markerStyle() const = 0;
  virtual std::unique_ptr<StatementBackend> createStatement() = 0;
};

std::unique_ptr<ConnectionBackend> makePostgresBackend();
std::unique_ptr<ConnectionBackend> makeMySqlBackend();
// flavour: SA_ODBC_Client (DSN or connection string), SA_SQLServer_Client or
// SA_Sybase_Client (host[:port]@database through the FreeTDS driver).
std::unique_ptr<ConnectionBackend> makeOdbcBackend(SAClient_t flavour);

// "[host[:port]@]database" split into its parts; port 0 when not given. The
// text is split at its first "@"; a host may be written in brackets
// ("[::1]:5432@db"); a port that is not a number from 1 to 65535 throws
// SAException. Without "@" the whole text is the database.
struct HostDatabase {
  std::string host;
  unsigned port = 0;
  std::string database;
};
HostDatabase splitHostDatabase(const std::string& dbString);

}  // namespace quillmar::sqlapi
