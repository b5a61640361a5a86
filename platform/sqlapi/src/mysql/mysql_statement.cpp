/*
 * Runs SQL over libmariadb, prepared on the server or in the text protocol, and hands the rows out
 * one at a time. execute() takes the connection, prepares, binds and runs, or falls back to
 * executeText(), and leaves m_source saying where the rows are; fetchNext() follows it to the
 * wire, the stored text result or the cache. While rows stream, the connection remembers the
 * statement and has giveUpWire() move the rest into the cache before another command. The library
 * writes straight into m_columns, so that vector must not move between binding and fetching.
 */
#include "mysql_statement.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <charconv>
#include <cstdint>
#include <string_view>

namespace quillmar::sqlapi::mysql_backend {

namespace {

// First buffer for a text or bytes column; a longer value grows it.
constexpr std::size_t kInitialTextBuffer = 4096;
constexpr std::size_t kDecimalBuffer = 80;  // 65 digits, sign and point

}  // namespace

// With a live connection the handle is passed on, not closed here, because another statement's
// rows may be on the wire. Clearing m_stmt afterwards makes the closeHandle() below do nothing;
// that call matters when the connection went away first and a handle is still held.
MySqlStatement::~MySqlStatement() {
  if (m_textResult) mysql_free_result(m_textResult);
  if (m_connection) {
    if (m_stmt) m_connection->closeLater(m_stmt, m_connection->isStreaming(this));
    m_stmt = nullptr;
    m_connection->remove(this);
  }
  closeHandle();
}

// For paths that cannot go on without a connection. The clean-up paths test m_connection
// themselves, as they must also work after connectionDestroyed().
MySqlConnection& MySqlStatement::connection() {
  if (!m_connection)
    throw SAException(SAString("The MySQL connection of this statement is gone"), CR_SERVER_GONE_ERROR);
  return *m_connection;
}

// Forgets the prepared text together with the handle; otherwise prepare() would match the old text
// and skip preparing on a handle that no longer exists.
void MySqlStatement::closeHandle() {
  if (m_stmt) mysql_stmt_close(m_stmt);
  m_stmt = nullptr;
  m_prepared = false;
  m_preparedSql.clear();
}

// Needs a non-null m_stmt. The code is reported to the connection before the throw, so
// isConnected() already answers false when the caller catches an error that lost the connection.
void MySqlStatement::throwStatementError() {
  // A failed read leaves its error on the connection rather than on the
  // statement.
  unsigned code = mysql_stmt_errno(m_stmt);
  const char* text = mysql_stmt_error(m_stmt);
  MYSQL* mysql = m_connection ? m_connection->handle() : nullptr;
  if (code == 0 && mysql) {
    code = mysql_errno(mysql);
    text = mysql_error(mysql);
  }
  if (m_connection) m_connection->noteError(static_cast<int>(code));
  throw makeError(text, code, "MySQL statement failed");
}

// For failures with no statement handle to ask: text protocol calls and mysql_stmt_init.
void MySqlStatement::throwConnectionError(MYSQL* mysql) {
  const unsigned code = mysql_errno(mysql);
  if (m_connection) m_connection->noteError(static_cast<int>(code));
  throw makeError(mysql_error(mysql), code, "MySQL statement failed");
}

// Drops the rows but keeps m_stmt and m_preparedSql, so running the same text again needs no new
// prepare. The connection's streaming mark is left alone too.
void MySqlStatement::resetResult() {
  if (m_textResult) {
    mysql_free_result(m_textResult);
    m_textResult = nullptr;
  }
  m_source = Source::None;
  m_cache.clear();
  m_cacheRow = m_cacheRows = 0;
  m_hasPendingError = false;
}

// Afterwards m_source is None while the connection may still name this statement as streaming;
// giveUpWire() recognises an early close by that combination.
void MySqlStatement::close() {
  // A result still on the wire stays there until the connection is needed:
  // then it is read off (giveUpWire), or dropped with the connection.
  resetResult();
}

// Answers true when there are rows to fetch and false when there are none, in which case
// rowsAffected() holds the count, or -1 if it is not known.
bool MySqlStatement::execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
                             std::vector<SAField>& fields) {
  MYSQL* mysql = connection().takeForCommand();
  resetResult();
  m_rowsAffected = -1;
  if (values.empty() && connection().plainStatements() == MySqlPlainStatements::TextProtocol)
    return executeText(mysql, nativeSql, fields);
  if (!prepare(mysql, nativeSql)) {
    if (!values.empty()) throwStatementError();  // values go only through binding
    return executeText(mysql, nativeSql, fields);
  }
  if (!executePrepared(values)) {
    // The table changed shape since the statement was prepared (the server
    // prepares again by itself, but the client's column count is stale): the
    // rows were not read; prepare and run the query once more.
    closeHandle();
    if (!prepare(mysql, nativeSql)) return executeText(mysql, nativeSql, fields);
    // One retry only: a second change of shape in a row is thrown as an error instead of looping.
    if (!executePrepared(values)) throwStatementError();
  }
  if (mysql_stmt_field_count(m_stmt) == 0) {
    // The library reports an unknown count as the largest unsigned value, 18446744073709551615,
    // which becomes -1 here; 3 changed rows stay 3.
    const my_ulonglong affected = mysql_stmt_affected_rows(m_stmt);
    m_rowsAffected = affected == static_cast<my_ulonglong>(-1) ? -1 : static_cast<long>(affected);
    drainTrailingResults();
    return false;
  }
  bindResult(fields);
  // No row has been read yet. m_source sends fetchNext() to the wire, and the mark on the
  // connection tells it whose rows must be moved before the next command.
  m_source = Source::Wire;
  connection().startStreaming(this);
  return true;
}

