// Database client layer: one small C++ API over PostgreSQL (libpq), MySQL and
// MariaDB (libmariadb) and ODBC data sources (unixODBC, FreeTDS for SQL Server
// and Sybase). The data-access runtime and its generated classes are written
// against these classes.
//
// Reliances the callers have on this layer:
//  - every failure is reported by throwing SAException, with a text and a
//    native code; a failed Connect always carries a non-zero native code;
//  - isResultSet() answers false once FetchNext() has passed the last row;
//  - Field(name) with a name the result lacks throws SAException;
//  - parameters ":1", ":2"... and ":name" are bound through the backend's own
//    parameter binding; values are never pasted into the SQL text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Client numbers, as stored in connection records.
enum SAClient_t : int {
  SA_Client_NotSpecified = 0,
  SA_ODBC_Client = 1,
  SA_Oracle_Client = 2,
  SA_SQLServer_Client = 3,
  SA_DB2_Client = 6,
  SA_Sybase_Client = 8,
  SA_MySQL_Client = 9,
  SA_PostgreSQL_Client = 10,
};

// Data type of a value or a result column.
enum SADataType_t : int {
  SA_dtUnknown = 0,
  SA_dtBool = 1,
  SA_dtShort = 2,
  SA_dtLong = 3,  // 32-bit integer
  SA_dtInt64 = 4,
  SA_dtDouble = 5,
  SA_dtNumeric = 6,  // exact decimal, carried as text
  SA_dtDateTime = 7,
  SA_dtString = 8,
  SA_dtBytes = 9,
  SA_dtLongChar = 10,
  SA_dtBLob = 11,
  SA_dtCLob = 12,
};

// Text or bytes. Holds arbitrary bytes (a NUL is kept); c_str() gives the
// bytes NUL-terminated.
class SAString {
 public:
  SAString() = default;
  SAString(const char* text);  // null gives the empty text
  SAString(const void* bytes, std::size_t length);
  SAString(std::string text) : m_bytes(std::move(text)) {}
  SAString(std::string_view text) : m_bytes(text) {}

  SAString& operator+=(const SAString& other);
  SAString& operator+=(const char* text);
  friend SAString operator+(SAString left, const SAString& right) { return left += right; }

  // A writable buffer of at least minLength bytes; ReleaseBuffer(length)
  // fixes the length afterwards (-1: up to the first NUL).
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int length = -1);

  std::size_t GetLength() const { return m_bytes.size(); }
  bool IsEmpty() const { return m_bytes.empty(); }
  const char* c_str() const { return m_bytes.c_str(); }
  operator const char*() const { return m_bytes.c_str(); }
  const void* data() const { return m_bytes.data(); }
  const std::string& str() const { return m_bytes; }
  std::string& str() { return m_bytes; }

  friend bool operator==(const SAString&, const SAString&) = default;

 private:
  std::string m_bytes;
};

// A calendar date and time, to the second, with an optional fraction.
class SADateTime {
 public:
  SADateTime();  // 1900-01-01 00:00:00
  SADateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             unsigned nanoseconds = 0);
  explicit SADateTime(const struct tm& value);  // years from 1900, months from 0

  static SADateTime currentDateTime();  // local time

  int GetYear() const { return m_year; }
  int GetMonth() const { return m_month; }  // 1-12
  int GetDay() const { return m_day; }
  int GetHour() const { return m_hour; }
  int GetMinute() const { return m_minute; }
  int GetSecond() const { return m_second; }
  unsigned Fraction() const { return m_nanoseconds; }

  // C broken-down time: years counted from 1900, months from 0; weekday and
  // day of the year computed, isdst -1.
  operator struct tm() const;

  // The same conversion into any record with the nine int members of a C
  // struct tm (records that cross a library boundary declare their own, so
  // that their layout does not depend on the C library's struct tm).
  template <class BrokenDownTime>
  requires requires(BrokenDownTime t) {
    t.tm_sec = 0;
    t.tm_min = 0;
    t.tm_hour = 0;
    t.tm_mday = 0;
    t.tm_mon = 0;
    t.tm_year = 0;
    t.tm_wday = 0;
    t.tm_yday = 0;
    t.tm_isdst = 0;
  } &&(!std::is_same_v<BrokenDownTime, struct tm>)operator BrokenDownTime() const {
    const struct tm value = static_cast<struct tm>(*this);
    BrokenDownTime out{};
    out.tm_sec = value.tm_sec;
    out.tm_min = value.tm_min;
    out.tm_hour = value.tm_hour;
    out.tm_mday = value.tm_mday;
    out.tm_mon = value.tm_mon;
    out.tm_year = value.tm_year;
    out.tm_wday = value.tm_wday;
    out.tm_yday = value.tm_yday;
    out.tm_isdst = value.tm_isdst;
    return out;
  }

  // "YYYY-MM-DD HH:MM:SS" (with ".ffffff" when a fraction is set).
  SAString toString() const;
  // Parses "YYYY-MM-DD[ HH:MM[:SS[.fff...]]]" (a "T" may stand for the
  // blank; a trailing zone is ignored) and "HH:MM:SS"; throws SAException.
  static SADateTime parse(std::string_view text);

  friend bool operator==(const SADateTime&, const SADateTime&) = default;

 private:
  int m_year = 1900, m_month = 1, m_day = 1, m_hour = 0, m_minute = 0, m_second = 0;
  unsigned m_nanoseconds = 0;
};

