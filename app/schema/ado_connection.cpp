/*
 * Reads table names and column descriptions from an ODBC source through the driver's catalog
 * functions. TADOConnection holds the environment and connection handles; GetTableNames and
 * TADOTable::Open run short-lived Statement objects on them, so the connection has to be opened
 * first. A TADOTable refers to its connection without owning it and must not be opened after the
 * connection object is gone. Calls that go through Statement::check surface as AdoError with the
 * diagnostic text.
 */
#include "schema/ado_connection.h"

#include <algorithm>
#include <map>
#include <utility>

#include "odbc/data_sources.h"
#include "odbc/handles.h"

namespace quillmar::schema {
namespace {

// The diagnostic text of a failed call.
std::string failureText(odbc::Diagnostics diagnostics) {
  return diagnostics.text.empty() ? std::string("ODBC call failed") : std::move(diagnostics.text);
}

// Owns one statement handle for as long as it lives. check turns a failed call into AdoError,
// while text and integer read from the current row and give an empty text or 0 for NULL.
class Statement {
 public:
  explicit Statement(const odbc::Connection& connection) {
    if (!odbc::succeeded(m_handle.allocate(connection.get()))) {
      // The statement handle does not exist yet, so the reason has to come from the connection.
      throw AdoError(failureText(connection.diagnostics()));
    }
  }
  SQLHSTMT get() const noexcept { return m_handle.get(); }
  void check(SQLRETURN result) const {
    if (!SQL_SUCCEEDED(result)) throw AdoError(failureText(m_handle.diagnostics()));
  }
  std::string text(SQLUSMALLINT column) const {
    std::string value;
    char buffer[512];
    SQLLEN indicator = 0;
    // Long values arrive in pieces, each ending in a terminator that takes one byte of the buffer.
    // The indicator gives the length left before the call: a 1200-byte value reports 1200, 689 and
    // 178, and 511, 511 and 178 bytes are appended.
    for (;;) {
      const SQLRETURN result =
          SQLGetData(m_handle.get(), column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
      if (result == SQL_NO_DATA || !SQL_SUCCEEDED(result) || indicator == SQL_NULL_DATA) break;
      const std::size_t available =
          indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)
              ? sizeof buffer - 1
              : static_cast<std::size_t>(indicator);
      value.append(buffer, available);
      // SQL_SUCCESS marks the last piece; a cut one comes back as SQL_SUCCESS_WITH_INFO and the
      // loop goes on.
      if (result == SQL_SUCCESS) break;
    }
    return value;
  }
  SQLLEN integer(SQLUSMALLINT column) const {
    SQLLEN value = 0;
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(m_handle.get(), column, SQL_C_SLONG, &value, 0, &indicator)) ||
        indicator == SQL_NULL_DATA)
      return 0;
    return static_cast<SQLINTEGER>(value);
  }

 private:
  odbc::Handle m_handle{SQL_HANDLE_STMT};
};

std::string getInfoText(SQLHDBC connection, SQLUSMALLINT info) {
  char buffer[64] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(connection, info, buffer, sizeof buffer, &length))) return {};
  return std::string(buffer);
}

// The name as a literal catalog-function pattern: every pattern character
// and the escape itself preceded by the driver's escape.
std::string literalPattern(const std::string& name, const std::string& escape) {
  // With a backslash as the escape, a_b becomes a\_b, so the underscore no longer matches any
  // character. Without an escape the name goes out unchanged and TADOTable::Open filters the rows
  // itself.
  if (escape.empty()) return name;
  std::string pattern;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_' || name[i] == '%' || name.compare(i, escape.size(), escape) == 0) pattern += escape;
    pattern += name[i];
  }
  return pattern;
}

// The table name as a delimited identifier of the source, its quote
// character doubled inside.
std::string quotedIdentifier(const std::string& name, const std::string& quote) {
  // ODBC drivers report a single space when they have no identifier quoting, and getInfoText gives
  // an empty text when the call fails; both fall back to the double quote.
  const std::string q = quote.empty() || quote == " " ? std::string("\"") : quote;
  std::string quoted = q;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, q.size(), q) == 0) quoted += q;
    quoted += name[i];
  }
  return quoted + q;
}

}  // namespace

std::string OdbcDataSourceValue(const std::string& dataSource, const std::string& key) {
  return odbc::dataSourceValue(dataSource, key);
}

// Only the integer types look at autoUnique; a generated DECIMAL column stays BCD. Date and time
// types are listed under both their ODBC 2 and ODBC 3 codes.
AdoFieldType AdoFieldTypeFromOdbc(int sqlType, bool autoUnique) noexcept {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_WCHAR:
      return AdoFieldType::FixedChar;
    case SQL_VARCHAR:
      return AdoFieldType::String;
    case SQL_WVARCHAR:
      return AdoFieldType::WideString;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return AdoFieldType::Memo;
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return autoUnique ? AdoFieldType::AutoInc : AdoFieldType::SmallInt;
    case SQL_INTEGER:
      return autoUnique ? AdoFieldType::AutoInc : AdoFieldType::Integer;
    case SQL_BIGINT:
      return autoUnique ? AdoFieldType::AutoInc : AdoFieldType::LargeInt;
    case SQL_BIT:
      return AdoFieldType::Boolean;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return AdoFieldType::Float;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return AdoFieldType::BCD;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return AdoFieldType::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return AdoFieldType::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return AdoFieldType::DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
      return AdoFieldType::Bytes;
    case SQL_LONGVARBINARY:
      return AdoFieldType::Blob;
    case SQL_GUID:
      return AdoFieldType::Guid;
    default:
      return AdoFieldType::Unknown;
  }
}