// Prepares nativeSql unless it is the statement prepared last; false when
// the server cannot prepare such a statement.
bool MySqlStatement::prepare(MYSQL* mysql, const std::string& sql) {
  if (m_prepared && m_preparedSql == sql) return true;
  if (!m_stmt) {
    // Without a handle there is no statement error to read, so a failure is taken from the
    // connection.
    m_stmt = mysql_stmt_init(mysql);
    if (!m_stmt) throwConnectionError(mysql);
  }
  // Cleared before the attempt: if preparing fails, the handle no longer holds the earlier
  // statement, and a later call with that earlier text must prepare it again.
  m_prepared = false;
  m_preparedSql.clear();
  if (mysql_stmt_prepare(m_stmt, sql.data(), static_cast<unsigned long>(sql.size()))) {
    if (mysql_stmt_errno(m_stmt) == ER_UNSUPPORTED_PS) return false;
    throwStatementError();
  }
  m_prepared = true;
  m_preparedSql = sql;
  return true;
}

// Runs the prepared statement; false when it must be prepared again.
bool MySqlStatement::executePrepared(const std::vector<const SAValue*>& values) {
  const unsigned long markers = mysql_stmt_param_count(m_stmt);
  // mysql_stmt_bind_param takes no count and reads one bind per marker, so 3 markers with 2 values
  // would read past the end of m_paramBinds. The check also catches markers with no values at all.
  if (markers != values.size())
    throw SAException(SAString("The statement has " + std::to_string(markers) + " parameter markers but " +
                               std::to_string(values.size()) + " values were given"),
                      CR_INVALID_PARAMETER_NO);
  bindParameters(values);
  if (mysql_stmt_execute(m_stmt)) {
    if (mysql_stmt_errno(m_stmt) == CR_NEW_STMT_METADATA) return false;
    throwStatementError();
  }
  return true;
}