// Every failure of the client layer. The text is one line. Native codes:
//  - PostgreSQL: the five-character SQLSTATE packed six bits per character,
//    first character lowest ((c - '0') & 0x3F, shifted by 0, 6, 12, 18, 24),
//    as the server packs it internally; 08001 for a failed connect and 08006
//    for a lost connection when the server sent no SQLSTATE;
//  - MySQL: the server's or client library's error number;
//  - ODBC: the driver's native error, or a non-zero code of the backend's own;
//  - the layer's own refusals (no such client, not connected, no such field
//    or parameter, a conversion that cannot be made): -1.
class SAException : public std::exception {
 public:
  SAException(SAString text, int nativeCode);
  const SAString& ErrText() const { return m_text; }
  int ErrNativeCode() const { return m_nativeCode; }
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  SAString m_text;
  int m_nativeCode;
};

namespace quillmar::sqlapi {
struct ValueAccess;  // lets the backends fill values without public setters

// Descriptions of a result's columns that cost the backend a look-up of
// their own (PostgreSQL's NOT NULL): made only when a field is asked.
class ColumnDetails {
 public:
  virtual ~ColumnDetails() = default;
  // Whether the column at the position (from 1) is declared NOT NULL.
  virtual bool required(int position) = 0;
};
}  // namespace quillmar::sqlapi

// A value read from a result (a field) or given to a statement (a parameter).
// Conversions between the kinds follow the usual text forms: numbers as
// decimal text, dates as "YYYY-MM-DD HH:MM:SS", booleans as "1"/"0" (read:
// 1/0, t/f, true/false, y/n, case ignored). A conversion that cannot be made
// throws SAException. A NULL reads as 0, false, empty text, empty bytes and
// the default date.
class SAValueRead {
 public:
  bool isNull() const { return m_null; }
  SADataType_t DataType() const { return m_type; }

  long asLong() const;
  double asDouble() const;
  bool asBool() const;
  SAString asString() const;
  SADateTime asDateTime() const;
  SAString asBLob() const;  // the bytes

 protected:
  friend struct quillmar::sqlapi::ValueAccess;
  SADataType_t m_type = SA_dtUnknown;
  bool m_null = true;
  // Only the member that matches m_type is meaningful: integers (bool,
  // short, long, int64) in m_integer, double in m_double, dates in m_date,
  // everything else (text, numeric text, bytes) in m_bytes.
  std::int64_t m_integer = 0;
  double m_double = 0.0;
  SADateTime m_date;
  std::string m_bytes;
};

class SAValue;

// The target of the assignment form "value.setAsLong() = 42;": assigning
// stores the value with the matching setter.
template <class Stored, void (SAValue::*Setter)(Stored)>
class SAValueAssignment {
 public:
  explicit SAValueAssignment(SAValue& value) : m_value(value) {}
  template <class Assigned>
  SAValueAssignment& operator=(const Assigned& assigned) {
    (m_value.*Setter)(assigned);
    return *this;
  }

