/*
 * Runs SQL statements through ODBC and turns the result rows into SAField values. execute binds
 * the parameters, runs the text and, when there are result columns, stores a reading plan for each
 * in m_columns; fetchNext then follows these plans row by row until SQL_NO_DATA closes the cursor.
 * The statement handle is allocated once, in the constructor, and the ConnectionLink it hangs on
 * lists the statement, which lets the connection free the handle early. Failed calls mostly go
 * through check, which throws with the handle's diagnostics and may mark the link as no longer
 * alive.
 */
#include "odbc_statement.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace quillmar::sqlapi::odbc_backend {

using odbc::succeeded;

namespace {

// First piece size for long data read with SQLGetData; the buffer grows to
// the value's length when the driver tells it, else doubles.
constexpr std::size_t kFirstPieceSize = 4096;

}  // namespace

// Registration comes last: if the allocation throws, the destructor does not run, and an entry
// made earlier would stay in the list as a dangling pointer. The diagnostics come from the
// connection handle, as there is no statement handle yet.
OdbcStatement::OdbcStatement(std::shared_ptr<ConnectionLink> link) : m_link(std::move(link)) {
  if (!succeeded(m_statement.allocate(m_link->connection.get())))
    throwOdbcError(SQL_HANDLE_DBC, m_link->connection.get(), "SQLAllocHandle");
  m_link->statements.push_back(this);
}

// The shared link lives at least as long as this object, so the list can still be reached here. An
// entry left behind would let the connection call releaseHandle on a destroyed object.
OdbcStatement::~OdbcStatement() {
  releaseHandle();
  auto& list = m_link->statements;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Leaves the entry in the link's list, because the connection may be walking that list while it
// calls this. The handle is not allocated again, so a later execute throws from requireHandle and
// fetchNext returns false.
void OdbcStatement::releaseHandle() noexcept {
  m_statement.reset();
  m_cursorOpen = false;
  m_columns.clear();
}

// Returns true when there is a result set to fetch and false when there is only a row count; with
// a result set m_rowsAffected stays -1.
bool OdbcStatement::execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
                            std::vector<SAField>& fields) {
  requireHandle();
  // ODBC refuses to execute on a statement whose cursor is still open, so rows left over from the
  // previous execute are dropped first.
  close();
  m_rowsAffected = -1;
  // The bindings point into the caller's values; they are dropped when
  // execute returns or throws (after the diagnostics have been read).
  struct ParameterReset {
    SQLHSTMT statement;
    ~ParameterReset() { SQLFreeStmt(statement, SQL_RESET_PARAMS); }
  } reset{m_statement.get()};
  bindParameters(values);
  SQLRETURN rc =
      SQLExecDirect(m_statement.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(nativeSql.data())),
                    static_cast<SQLINTEGER>(nativeSql.size()));
  // SQL_NO_DATA: a searched UPDATE or DELETE that changed no row.
  if (rc != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, m_statement.get(), "SQLExecDirect", m_link.get());

  SQLSMALLINT columnCount = 0;
  if (rc != SQL_NO_DATA)
    check(SQLNumResultCols(m_statement.get(), &columnCount), SQL_HANDLE_STMT, m_statement.get(),
          "SQLNumResultCols", m_link.get());
  // No columns means no result set. After SQL_NO_DATA the column query was skipped, so columnCount
  // is still 0 and the row count ends as 0 whatever SQLRowCount answers; otherwise a failing
  // SQLRowCount gives -1.
  if (columnCount <= 0) {
    SQLLEN rows = 0;
    m_rowsAffected = succeeded(SQLRowCount(m_statement.get(), &rows)) ? static_cast<long>(rows) : -1;
    if (rc == SQL_NO_DATA) m_rowsAffected = 0;
    return false;
  }
  m_cursorOpen = true;  // closed by close() even when describing fails
  describeColumns(columnCount, fields);
  return true;
}

// Returns false both at the end of the rows and when no cursor is open, so a further call after
// the last row just returns false again. A failed fetch throws and leaves the cursor open until
// close or the next execute.
bool OdbcStatement::fetchNext(std::vector<SAField>& fields) {
  if (!m_cursorOpen || !m_statement) return false;
  SQLRETURN rc = SQLFetch(m_statement.get());
  if (rc == SQL_NO_DATA) {
    close();
    return false;
  }
  check(rc, SQL_HANDLE_STMT, m_statement.get(), "SQLFetch", m_link.get());
  // The caller's vector may differ in length from the described columns, so only the part both
  // have is read. Columns go in ascending order, as many ODBC drivers allow SQLGetData only from
  // left to right.
  const std::size_t count = std::min(fields.size(), m_columns.size());
  for (std::size_t i = 0; i < count; ++i)
    readColumn(static_cast<SQLUSMALLINT>(i + 1), m_columns[i], fields[i]);
  return true;
}

// Repeated calls do nothing more, since the flag is cleared. The column plans and the row count
// are kept.
void OdbcStatement::close() {
  if (m_cursorOpen && m_statement) SQLFreeStmt(m_statement.get(), SQL_CLOSE);
  m_cursorOpen = false;
}

// A usable link alone is not enough, as releaseHandle may have emptied this statement's handle.
void OdbcStatement::requireHandle() const {
  if (!m_statement || !m_link->usable()) throwNotConnected();
}