void MySqlStatement::bindParameters(const std::vector<const SAValue*>& values) {
  if (values.empty()) return;
  // Both vectors get their full size before the loop, since bindValue() stores addresses of slots
  // in the binds and growing later would leave them dangling. The zeroed binds also matter:
  // bindValue() takes a null buffer to mean that none was chosen yet.
  m_paramBinds.assign(values.size(), MYSQL_BIND{});
  m_paramSlots.assign(values.size(), ParamSlot{});
  for (std::size_t i = 0; i < values.size(); ++i) {
    const SAValue& value = *values[i];
    MYSQL_BIND& bind = m_paramBinds[i];
    if (value.isNull()) {
      bind.buffer_type = MYSQL_TYPE_NULL;
      continue;
    }
    bindValue(value, bind, m_paramSlots[i]);
  }
  // This hands over pointers, not the data; the library reads the buffers in mysql_stmt_execute,
  // so slots and values must stay unchanged until then.
  if (mysql_stmt_bind_param(m_stmt, m_paramBinds.data())) throwStatementError();
}

// Describes each result column to the caller, picks its reader once and binds the memory the
// fetches write to. Must run after the execute and before the first fetch.
void MySqlStatement::bindResult(std::vector<SAField>& fields) {
  const unsigned count = mysql_stmt_field_count(m_stmt);
  const MYSQL_FIELD* described = mariadb_stmt_fetch_fields(m_stmt);
  fields.resize(count);
  // Sized before any address is taken, because the binds point into the elements. Elements that
  // remain from an earlier result keep their buffers for reuse.
  m_columns.resize(count);
  m_resultBinds.assign(count, MYSQL_BIND{});
  for (unsigned i = 0; i < count; ++i) {
    const MYSQL_FIELD& source = described[i];
    const ColumnType type = columnType(source);
    describeField(fields[i], static_cast<int>(i) + 1, source, type);
    Column& column = m_columns[i];
    column.kind = type.kind;
    column.type = type.type;
    column.nativeType = source.type;
    column.isUnsigned = (source.flags & UNSIGNED_FLAG) != 0;
    MYSQL_BIND& bind = m_resultBinds[i];
    bind.is_null = &column.isNull;
    bind.length = &column.length;
    bind.error = &column.truncated;
    bind.is_unsigned = column.isUnsigned;
    switch (type.kind) {
      case ValueKind::Null:
        column.reader = BinaryReader::Null;
        bind.buffer_type = MYSQL_TYPE_NULL;
        break;
      case ValueKind::Integer:
        // The reader must match the width the library writes into the union: a SMALLINT fills two
        // bytes, so it has to be read through fixed.small. Signedness changes only the reader, not
        // the buffer.
        switch (source.type) {
          case MYSQL_TYPE_TINY:
            column.reader = column.isUnsigned ? BinaryReader::UInt8 : BinaryReader::Int8;
            break;
          case MYSQL_TYPE_SHORT:
          case MYSQL_TYPE_YEAR:
            column.reader = column.isUnsigned ? BinaryReader::UInt16 : BinaryReader::Int16;
            break;
          case MYSQL_TYPE_INT24:
          case MYSQL_TYPE_LONG:
            column.reader = column.isUnsigned ? BinaryReader::UInt32 : BinaryReader::Int32;
            break;
          default:
            // BIGINT UNSIGNED reaches 18446744073709551615, beyond a signed 64-bit integer, so it
            // is given as digits.
            column.reader = column.isUnsigned ? BinaryReader::UInt64Text : BinaryReader::Int64;
            break;
        }
        // MEDIUMINT has no C type of three bytes; bound as LONG it fills the four bytes that the
        // 32-bit readers expect.
        bind.buffer_type = source.type == MYSQL_TYPE_INT24 ? MYSQL_TYPE_LONG : source.type;
        bind.buffer = &column.fixed;
        break;
      case ValueKind::Float:
      case ValueKind::Double:
        column.reader = type.kind == ValueKind::Float ? BinaryReader::Float : BinaryReader::Double;
        bind.buffer_type = source.type;
        bind.buffer = &column.fixed;
        break;
      case ValueKind::Temporal:
        column.reader = source.type == MYSQL_TYPE_TIME ? BinaryReader::TimeOfDay : BinaryReader::DateTime;
        bind.buffer_type = source.type == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : source.type;
        bind.buffer = &column.time;
        break;
      case ValueKind::Decimal:
      case ValueKind::Bit:
      case ValueKind::Bytes: {
        // A short column gets just what it can hold: VARCHAR(20) with four-byte characters has
        // length 80 and gets 80 bytes, while a LONGTEXT starts with 4096. Bits need at most 8
        // bytes, for BIT(64).
        std::size_t size = kInitialTextBuffer;
        if (type.kind == ValueKind::Decimal) size = kDecimalBuffer;
        else if (type.kind == ValueKind::Bit) size = 8;
        else if (source.length > 0 && source.length < size) size = source.length;
        // Grows but does not shrink, so a buffer enlarged for long values in an earlier run is
        // used at its full size.
        if (column.buffer.size() < size) column.buffer.resize(size);
        column.reader = type.kind == ValueKind::Bit ? BinaryReader::Bits : BinaryReader::Bytes;
        bind.buffer_type = type.kind == ValueKind::Decimal ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
        bind.buffer = column.buffer.data();
        bind.buffer_length = static_cast<unsigned long>(column.buffer.size());
        break;
      }
    }
  }
  if (mysql_stmt_bind_result(m_stmt, m_resultBinds.data())) throwStatementError();
}