 private:
  SAValue& m_value;
};

class SAValue : public SAValueRead {
 public:
  void setAsString(const SAString& text);
  void setAsLong(long value);
  void setAsDouble(double value);
  void setAsBool(bool value);
  void setAsDateTime(const SADateTime& value);
  void setAsNull();
  void setAsBLob(const SAString& bytes);  // the whole blob in one value

  // Assignment forms, as generated table classes write them:
  //   m_Command.Param(1).setAsString() = rec_ptr->sz_Name;
  SAValueAssignment<const SAString&, &SAValue::setAsString> setAsString() {
    return SAValueAssignment<const SAString&, &SAValue::setAsString>(*this);
  }
  SAValueAssignment<long, &SAValue::setAsLong> setAsLong() {
    return SAValueAssignment<long, &SAValue::setAsLong>(*this);
  }
  SAValueAssignment<double, &SAValue::setAsDouble> setAsDouble() {
    return SAValueAssignment<double, &SAValue::setAsDouble>(*this);
  }
  SAValueAssignment<bool, &SAValue::setAsBool> setAsBool() {
    return SAValueAssignment<bool, &SAValue::setAsBool>(*this);
  }
  SAValueAssignment<const SADateTime&, &SAValue::setAsDateTime> setAsDateTime() {
    return SAValueAssignment<const SADateTime&, &SAValue::setAsDateTime>(*this);
  }
  SAValueAssignment<const SAString&, &SAValue::setAsBLob> setAsBLob() {
    return SAValueAssignment<const SAString&, &SAValue::setAsBLob>(*this);
  }

  // True once any setter has given the value (NULL included).
  bool isAssigned() const { return m_assigned; }

 private:
  bool m_assigned = false;
};

// A parameter of a command: ":1" has the name "1".
class SAParam : public SAValue {
 public:
  const SAString& Name() const { return m_name; }

 private:
  friend struct quillmar::sqlapi::ValueAccess;
  SAString m_name;
};

// A column of the current result row, with its description.
class SAField : public SAValueRead {
 public:
  int Pos() const { return m_pos; }  // from 1
  const SAString& Name() const { return m_name; }
  SADataType_t FieldType() const { return m_fieldType; }
  int FieldNativeType() const { return m_nativeType; }
  // Whether the column is declared NOT NULL in its table (false for a
  // computed column). On PostgreSQL the first call for a result looks the
  // result's columns up in the catalog, on the command's connection and in
  // its current transaction state (it opens none); a failing look-up throws
  // SAException. A field copied out of a closed result answers false there.
  bool isFieldRequired() const;
  int FieldSize() const { return m_size; }
  int FieldPrecision() const { return m_precision; }
  int FieldScale() const { return m_scale; }

 private:
  friend struct quillmar::sqlapi::ValueAccess;
  int m_pos = 0;
  SAString m_name;
  SADataType_t m_fieldType = SA_dtUnknown;
  int m_nativeType = 0;
  bool m_required = false;
  std::shared_ptr<quillmar::sqlapi::ColumnDetails> m_details;  // null: m_required holds the answer
  int m_size = 0;
  int m_precision = 0;
  int m_scale = 0;
};

namespace quillmar::sqlapi {
class ConnectionBackend;
class StatementBackend;
}  // namespace quillmar::sqlapi

class SACommand;

// One connection to a database server or data source.
// Connect texts by client:
//   10 PostgreSQL, 9 MySQL: "[host[:port]@]database" (PostgreSQL: an empty
//       database means the server's default);
//   1 ODBC: a data-source name, or a full ODBC connection string when the text
//       holds "=";
//   3 SQL Server, 8 Sybase: "host[:port]@database" through the FreeTDS driver;
//   2 Oracle, 6 DB2 and any other number: refused (no client on this system).
// A connect attempt gives up after a bounded time (10 seconds by default,
// QUILLMAR_CONNECT_TIMEOUT seconds when that variable is set).
// A new connection works with autocommit off: its statements run in a
// transaction that Commit or Rollback ends; Disconnect rolls back what was
// not committed. Connect on a connected object disconnects it first.
// Commands keep working across Disconnect and a later Connect of their
// connection (their open result is dropped), and a connection destroyed
// before its commands leaves them without a connection; their next Execute
// then throws.
class SAConnection {
 public:
  SAConnection();
  ~SAConnection();
  SAConnection(const SAConnection&) = delete;
  SAConnection& operator=(const SAConnection&) = delete;

