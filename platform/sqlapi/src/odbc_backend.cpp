// ODBC backend of the client layer, over the unixODBC driver manager: plain
// data sources and connection strings, and SQL Server and Sybase through the
// FreeTDS driver.
//
// Values are bound with SQLBindParameter and read with SQLGetData, so no value
// ever becomes part of the SQL text. Texts travel as UTF-8 char data.
#include "odbc_backend.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "odbc/handles.h"

namespace quillmar::sqlapi {
namespace {

// Native code of a failure for which the driver gives none (0), so that a
// failed call never looks like a success to a caller that tests the code.
constexpr int kNoNativeCode = -1;

// First piece size for long data read with SQLGetData; the buffer grows to
// the value's length when the driver tells it, else doubles.
constexpr std::size_t kFirstPieceSize = 4096;

using odbc::Diagnostics;
using odbc::readDiagnostics;
using odbc::succeeded;

class OdbcStatement;

// What a connection shares with its statements: the connection handle and
// the statements that still hold a handle on it. Closing the connection
// frees their handles first, so a statement outliving its connection never
// touches a freed handle.
struct ConnectionLink {
  SQLHDBC connection = SQL_NULL_HDBC;
  bool open = false;   // SQLDriverConnect succeeded; SQLDisconnect is due
  bool alive = false;  // no call has reported the connection lost
  std::vector<OdbcStatement*> statements;