// Sends the text as it stands, so it is used for statements without values. Only the first result
// reaches the caller; m_source is set last, after everything that can throw.
bool MySqlStatement::executeText(MYSQL* mysql, const std::string& sql, std::vector<SAField>& fields) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())))
    throwConnectionError(mysql);
  if (mysql_field_count(mysql) == 0) {
    const my_ulonglong affected = mysql_affected_rows(mysql);
    m_rowsAffected = affected == static_cast<my_ulonglong>(-1) ? -1 : static_cast<long>(affected);
  } else {
    m_textResult = mysql_store_result(mysql);
    // The field count says that rows were due, so a null result is a failure here and not an empty
    // result.
    if (!m_textResult) throwConnectionError(mysql);
  }
  // Further results (of a procedure call) are read off now: the connection
  // must be free for the next command.
  while (mysql_more_results(mysql)) {
    if (mysql_next_result(mysql) > 0) {
      // A later result that fails takes the whole call down: the first result, though complete, is
      // freed before the throw.
      resetResult();
      throwConnectionError(mysql);
    }
    if (MYSQL_RES* extra = mysql_store_result(mysql)) mysql_free_result(extra);
  }
  if (!m_textResult) return false;

  const unsigned count = mysql_num_fields(m_textResult);
  const MYSQL_FIELD* described = mysql_fetch_fields(m_textResult);
  fields.resize(count);
  m_columns.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    const ColumnType type = columnType(described[i]);
    describeField(fields[i], static_cast<int>(i) + 1, described[i], type);
    m_columns[i].kind = type.kind;
    m_columns[i].type = type.type;
    m_columns[i].nativeType = described[i].type;
    m_columns[i].isUnsigned = (described[i].flags & UNSIGNED_FLAG) != 0;
  }
  m_source = Source::Text;
  return true;
}