  // The handler argument of the original interface is not offered.
  void Connect(const SAString& dbString, const SAString& userId, const SAString& password, SAClient_t client);
  void Disconnect();
  bool isConnected() const;
  SAClient_t Client() const { return m_client; }

  void Commit();
  void Rollback();
  void setAutoCommit(bool on);
  bool AutoCommit() const { return m_autoCommit; }

 private:
  friend class SACommand;
  void attach(SACommand* command);
  void detach(SACommand* command);

  SAClient_t m_client = SA_Client_NotSpecified;
  bool m_autoCommit = false;
  std::unique_ptr<quillmar::sqlapi::ConnectionBackend> m_backend;
  std::vector<SACommand*> m_commands;
};

// One SQL statement on a connection, with its parameters and its result.
class SACommand {
 public:
  SACommand();
  explicit SACommand(SAConnection* connection, const SAString& commandText = SAString());
  ~SACommand();
  SACommand(const SACommand&) = delete;
  SACommand& operator=(const SACommand&) = delete;

  void setConnection(SAConnection* connection);
  SAConnection* Connection() const { return m_connection; }

  // Sets the text and finds its parameters; an open result is closed. The
  // parameters start without a value: Execute refuses to run while one of
  // them has been given none (setAsNull gives NULL), as the database
  // clients themselves do, rather than storing NULL in its column unasked.
  // Values stay for later executions of the same text.
  void setCommandText(const SAString& text);
  const SAString& CommandText() const { return m_text; }

  // Runs the text with the parameters' current values; throws SAException
  // when the command has no connected connection or the server refuses it.
  void Execute();
  // True after Execute produced a result set, until FetchNext passes the
  // last row.
  bool isResultSet() const { return m_resultSet; }
  // Reads the next row into the fields; false (and isResultSet() false)
  // when there is none.
  bool FetchNext();
  // Rows changed by the last statement; -1 for a query or when unknown.
  long RowsAffected();
  void Close();

  // The columns of the current result. They stay described (with the last
  // row's values) after FetchNext has passed the last row. A field reference
  // stays valid until the next Execute, setCommandText, Close, setConnection
  // or Disconnect of the connection.
  int FieldCount() const;
  // From 1; throws when out of range. Inline: readers call it for every
  // value of every row.
  SAField& Field(int position) {
    if (position < 1 || static_cast<std::size_t>(position) > m_fields.size()) throwNoFieldAt(position);
    return m_fields[static_cast<std::size_t>(position - 1)];
  }
  SAField& Field(const SAString& name);  // case ignored; throws when absent
  SAField& operator[](int position) { return Field(position); }
  SAField& operator[](const SAString& name) { return Field(name); }

  // Parameters are found by setCommandText; their values (and references to
  // them) stay until the next setCommandText. Names are matched without
  // regard to case. A parameter never set binds NULL.
  int ParamCount() const { return static_cast<int>(m_params.size()); }
  SAParam& Param(int number);            // the parameter ":number"; throws when absent
  SAParam& Param(const SAString& name);  // the parameter ":name"; throws when absent
  SAParam& ParamByIndex(int index);      // from 0, in order of first occurrence

 private:
  friend class SAConnection;
  void connectionGone();
  void requireConnection() const;
  [[noreturn]] void throwNoFieldAt(int position) const;

  SAConnection* m_connection = nullptr;
  SAString m_text;
  std::vector<std::string> m_textPieces;  // the text around the markers
  std::vector<int> m_markerOrder;         // per marker occurrence: index into m_params
  std::string m_nativeText;               // the text in the backend's marker style
  int m_nativeStyle = -1;                 // the style m_nativeText was made for
  std::vector<SAParam> m_params;          // distinct parameters, first occurrence order
  std::vector<const SAValue*> m_values;   // the values handed to the backend
  std::vector<SAField> m_fields;
  std::unique_ptr<quillmar::sqlapi::StatementBackend> m_statement;
  bool m_resultSet = false;
};