// The order matters: members are destroyed in reverse, so the connection goes before the
// environment it was allocated from, as ODBC requires. Close keeps the same order.
struct TADOConnection::Handles {
  odbc::Environment environment;
  odbc::Connection connection;
};

TADOConnection::TADOConnection() : m_handles(std::make_unique<Handles>()) {}

TADOConnection::~TADOConnection() { Close(); }

bool TADOConnection::Connected() const noexcept { return m_handles->connection.connected(); }

void TADOConnection::Close() noexcept {
  m_handles->connection.close();
  m_handles->environment.close();
}

void TADOConnection::Open() {
  Close();
  Handles& h = *m_handles;
  h.environment.open();
  if (!h.environment || !odbc::succeeded(h.connection.allocate(h.environment.get()))) {
    Close();
    throw AdoError("The ODBC driver manager is not available");
  }
  if (!odbc::succeeded(h.connection.driverConnect(ConnectionString))) {
    // Copied out before Close, which gives up the handle that the diagnostics belong to.
    const std::string text = failureText(h.connection.diagnostics());
    Close();
    throw AdoError(text);
  }
}

std::vector<std::string> TADOConnection::GetTableNames() const {
  if (!Connected()) throw AdoError("Connection is closed");
  Statement statement(m_handles->connection);
  // The null catalog, schema and table name put no limit on the search; only the type list does.
  statement.check(SQLTables(statement.get(), nullptr, 0, nullptr, 0, nullptr, 0,
                            reinterpret_cast<SQLCHAR*>(const_cast<char*>("TABLE,VIEW")), SQL_NTS));
  std::vector<std::string> names;
  while (SQL_SUCCEEDED(SQLFetch(statement.get()))) {
    // Column 3 of an SQLTables result is the table name.
    std::string name = statement.text(3);
    // SQLite keeps its own bookkeeping in tables named "sqlite_..." and
    // lists them as ordinary tables.
    if (name.starts_with("sqlite_")) continue;
    names.push_back(std::move(name));
  }
  return names;
}

// Works in two steps: a SELECT without rows tells which columns are auto-increment, then
// SQLColumns lists the columns with type and size. If the source refuses the SELECT, the map stays
// empty and the second step still runs.
void TADOTable::Open() {
  Close();
  if (!m_connection.Connected()) throw AdoError("Connection is closed");
  const odbc::Connection& connection = m_connection.m_handles->connection;

  // Which columns the source fills itself (auto-increment): asked of a
  // result set of the table that holds no rows.
  std::map<std::string, bool> autoUnique;
  try {
    Statement select(connection);
    const std::string sql =
        "SELECT * FROM " +
        quotedIdentifier(TableName, getInfoText(connection.get(), SQL_IDENTIFIER_QUOTE_CHAR)) + " WHERE 1=0";
    if (SQL_SUCCEEDED(SQLExecDirect(select.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                                    SQL_NTS))) {
      SQLSMALLINT count = 0;
      SQLNumResultCols(select.get(), &count);
      for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLLEN value = 0;
        SQLColAttribute(select.get(), static_cast<SQLUSMALLINT>(i), SQL_DESC_NAME, name, sizeof name,
                        &nameLength, nullptr);
        SQLColAttribute(select.get(), static_cast<SQLUSMALLINT>(i), SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0,
                        nullptr, &value);
        autoUnique[reinterpret_cast<const char*>(name)] = value == SQL_TRUE;
      }
    }
  } catch (const AdoError&) {
    // Without the flags every column counts as filled by the caller.
  }

  Statement columns(connection);
  const std::string pattern =
      literalPattern(TableName, getInfoText(connection.get(), SQL_SEARCH_PATTERN_ESCAPE));
  columns.check(SQLColumns(columns.get(), nullptr, 0, nullptr, 0,
                           reinterpret_cast<SQLCHAR*>(const_cast<char*>(pattern.c_str())), SQL_NTS, nullptr,
                           0));
  // Result columns are read in rising order (3, 4, 5, then 7 or 9), as a driver may refuse
  // SQLGetData on an earlier column. They hold the table name, column name, data type, column size
  // and decimal digits.
  while (SQL_SUCCEEDED(SQLFetch(columns.get()))) {
    // A pattern match on a driver without an escape may bring other tables.
    if (columns.text(3) != TableName) continue;
    AdoField field;
    field.name = columns.text(4);
    // A column missing from the map counts as not auto-increment.
    const auto found = autoUnique.find(field.name);
    field.type = AdoFieldTypeFromOdbc(static_cast<int>(columns.integer(5)),
                                      found != autoUnique.end() && found->second);
    switch (field.type) {
      case AdoFieldType::String:
      case AdoFieldType::WideString:
      case AdoFieldType::FixedChar:
        field.size = static_cast<std::int32_t>(columns.integer(7));
        break;
      case AdoFieldType::BCD:
        field.size = static_cast<std::int32_t>(columns.integer(9));
        break;
      default:
        field.size = 0;
        break;
    }
    m_fields.push_back(std::move(field));
  }
  // SQLColumns does not fail for an unknown table, it just returns no rows.
  if (m_fields.empty()) throw AdoError("Table '" + TableName + "' not found or has no columns");
  // Set last, so Active stays false when anything above threw.
  m_open = true;
}

}  // namespace quillmar::schema