// Gives the next row, or false at the end. The end and errors both leave m_source at None, so
// further calls answer false.
bool MySqlStatement::fetchNext(std::vector<SAField>& fields) {
  switch (m_source) {
    case Source::None:
      return false;
    case Source::Wire:
      return fetchFromWire(fields);
    case Source::Text: {
      // The result is already stored in the client, so a null row means the end and not a read
      // error.
      MYSQL_ROW row = mysql_fetch_row(m_textResult);
      if (!row) {
        resetResult();
        return false;
      }
      // The lengths belong to the row fetched last, so they are asked for after mysql_fetch_row
      // and for every row.
      readTextRow(row, mysql_fetch_lengths(m_textResult), fields);
      return true;
    }
    case Source::Cache: {
      if (m_cacheRow < m_cacheRows) {
        const std::size_t width = m_columns.size();
        // The cache is one flat vector: with 3 columns, row 2 starts at element 6. Values are
        // moved out because a row is given once, and only the value part of each field is
        // overwritten, leaving its name and description.
        for (std::size_t i = 0; i < width; ++i)
          static_cast<SAValueRead&>(fields[i]) = std::move(m_cache[m_cacheRow * width + i]);
        ++m_cacheRow;
        return true;
      }
      // Saved before resetResult() clears the flag. The rows read before the failure have been
      // given by now, so the error comes at the place where the stream broke.
      const bool failed = m_hasPendingError;
      SAException error = m_pendingError;
      resetResult();
      if (failed) throw error;
      return false;
    }
  }
  return false;
}

bool MySqlStatement::fetchFromWire(std::vector<SAField>& fields) {
  // Status 1 is an error and MYSQL_NO_DATA the end. MYSQL_DATA_TRUNCATED goes on as a row, since
  // readBinaryRow() fetches values that did not fit again.
  const int status = mysql_stmt_fetch(m_stmt);
  if (status == 1) {
    // Released before the throw, or the next command would try to read the rest of a result that
    // has failed.
    connection().stopStreaming(this);
    m_source = Source::None;
    throwStatementError();
  }
  if (status == MYSQL_NO_DATA) {
    // Set before finishWire(), which can throw: a further fetch must then answer false and not
    // read the wire again.
    m_source = Source::None;
    finishWire();
    return false;
  }
  readBinaryRow([&fields](std::size_t i) -> SAValueRead& { return fields[i]; });
  return true;
}

// The result's rows are all read: what follows on the wire (the status of a
// procedure call) is read off and the connection is free again.
void MySqlStatement::finishWire() {
  // Acts only while the connection still counts this statement as the streaming one; otherwise the
  // wire is not its own to read.
  if (!m_connection || !m_connection->isStreaming(this)) return;
  m_connection->stopStreaming(this);
  drainTrailingResults();
}

// Takes off the results after the first. A CALL with one SELECT sends its rows and then a status
// without fields; further row sets are freed unread. A negative status means that nothing follows.
void MySqlStatement::drainTrailingResults() {
  while (mysql_stmt_more_results(m_stmt)) {
    const int status = mysql_stmt_next_result(m_stmt);
    if (status > 0) throwStatementError();
    if (status < 0) break;
    if (mysql_stmt_field_count(m_stmt) > 0) mysql_stmt_free_result(m_stmt);
  }
}