  bool usable() const { return open && alive; }
};

// Whether a failure has left the connection dead: SQLSTATE class 08, or the
// driver's own answer to SQL_ATTR_CONNECTION_DEAD (the first failure after a
// server ends the session often carries another state).
bool connectionLost(const ConnectionLink& link, const std::string& state) {
  if (state.rfind("08", 0) == 0) return true;
  if (link.connection == SQL_NULL_HDBC || !link.open) return false;
  SQLUINTEGER dead = SQL_CD_FALSE;
  return succeeded(SQLGetConnectAttr(link.connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE;
}

// Throws the diagnostics of a failed call; with a link, first notes whether
// the connection died.
[[noreturn]] void throwOdbcError(SQLSMALLINT handleType, SQLHANDLE handle, const char* action,
                                 ConnectionLink* link = nullptr) {
  Diagnostics diagnostics = readDiagnostics(handleType, handle);
  if (link && link->alive && connectionLost(*link, diagnostics.state)) link->alive = false;
  if (diagnostics.text.empty()) diagnostics.text = std::string("ODBC call ") + action + " failed";
  throw SAException(SAString(std::move(diagnostics.text)),
                    diagnostics.nativeCode != 0 ? diagnostics.nativeCode : kNoNativeCode);
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* action,
           ConnectionLink* link = nullptr) {
  if (!succeeded(rc)) throwOdbcError(handleType, handle, action, link);
}

[[noreturn]] void throwNotConnected() {
  throw SAException(SAString("ODBC connection is not open"), kNoNativeCode);
}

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

int clampToInt(SQLULEN value) {
  return value > static_cast<SQLULEN>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

int clampToInt(SQLLEN value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// How one result column is read.
enum class ReadAs { Integer, UnsignedText, Double, Timestamp, Time, Text, Binary };

struct ColumnPlan {
  ReadAs readAs = ReadAs::Text;
  SADataType_t type = SA_dtString;
};

ColumnPlan planColumn(SQLSMALLINT sqlType, bool isUnsigned) {
  switch (sqlType) {
    case SQL_BIT:
      return {ReadAs::Integer, SA_dtBool};
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return {ReadAs::Integer, SA_dtShort};
    case SQL_INTEGER:
      return {ReadAs::Integer, SA_dtLong};
    case SQL_BIGINT:
      // An unsigned 64-bit value may not fit a signed one; it is kept exact as
      // decimal text.
      if (isUnsigned) return {ReadAs::UnsignedText, SA_dtNumeric};
      return {ReadAs::Integer, SA_dtInt64};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return {ReadAs::Double, SA_dtDouble};
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return {ReadAs::Text, SA_dtNumeric};
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
      return {ReadAs::Timestamp, SA_dtDateTime};
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return {ReadAs::Time, SA_dtDateTime};
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      return {ReadAs::Text, SA_dtString};
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return {ReadAs::Text, SA_dtLongChar};
    case SQL_BINARY:
    case SQL_VARBINARY:
      return {ReadAs::Binary, SA_dtBytes};
    case SQL_LONGVARBINARY:
      return {ReadAs::Binary, SA_dtBLob};
    default:
      // GUIDs, intervals and driver-specific types: their text form.
      return {ReadAs::Text, SA_dtString};
  }
}

class OdbcStatement final : public StatementBackend {
 public:
  explicit OdbcStatement(std::shared_ptr<ConnectionLink> link) : m_link(std::move(link)) {
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_link->connection, &m_statement);
    if (!succeeded(rc)) {
      m_statement = SQL_NULL_HSTMT;
      throwOdbcError(SQL_HANDLE_DBC, m_link->connection, "SQLAllocHandle");
    }
    m_link->statements.push_back(this);
  }

  ~OdbcStatement() override {
    releaseHandle();
    auto& list = m_link->statements;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;

  // Called by the connection before it closes.
  void releaseHandle() noexcept {
    if (m_statement != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
    m_statement = SQL_NULL_HSTMT;
    m_cursorOpen = false;
    m_columns.clear();
  }

  bool execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
               std::vector<SAField>& fields) override {
    requireHandle();
    close();
    m_rowsAffected = -1;
    // The bindings point into the caller's values; they are dropped when
    // execute returns or throws (after the diagnostics have been read).
    struct ParameterReset {
      SQLHSTMT statement;
      ~ParameterReset() { SQLFreeStmt(statement, SQL_RESET_PARAMS); }
    } reset{m_statement};
    bindParameters(values);
    SQLRETURN rc = SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(nativeSql.data())),
                                 static_cast<SQLINTEGER>(nativeSql.size()));
    // SQL_NO_DATA: a searched UPDATE or DELETE that changed no row.
    if (rc != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, m_statement, "SQLExecDirect", m_link.get());

    SQLSMALLINT columnCount = 0;
    if (rc != SQL_NO_DATA)
      check(SQLNumResultCols(m_statement, &columnCount), SQL_HANDLE_STMT, m_statement, "SQLNumResultCols",
            m_link.get());
    if (columnCount <= 0) {
      SQLLEN rows = 0;
      m_rowsAffected = succeeded(SQLRowCount(m_statement, &rows)) ? static_cast<long>(rows) : -1;
      if (rc == SQL_NO_DATA) m_rowsAffected = 0;
      return false;
    }
    m_cursorOpen = true;  // closed by close() even when describing fails
    describeColumns(columnCount, fields);
    return true;
  }

  bool fetchNext(std::vector<SAField>& fields) override {
    if (!m_cursorOpen || m_statement == SQL_NULL_HSTMT) return false;
    SQLRETURN rc = SQLFetch(m_statement);
    if (rc == SQL_NO_DATA) {
      close();
      return false;
    }
    check(rc, SQL_HANDLE_STMT, m_statement, "SQLFetch", m_link.get());
    const std::size_t count = std::min(fields.size(), m_columns.size());
    for (std::size_t i = 0; i < count; ++i)
      readColumn(static_cast<SQLUSMALLINT>(i + 1), m_columns[i], fields[i]);
    return true;
  }

  long rowsAffected() override { return m_rowsAffected; }

  void close() override {
    if (m_cursorOpen && m_statement != SQL_NULL_HSTMT) SQLFreeStmt(m_statement, SQL_CLOSE);
    m_cursorOpen = false;
  }

 private:
  // Storage for one bound parameter; texts and blobs are bound in place from
  // the caller's values, which live until execute returns.
  struct ParameterSlot {
    SQLLEN indicator = 0;
    SQLBIGINT integer = 0;
    SQLINTEGER integer32 = 0;
    SQLDOUBLE number = 0.0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
  };

  void requireHandle() const {
    if (m_statement == SQL_NULL_HSTMT || !m_link->usable()) throwNotConnected();
  }

  void bindParameters(const std::vector<const SAValue*>& values) {
    m_slots.assign(values.size(), ParameterSlot{});  // no reallocation while bound
    for (std::size_t i = 0; i < values.size(); ++i) bindParameter(i, *values[i], m_slots[i]);
  }

  void bindParameter(std::size_t index, const SAValue& value, ParameterSlot& slot) {
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT decimalDigits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN bufferLength = 0;
    const SADataType_t type = value.DataType();

    if (value.isNull()) {
      slot.indicator = SQL_NULL_DATA;
      switch (type) {
        case SA_dtBool:
          cType = SQL_C_BIT;
          sqlType = SQL_BIT;
          data = &slot.bit;
          break;
        case SA_dtShort:
        case SA_dtLong:
        case SA_dtInt64:
          cType = SQL_C_SLONG;
          sqlType = SQL_INTEGER;
          data = &slot.integer32;
          break;
        case SA_dtDouble:
          cType = SQL_C_DOUBLE;
          sqlType = SQL_DOUBLE;
          data = &slot.number;
          break;
        case SA_dtDateTime:
          cType = SQL_C_TYPE_TIMESTAMP;
          sqlType = SQL_TYPE_TIMESTAMP;
          columnSize = 19;
          data = &slot.timestamp;
          break;
        case SA_dtBytes:
        case SA_dtBLob:
          cType = SQL_C_BINARY;
          sqlType = SQL_VARBINARY;
          break;
        default:
          break;
      }
    } else {
      switch (type) {
        case SA_dtBool:
          slot.bit = ValueAccess::integer(value) != 0 ? 1 : 0;
          cType = SQL_C_BIT;
          sqlType = SQL_BIT;
          data = &slot.bit;
          break;
        case SA_dtShort:
        case SA_dtLong:
        case SA_dtInt64: {
          const std::int64_t integer = ValueAccess::integer(value);
          if (integer >= std::numeric_limits<SQLINTEGER>::min() &&
              integer <= std::numeric_limits<SQLINTEGER>::max()) {
            slot.integer32 = static_cast<SQLINTEGER>(integer);
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            columnSize = 10;
            data = &slot.integer32;
          } else {
            slot.integer = static_cast<SQLBIGINT>(integer);
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            columnSize = 19;
            data = &slot.integer;
          }
          break;
        }
        case SA_dtDouble:
          slot.number = ValueAccess::doubleValue(value);
          cType = SQL_C_DOUBLE;
          sqlType = SQL_DOUBLE;
          columnSize = 15;
          data = &slot.number;
          break;
        case SA_dtDateTime: {
          const SADateTime& date = ValueAccess::dateTime(value);
          slot.timestamp.year = static_cast<SQLSMALLINT>(date.GetYear());
          slot.timestamp.month = static_cast<SQLUSMALLINT>(date.GetMonth());
          slot.timestamp.day = static_cast<SQLUSMALLINT>(date.GetDay());
          slot.timestamp.hour = static_cast<SQLUSMALLINT>(date.GetHour());
          slot.timestamp.minute = static_cast<SQLUSMALLINT>(date.GetMinute());
          slot.timestamp.second = static_cast<SQLUSMALLINT>(date.GetSecond());
          // Microseconds are what the usual servers keep.
          slot.timestamp.fraction = date.Fraction() / 1000 * 1000;
          cType = SQL_C_TYPE_TIMESTAMP;
          sqlType = SQL_TYPE_TIMESTAMP;
          columnSize = slot.timestamp.fraction != 0 ? 26 : 19;
          decimalDigits = slot.timestamp.fraction != 0 ? 6 : 0;
          data = &slot.timestamp;
          break;
        }
        case SA_dtBytes:
        case SA_dtBLob: {
          const std::string& bytes = ValueAccess::bytes(value);
          slot.indicator = static_cast<SQLLEN>(bytes.size());
          cType = SQL_C_BINARY;
          sqlType = SQL_VARBINARY;
          columnSize = std::max<SQLULEN>(bytes.size(), 1);
          data = const_cast<char*>(bytes.data());
          bufferLength = static_cast<SQLLEN>(bytes.size());
          break;
        }
        default: {
          // Texts and numeric texts, as UTF-8 char data.
          const std::string& text = ValueAccess::bytes(value);
          slot.indicator = static_cast<SQLLEN>(text.size());
          cType = SQL_C_CHAR;
          sqlType = SQL_VARCHAR;
          columnSize = std::max<SQLULEN>(text.size(), 1);
          data = const_cast<char*>(text.data());
          bufferLength = static_cast<SQLLEN>(text.size());
          break;
        }
      }
    }
    SQLRETURN rc = SQLBindParameter(m_statement, number, SQL_PARAM_INPUT, cType, sqlType, columnSize,
                                    decimalDigits, data, bufferLength, &slot.indicator);
    check(rc, SQL_HANDLE_STMT, m_statement, "SQLBindParameter", m_link.get());
  }

  void describeColumns(SQLSMALLINT columnCount, std::vector<SAField>& fields) {
    fields.resize(static_cast<std::size_t>(columnCount));
    m_columns.resize(static_cast<std::size_t>(columnCount));
    std::vector<SQLCHAR> name(256);
    for (SQLSMALLINT column = 1; column <= columnCount; ++column) {
      SQLSMALLINT nameLength = 0, sqlType = 0, decimalDigits = 0, nullable = SQL_NULLABLE_UNKNOWN;
      SQLULEN columnSize = 0;
      SQLRETURN rc = SQLDescribeCol(m_statement, static_cast<SQLUSMALLINT>(column), name.data(),
                                    static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType, &columnSize,
                                    &decimalDigits, &nullable);
      if (succeeded(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
        name.resize(static_cast<std::size_t>(nameLength) + 1);
        rc = SQLDescribeCol(m_statement, static_cast<SQLUSMALLINT>(column), name.data(),
                            static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType, &columnSize,
                            &decimalDigits, &nullable);
      }
      check(rc, SQL_HANDLE_STMT, m_statement, "SQLDescribeCol", m_link.get());

      SQLLEN precision = 0, scale = 0, isUnsigned = SQL_FALSE;
      if (!succeeded(SQLColAttribute(m_statement, static_cast<SQLUSMALLINT>(column), SQL_DESC_PRECISION,
                                     nullptr, 0, nullptr, &precision)))
        precision = 0;
      if (!succeeded(SQLColAttribute(m_statement, static_cast<SQLUSMALLINT>(column), SQL_DESC_SCALE, nullptr,
                                     0, nullptr, &scale)))
        scale = decimalDigits;
      if (!succeeded(SQLColAttribute(m_statement, static_cast<SQLUSMALLINT>(column), SQL_DESC_UNSIGNED,
                                     nullptr, 0, nullptr, &isUnsigned)))
        isUnsigned = SQL_FALSE;

      const ColumnPlan plan = planColumn(sqlType, isUnsigned == SQL_TRUE);
      m_columns[static_cast<std::size_t>(column - 1)] = plan;
      const std::size_t nameBytes =
          std::min(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)), name.size() - 1);
      SAField& field = fields[static_cast<std::size_t>(column - 1)];
      ValueAccess::describe(field, column, SAString(reinterpret_cast<const char*>(name.data()), nameBytes),
                            plan.type, sqlType, nullable == SQL_NO_NULLS, clampToInt(columnSize),
                            clampToInt(precision), clampToInt(scale));
      ValueAccess::setNull(field, plan.type);
    }
  }

  void readColumn(SQLUSMALLINT column, const ColumnPlan& plan, SAField& field) {
    SQLLEN indicator = 0;
    switch (plan.readAs) {
      case ReadAs::Integer: {
        SQLBIGINT integer = 0;
        getData(column, SQL_C_SBIGINT, &integer, 0, &indicator);
        if (indicator == SQL_NULL_DATA) return ValueAccess::setNull(field, plan.type);
        return ValueAccess::setInteger(field, plan.type, static_cast<std::int64_t>(integer));
      }
      case ReadAs::Double: {
        SQLDOUBLE number = 0;
        getData(column, SQL_C_DOUBLE, &number, 0, &indicator);
        if (indicator == SQL_NULL_DATA) return ValueAccess::setNull(field, plan.type);
        return ValueAccess::setDouble(field, number);
      }
      case ReadAs::Timestamp: {
        SQL_TIMESTAMP_STRUCT stamp{};
        getData(column, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &indicator);
        if (indicator == SQL_NULL_DATA) return ValueAccess::setNull(field, plan.type);
        return ValueAccess::setDateTime(
            field, SADateTime(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second,
                              static_cast<unsigned>(stamp.fraction)));
      }
      case ReadAs::Time: {
        SQL_TIME_STRUCT time{};
        getData(column, SQL_C_TYPE_TIME, &time, sizeof time, &indicator);
        if (indicator == SQL_NULL_DATA) return ValueAccess::setNull(field, plan.type);
        return ValueAccess::setDateTime(field, SADateTime(1900, 1, 1, time.hour, time.minute, time.second));
      }
      case ReadAs::UnsignedText:
      case ReadAs::Text:
        if (!readLong(column, SQL_C_CHAR)) return ValueAccess::setNull(field, plan.type);
        return ValueAccess::setBytes(field, plan.type, m_value.data(), m_value.size());
      case ReadAs::Binary:
        if (!readLong(column, SQL_C_BINARY)) return ValueAccess::setNull(field, plan.type);
        return ValueAccess::setBytes(field, plan.type, m_value.data(), m_value.size());
    }
  }

  void getData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN size, SQLLEN* indicator) {
    check(SQLGetData(m_statement, column, cType, target, size, indicator), SQL_HANDLE_STMT, m_statement,
          "SQLGetData", m_link.get());
  }

  // Reads a text or binary value in pieces into m_value; false for NULL.
  // Char data comes with a terminating NUL in every piece, binary without.
  bool readLong(SQLUSMALLINT column, SQLSMALLINT cType) {
    const std::size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
    if (m_piece.size() < kFirstPieceSize) m_piece.resize(kFirstPieceSize);
    m_value.clear();
    for (bool first = true;; first = false) {
      SQLLEN indicator = 0;
      SQLRETURN rc = SQLGetData(m_statement, column, cType, m_piece.data(),
                                static_cast<SQLLEN>(m_piece.size()), &indicator);
      if (rc == SQL_NO_DATA && !first) return true;  // every piece read
      check(rc, SQL_HANDLE_STMT, m_statement, "SQLGetData", m_link.get());
      if (indicator == SQL_NULL_DATA) return false;
      const std::size_t room = m_piece.size() - terminator;
      const bool truncated = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room;
      m_value.append(m_piece.data(), truncated ? room : static_cast<std::size_t>(indicator));
      if (!truncated) return true;
      // More to come: make room for the rest when its length is known.
      std::size_t wanted = m_piece.size() * 2;
      if (indicator != SQL_NO_TOTAL)
        wanted = std::max(m_piece.size(), static_cast<std::size_t>(indicator) - room + terminator);
      if (wanted > m_piece.size()) m_piece.resize(wanted);
    }
  }

  std::shared_ptr<ConnectionLink> m_link;
  SQLHSTMT m_statement = SQL_NULL_HSTMT;
  bool m_cursorOpen = false;
  long m_rowsAffected = -1;
  std::vector<ParameterSlot> m_slots;
  std::vector<ColumnPlan> m_columns;
  std::vector<char> m_piece;  // SQLGetData target, kept between rows
  std::string m_value;        // one text or binary value, kept between rows
};

class OdbcConnection final : public ConnectionBackend {
 public:
  explicit OdbcConnection(SAClient_t flavour)
      : m_flavour(flavour), m_link(std::make_shared<ConnectionLink>()) {}