// SQLBindParameter only records addresses; the driver reads data and indicators during
// SQLExecDirect. The slots therefore live in a member and must not move before the parameters are
// reset. ODBC numbers parameters from 1, so values[0] becomes parameter 1.
void OdbcStatement::bindParameters(const std::vector<const SAValue*>& values) {
  m_slots.assign(values.size(), ParameterSlot{});  // no reallocation while bound
  for (std::size_t i = 0; i < values.size(); ++i) {
    ParameterSlot& slot = m_slots[i];
    const ParameterBinding binding = bindingFor(*values[i], slot);
    SQLRETURN rc = SQLBindParameter(m_statement.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                    binding.cType, binding.sqlType, binding.columnSize, binding.decimalDigits,
                                    binding.data, binding.bufferLength, &slot.indicator);
    check(rc, SQL_HANDLE_STMT, m_statement.get(), "SQLBindParameter", m_link.get());
  }
}

// Fills fields and m_columns in step, both indexed by column - 1 because ODBC counts columns from
// 1.
void OdbcStatement::describeColumns(SQLSMALLINT columnCount, std::vector<SAField>& fields) {
  fields.resize(static_cast<std::size_t>(columnCount));
  m_columns.resize(static_cast<std::size_t>(columnCount));
  std::vector<SQLCHAR> name(256);
  for (SQLSMALLINT column = 1; column <= columnCount; ++column) {
    SQLSMALLINT nameLength = 0, sqlType = 0, decimalDigits = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN columnSize = 0;
    SQLRETURN rc = SQLDescribeCol(m_statement.get(), static_cast<SQLUSMALLINT>(column), name.data(),
                                  static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType, &columnSize,
                                  &decimalDigits, &nullable);
    // nameLength excludes the terminating NUL, so a name of 255 bytes still fits the first buffer
    // while one of 300 does not: the buffer grows to 301 and the column is described again. Later
    // columns use the larger buffer too.
    if (succeeded(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.resize(static_cast<std::size_t>(nameLength) + 1);
      rc = SQLDescribeCol(m_statement.get(), static_cast<SQLUSMALLINT>(column), name.data(),
                          static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType, &columnSize,
                          &decimalDigits, &nullable);
    }
    check(rc, SQL_HANDLE_STMT, m_statement.get(), "SQLDescribeCol", m_link.get());

    // A driver that fails one of these attributes does not fail the statement. Scale falls back to
    // the digits from SQLDescribeCol, and without an answer on the sign a BIGINT is read as
    // signed.
    SQLLEN precision = 0, scale = 0, isUnsigned = SQL_FALSE;
    if (!succeeded(SQLColAttribute(m_statement.get(), static_cast<SQLUSMALLINT>(column), SQL_DESC_PRECISION,
                                   nullptr, 0, nullptr, &precision)))
      precision = 0;
    if (!succeeded(SQLColAttribute(m_statement.get(), static_cast<SQLUSMALLINT>(column), SQL_DESC_SCALE,
                                   nullptr, 0, nullptr, &scale)))
      scale = decimalDigits;
    if (!succeeded(SQLColAttribute(m_statement.get(), static_cast<SQLUSMALLINT>(column), SQL_DESC_UNSIGNED,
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
    // Until the first fetch fills it, the field holds a NULL of its own type.
    ValueAccess::setNull(field, plan.type);
  }
}

void OdbcStatement::readColumn(SQLUSMALLINT column, const ColumnPlan& plan, SAField& field) {
  SQLLEN indicator = 0;
  switch (plan.readAs) {
    // The driver widens the smaller integers and bits to 64 bits; plan.type still tells the field
    // which type it has.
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
    // Plain dates are read this way too; ODBC sets their time part to zero.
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
      // A time has no date of its own, so 14:30:05 becomes 1900-01-01 14:30:05.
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

void OdbcStatement::getData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN size,
                            SQLLEN* indicator) {
  check(SQLGetData(m_statement.get(), column, cType, target, size, indicator), SQL_HANDLE_STMT,
        m_statement.get(), "SQLGetData", m_link.get());
}

// Reads a text or binary value in pieces into m_value; false for NULL.
// Char data comes with a terminating NUL in every piece, binary without.
bool OdbcStatement::readLong(SQLUSMALLINT column, SQLSMALLINT cType) {
  const std::size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
  if (m_piece.size() < kFirstPieceSize) m_piece.resize(kFirstPieceSize);
  m_value.clear();
  // For a text of 10000 bytes the first call yields 4095 and a NUL. The indicator gives the length
  // before that call, so the buffer grows to 10000 - 4095 + 1 = 5906 and the second call brings
  // the remaining 5905.
  for (bool first = true;; first = false) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(m_statement.get(), column, cType, m_piece.data(),
                              static_cast<SQLLEN>(m_piece.size()), &indicator);
    if (rc == SQL_NO_DATA && !first) return true;  // every piece read
    check(rc, SQL_HANDLE_STMT, m_statement.get(), "SQLGetData", m_link.get());
    if (indicator == SQL_NULL_DATA) return false;
    const std::size_t room = m_piece.size() - terminator;
    // An exact fit is not truncated: 4096 binary bytes fill a 4096-byte buffer, while 4096 bytes
    // of text need one more for the NUL.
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

}  // namespace quillmar::sqlapi::odbc_backend