// Reads the current row of the wire into valueAt(0), valueAt(1), ...
template <typename ValueAt>
void MySqlStatement::readBinaryRow(ValueAt valueAt) {
  // The caller chooses the target through valueAt: the caller's fields in fetchFromWire(), cells
  // of the cache in giveUpWire().
  const std::size_t count = m_columns.size();
  for (std::size_t i = 0; i < count; ++i) {
    Column& column = m_columns[i];
    SAValueRead& value = valueAt(i);
    // Tested first, because for a NULL the buffer may still hold the value of an earlier row.
    if (column.isNull) {
      ValueAccess::setNull(value, column.type);
      continue;
    }
    switch (column.reader) {
      case BinaryReader::Null:
        ValueAccess::setNull(value, column.type);
        break;
      case BinaryReader::Int8:
        ValueAccess::setInteger(value, column.type, column.fixed.tiny);
        break;
      case BinaryReader::UInt8:
        // TINYINT UNSIGNED 200 sits in the signed member as -56; the cast brings back 200 before
        // it widens.
        ValueAccess::setInteger(value, column.type, static_cast<unsigned char>(column.fixed.tiny));
        break;
      case BinaryReader::Int16:
        ValueAccess::setInteger(value, column.type, column.fixed.small);
        break;
      case BinaryReader::UInt16:
        ValueAccess::setInteger(value, column.type, static_cast<unsigned short>(column.fixed.small));
        break;
      case BinaryReader::Int32:
        ValueAccess::setInteger(value, column.type, column.fixed.medium);
        break;
      case BinaryReader::UInt32:
        ValueAccess::setInteger(value, column.type, static_cast<unsigned>(column.fixed.medium));
        break;
      case BinaryReader::Int64:
        ValueAccess::setInteger(value, column.type, column.fixed.big);
        break;
      case BinaryReader::UInt64Text:
        // The member holds the raw 64 bits, so the largest value looks like -1; the last argument
        // has it printed as unsigned.
        setInteger(value, SA_dtNumeric, column.fixed.big, true);
        break;
      case BinaryReader::Float: {
        // The shortest decimal form of the float, read as a double: FLOAT 1.1
        // reads 1.1, not 1.100000023841858.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, column.fixed.single);
        double number = 0.0;
        std::from_chars(text, end.ptr, number);
        ValueAccess::setDouble(value, number);
        break;
      }
      case BinaryReader::Double:
        ValueAccess::setDouble(value, column.fixed.real);
        break;
      case BinaryReader::DateTime:
        setTemporal(value, column.time, false);
        break;
      case BinaryReader::TimeOfDay:
        setTemporal(value, column.time, true);
        break;
      case BinaryReader::Bytes:
        // length is the full size of the value even when less was written: 10000 against a buffer
        // of 4096 calls for a second read.
        if (column.length > column.buffer.size()) fetchWholeColumn(static_cast<unsigned>(i));
        ValueAccess::setBytes(value, column.type, column.buffer.data(), column.length);
        break;
      case BinaryReader::Bits: {
        if (column.length > column.buffer.size()) fetchWholeColumn(static_cast<unsigned>(i));
        const std::int64_t bits = bitValue(column.buffer.data(), column.length);
        ValueAccess::setInteger(value, column.type, column.type == SA_dtBool ? bits != 0 : bits);
        break;
      }
    }
  }
  // Buffers that grew for this row are bound for the next rows.
  if (m_rebind) {
    m_rebind = false;
    if (mysql_stmt_bind_result(m_stmt, m_resultBinds.data())) throwStatementError();
  }
}

// A value longer than its column's buffer: the buffer grows to it and the
// value is read again, whole; later rows use the larger buffer.
void MySqlStatement::fetchWholeColumn(unsigned index) {
  Column& column = m_columns[index];
  column.buffer.resize(column.length);
  MYSQL_BIND& bind = m_resultBinds[index];
  bind.buffer = column.buffer.data();
  bind.buffer_length = static_cast<unsigned long>(column.buffer.size());
  // The call gets a copy, so nothing it changes in the bind carries over to the one kept for later
  // rows.
  MYSQL_BIND whole = bind;
  if (mysql_stmt_fetch_column(m_stmt, &whole, index, 0)) throwStatementError();
  // The library still holds the old buffer address, which the resize may have freed.
  // readBinaryRow() must bind again before the next fetch writes there.
  m_rebind = true;
}