  ~OdbcConnection() override { disconnect(); }

  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  void connect(const std::string& dbString, const std::string& user, const std::string& password,
               int timeoutSeconds) override {
    disconnect();
    const std::string connectionString = odbcConnectionString(m_flavour, dbString, user, password);

    const SQLRETURN opened = m_environment.open();
    if (!m_environment) throw SAException(SAString("ODBC environment cannot be allocated"), kNoNativeCode);
    try {
      check(opened, SQL_HANDLE_ENV, m_environment.get(), "SQLSetEnvAttr");
      SQLHDBC connection = SQL_NULL_HDBC;
      check(SQLAllocHandle(SQL_HANDLE_DBC, m_environment.get(), &connection), SQL_HANDLE_ENV,
            m_environment.get(), "SQLAllocHandle");
      m_link->connection = connection;
      if (timeoutSeconds > 0) {
        // A driver without a login timeout still connects; the attribute is
        // a wish, not a condition.
        SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(timeoutSeconds)), 0);
      }
      SQLSMALLINT outLength = 0;
      check(SQLDriverConnect(connection, nullptr,
                             reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())), SQL_NTS,
                             nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT),
            SQL_HANDLE_DBC, connection, "SQLDriverConnect");
      m_link->open = true;
      m_link->alive = true;
      applyAutoCommit(false);
    } catch (...) {
      disconnect();
      throw;
    }
  }

  void disconnect() override {
    for (OdbcStatement* statement : m_link->statements) statement->releaseHandle();
    if (m_link->connection != SQL_NULL_HDBC) {
      if (m_link->open) {
        // Uncommitted work is rolled back; on a lost connection both calls
        // fail harmlessly.
        if (!m_autoCommit) SQLEndTran(SQL_HANDLE_DBC, m_link->connection, SQL_ROLLBACK);
        SQLDisconnect(m_link->connection);
      }
      SQLFreeHandle(SQL_HANDLE_DBC, m_link->connection);
    }
    m_link->connection = SQL_NULL_HDBC;
    m_link->open = false;
    m_link->alive = false;
    m_autoCommit = false;
    m_environment.close();
  }

  bool isConnected() const override { return m_link->usable(); }

  void commit() override { endTransaction(SQL_COMMIT); }
  void rollback() override { endTransaction(SQL_ROLLBACK); }

  void setAutoCommit(bool on) override {
    if (!m_link->usable()) throwNotConnected();
    // Switching it on ends the open transaction with a commit, whatever the
    // driver would do on its own.
    if (on && !m_autoCommit) endTransaction(SQL_COMMIT);
    applyAutoCommit(on);
  }

  MarkerStyle markerStyle() const override { return MarkerStyle::Question; }
  // ODBC connections are not parked: the drivers differ in what a session
  // keeps and in how (and whether) it can be reset.

  std::unique_ptr<StatementBackend> createStatement() override {
    if (!m_link->usable()) throwNotConnected();
    return std::make_unique<OdbcStatement>(m_link);
  }

 private:
  void applyAutoCommit(bool on) {
    check(SQLSetConnectAttr(m_link->connection, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(
                                static_cast<std::intptr_t>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                            SQL_IS_UINTEGER),
          SQL_HANDLE_DBC, m_link->connection, "SQLSetConnectAttr", m_link.get());
    m_autoCommit = on;
  }

  void endTransaction(SQLSMALLINT completion) {
    if (!m_link->usable()) throwNotConnected();
    check(SQLEndTran(SQL_HANDLE_DBC, m_link->connection, completion), SQL_HANDLE_DBC, m_link->connection,
          "SQLEndTran", m_link.get());
  }

  SAClient_t m_flavour;
  odbc::Environment m_environment;
  std::shared_ptr<ConnectionLink> m_link;
  bool m_autoCommit = false;
};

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
  return std::make_unique<OdbcConnection>(flavour);
}

}  // namespace quillmar::sqlapi