// Turns a text row into the same types that the binary protocol gives. Lengths come from the
// library, as a value may contain zero bytes.
void MySqlStatement::readTextRow(MYSQL_ROW row, const unsigned long* lengths, std::vector<SAField>& fields) {
  const std::size_t count = m_columns.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Column& column = m_columns[i];
    SAField& field = fields[i];
    const char* data = row[i];
    // A null pointer is SQL NULL; an empty string has a valid pointer and length 0.
    if (!data || column.kind == ValueKind::Null) {
      ValueAccess::setNull(field, column.type);
      continue;
    }
    const std::string_view text(data, lengths[i]);
    switch (column.kind) {
      case ValueKind::Integer: {
        if (column.type == SA_dtNumeric) {
          ValueAccess::setBytes(field, SA_dtNumeric, text.data(), text.size());
          break;
        }
        std::int64_t number = 0;
        const auto end = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be a number: for "12x" from_chars succeeds with 12 but stops at the
        // x, and the value is refused.
        if (end.ec != std::errc() || end.ptr != text.data() + text.size()) throwUnreadable(field, text);
        ValueAccess::setInteger(field, column.type, number);
        break;
      }
      case ValueKind::Float:
      case ValueKind::Double: {
        double number = 0.0;
        const auto end = std::from_chars(text.data(), text.data() + text.size(), number);
        if (end.ec != std::errc() || end.ptr != text.data() + text.size()) throwUnreadable(field, text);
        ValueAccess::setDouble(field, number);
        break;
      }
      case ValueKind::Temporal: {
        MYSQL_TIME time;
        if (!readTemporalText(text, column.nativeType, time)) throwUnreadable(field, text);
        setTemporal(field, time, column.nativeType == MYSQL_TYPE_TIME);
        break;
      }
      case ValueKind::Bit: {
        const std::int64_t bits = bitValue(text.data(), text.size());
        ValueAccess::setInteger(field, column.type, column.type == SA_dtBool ? bits != 0 : bits);
        break;
      }
      case ValueKind::Decimal:
      case ValueKind::Bytes:
        ValueAccess::setBytes(field, column.type, text.data(), text.size());
        break;
      case ValueKind::Null:
        break;
    }
  }
}

// Another command needs the connection: the rows still on the wire are read
// into the cache (or discarded when the result was closed), and so is what
// follows them.
void MySqlStatement::giveUpWire() {
  // Streaming without Source::Wire means that close() came first and nobody wants the rows.
  if (m_source != Source::Wire) {
    // Closed early: read off and drop the rest.
    if (m_connection) m_connection->noteError(discardPendingResults(m_connection->handle(), m_stmt));
    return;
  }
  const std::size_t width = m_columns.size();
  m_cache.clear();
  m_cacheRow = m_cacheRows = 0;
  // Switched before reading, so rows read before a failure are still given from the cache.
  m_source = Source::Cache;
  try {
    for (;;) {
      const int status = mysql_stmt_fetch(m_stmt);
      if (status == 1) throwStatementError();
      if (status == MYSQL_NO_DATA) break;
      // The row pointer is taken after the resize, which may move the cache. m_cacheRows goes up
      // only once the row is complete, so a row that fails halfway is not given out.
      m_cache.resize(m_cache.size() + width);
      SAValueRead* row = m_cache.data() + m_cacheRows * width;
      readBinaryRow([row](std::size_t i) -> SAValueRead& { return row[i]; });
      ++m_cacheRows;
    }
    drainTrailingResults();
  } catch (const SAException& error) {
    // Kept and not thrown, since the command that needs the connection did not cause it. If
    // reading fails after 3 rows, the caller gets those 3 and then the error.
    m_hasPendingError = true;
    m_pendingError = error;
  }
}

// Rows already in the cache need no connection and stay readable. Unfinished Wire and Text results
// become an empty cache with a pending error, so the next fetch throws instead of looking like a
// normal end.
void MySqlStatement::connectionClosing() {
  if (m_textResult) {
    mysql_free_result(m_textResult);
    m_textResult = nullptr;
  }
  if (m_source == Source::Wire || m_source == Source::Text) {
    // The rest of the result is lost with the connection.
    m_source = Source::Cache;
    m_cache.clear();
    m_cacheRow = m_cacheRows = 0;
    m_hasPendingError = true;
    m_pendingError =
        SAException(SAString("The MySQL connection was closed while rows were read"), CR_SERVER_GONE_ERROR);
  }
}

// Also clears the prepared text, so a later execute prepares anew on a new handle.
void MySqlStatement::connectionClosed() { closeHandle(); }

}  // namespace quillmar::sqlapi::mysql_backend
