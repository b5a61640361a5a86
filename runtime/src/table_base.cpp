// CPq7TableBase: connection handling and the shared read and write bodies of
// the generated table classes.
#include "pq7/pq7_table_base.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "runtime_internal.h"

using quillmar::runtime::ColumnKind;
using quillmar::runtime::ColumnSpec;
using quillmar::runtime::RecordLayout;

namespace {

std::string_view textOf(const SAString& text) { return {text.c_str(), text.GetLength()}; }

// Stores one value of the current row into its member, by the member's kind.
// The member is written only once the value has been read, so a client error
// leaves it as it was.
void readMember(const ColumnSpec& column, SAField& field, unsigned char* record) {
  unsigned char* member = record + column.offset;
  switch (column.kind) {
    case ColumnKind::Text: {
      const SAString text = field.asString();
      quillmar::runtime::copyText(reinterpret_cast<char*>(member), column.width, textOf(text));
      break;
    }
    case ColumnKind::Long: {
      const int32_t value = static_cast<int32_t>(field.asLong());
      std::memcpy(member, &value, sizeof value);
      break;
    }
    case ColumnKind::Bool: {
      const bool value = field.asBool();
      std::memcpy(member, &value, sizeof value);
      break;
    }
    case ColumnKind::Date: {
      pq7_date_t date{};
      if (field.isNull()) {
        date.valid = PQ7_DATE_NULL;
      } else {
        const std::tm value = static_cast<std::tm>(field.asDateTime());
        date.valid = PQ7_DATE_SET;
        date.date_time.tm_sec = value.tm_sec;
        date.date_time.tm_min = value.tm_min;
        date.date_time.tm_hour = value.tm_hour;
        date.date_time.tm_mday = value.tm_mday;
        date.date_time.tm_mon = value.tm_mon + 1;
        date.date_time.tm_year = value.tm_year + 1900;
        date.date_time.tm_wday = value.tm_wday;
        date.date_time.tm_yday = value.tm_yday;
        date.date_time.tm_isdst = value.tm_isdst;
      }
      std::memcpy(member, &date, sizeof date);
      break;
    }
  }
}

// Binds one member as the parameter ":number".
void bindMember(const ColumnSpec& column, SAParam& param, const unsigned char* record) {
  const unsigned char* member = record + column.offset;
  switch (column.kind) {
    case ColumnKind::Text: {
      const std::string_view text =
          quillmar::runtime::boundedText(reinterpret_cast<const char*>(member), column.width);
      param.setAsString(SAString(text.data(), text.size()));
      break;
    }
    case ColumnKind::Long: {
      int32_t value = 0;
      std::memcpy(&value, member, sizeof value);
      param.setAsLong(value);
      break;
    }
    case ColumnKind::Bool: {
      unsigned char value = 0;
      std::memcpy(&value, member, sizeof value);
      param.setAsBool(value != 0);
      break;
    }
    case ColumnKind::Date: {
      pq7_date_t date{};
      std::memcpy(&date, member, sizeof date);
      if (date.valid == PQ7_DATE_NOW) {
        param.setAsDateTime(SADateTime::currentDateTime());
      } else if (date.valid == PQ7_DATE_SET) {
        const pq7_tm_t& t = date.date_time;
        param.setAsDateTime(SADateTime(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec));
      } else if (date.valid == PQ7_DATE_NULL) {
        param.setAsNull();
      }
      break;
    }
  }
}

// Ends the statement of a read when the read method returns, however it
// returns, so that no cursor or read lock outlives the read.
class ReadEnd {
 public:
  explicit ReadEnd(SACommand& command) : m_command(command) {}
  ~ReadEnd() { quillmar::runtime::endStatement(m_command); }
  ReadEnd(const ReadEnd&) = delete;
  ReadEnd& operator=(const ReadEnd&) = delete;

 private:
  SACommand& m_command;
};

// Records kept by a fetch. They are filled in place in chunks of fixed size
// and copied once, when the fetch ends, into one block allocated with the C
// allocator (the callers release it with free) that holds one zeroed record
// past the last kept one. One growing block would be copied again at every
// growth, and each growth touches fresh pages; the chunks are of one size, so
// the allocator hands the same memory back to the next fetch.
class RecordBuffer {
 public:
  explicit RecordBuffer(std::size_t recordSize)
      : m_recordSize(recordSize), m_chunkRecords(std::max<std::size_t>(1, kChunkBytes / recordSize)) {}
  ~RecordBuffer() {
    for (unsigned char* chunk : m_chunks) std::free(chunk);
  }
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  // A new zeroed record at the end.
  unsigned char* append() {
    const std::size_t slot = m_count % m_chunkRecords;
    if (slot == 0) {
      try {
        if (m_chunks.size() == m_chunks.capacity())
          m_chunks.reserve(std::max<std::size_t>(16, 2 * m_chunks.size()));
      } catch (const std::bad_alloc&) {
        throw SAException("Out of memory", -1);
      }
      void* chunk = std::malloc(m_chunkRecords * m_recordSize);
      if (!chunk) throw SAException("Out of memory", -1);
      m_chunks.push_back(static_cast<unsigned char*>(chunk));
    }
    unsigned char* record = m_chunks.back() + slot * m_recordSize;
    std::memset(record, 0, m_recordSize);
    ++m_count;
    return record;
  }
  std::size_t count() const { return m_count; }
  // The kept records and the closing zeroed one, in one block that becomes
  // the caller's; throws SAException when it cannot be allocated.
  void* release() {
    auto* block = static_cast<unsigned char*>(std::malloc((m_count + 1) * m_recordSize));
    if (!block) throw SAException("Out of memory", -1);
    unsigned char* at = block;
    std::size_t left = m_count;
    for (unsigned char* chunk : m_chunks) {
      const std::size_t records = std::min(left, m_chunkRecords);
      std::memcpy(at, chunk, records * m_recordSize);
      at += records * m_recordSize;
      left -= records;
      std::free(chunk);
    }
    m_chunks.clear();
    std::memset(at, 0, m_recordSize);
    m_count = 0;
    return block;
  }

 private:
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  std::size_t m_recordSize;
  std::size_t m_chunkRecords;
  std::vector<unsigned char*> m_chunks;
  std::size_t m_count = 0;
};

}  // namespace

namespace quillmar::runtime {

std::string insertStatement(const RecordLayout& layout) {
  std::string columns;
  std::string markers;
  int number = 0;
  for (const ColumnSpec& column : layout.columns) {
    if (!column.written) continue;
    if (number > 0) {
      columns += ", ";
      markers += ", ";
    }
    ++number;
    columns += column.name;
    markers += ':';
    markers += std::to_string(number);
  }
  std::string text = "INSERT INTO ";
  text += layout.tableName;
  text += '(';
  text += columns;
  text += ") values(";
  text += markers;
  text += ')';
  return text;
}

std::string updateStatement(const RecordLayout& layout) {
  std::string text = "UPDATE ";
  text += layout.tableName;
  text += " SET ";
  int number = 0;
  for (const ColumnSpec& column : layout.columns) {
    if (!column.written) continue;
    if (number > 0) text += ", ";
    ++number;
    text += column.name;
    text += "=:";
    text += std::to_string(number);
  }
  text += ' ';
  return text;
}

}  // namespace quillmar::runtime

CPq7TableBase::CPq7TableBase(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : m_ConnectionParam{},
      m_ErrorCode(0),
      m_ErrorText{},
      m_SQL{},
      m_TableName{},
      m_Connected(0),
      m_AutoCommit(true) {
  using quillmar::runtime::copyText;
  copyText(m_TableName, sizeof m_TableName, tableName ? tableName : "");
  if (sql) {
    copyText(m_SQL, sizeof m_SQL, sql);
  } else {
    copyText(m_SQL, sizeof m_SQL, std::string("SELECT * FROM ") + m_TableName);
  }
  m_ConnectionParam = connection ? *connection : quillmar::runtime::libraryBlock().connection;
  Connect();
  m_AutoCommit = true;
}

CPq7TableBase::~CPq7TableBase() {
  if (m_Connected == 1) {
    try {
      m_Connection.Disconnect();
    } catch (...) {
      // The object goes away whatever the server answers.
    }
  }
}

// The client connection runs with autocommit on while the object holds no
// uncommitted writes, so that a read never opens a transaction that nothing
// ends (it would keep its first snapshot, hold locks against other sessions
// and, after a failed statement, refuse every later one). Writes that the
// caller commits itself (SetAutoCommit false) turn it off until Commit or
// Rollback (beginWrite, endTransaction).
int32_t CPq7TableBase::Connect() {
  return quillmar::runtime::connectObject(
      {m_ConnectionParam, m_Connection, m_Command, m_ErrorCode, m_ErrorText, m_Connected},
      {.commandText = m_SQL, .autoCommit = true, .logPlace = "CPq7TableBase::Connect"});
}

void CPq7TableBase::renewConnection(const pq7_connection_t* connection, const char* sql) {
  if (sql) quillmar::runtime::copyText(m_SQL, sizeof m_SQL, sql);
  if (connection) m_ConnectionParam = *connection;
  Connect();
}

void CPq7TableBase::logFailure(const char* place, const char* event, const char* detail) {
  quillmar::runtime::logError(place, event, detail);
}

int32_t CPq7TableBase::failed(const SAException& error, char* err, int32_t errlen, const char* logPlace,
                              bool store) {
  if (logPlace) quillmar::runtime::logError(logPlace, "Error =", error.ErrText().c_str());
  if (store) quillmar::runtime::storeText(m_ErrorText, error);
  quillmar::runtime::copyError(err, errlen, quillmar::runtime::errorText(error));
  return -1;
}

void CPq7TableBase::beginWrite() {
  if (!m_AutoCommit && m_Connection.AutoCommit()) m_Connection.setAutoCommit(false);
}

void CPq7TableBase::endTransaction() {
  if (m_Connection.AutoCommit()) return;
  try {
    m_Connection.setAutoCommit(true);
  } catch (const SAException&) {
    // The transaction has ended already; the next read finds out whether the
    // connection still works.
  }
}

void CPq7TableBase::applySQL() {
  // Without a connection the text is kept in m_SQL; the next connect makes it
  // the command text.
  if (m_Connected == 1) m_Command.setCommandText(m_SQL);
}

void CPq7TableBase::SetSQL(const char* sql) {
  quillmar::runtime::copyText(m_SQL, sizeof m_SQL, sql ? sql : "");
  applySQL();
}

int32_t CPq7TableBase::IsConnected() { return m_Connected; }

void CPq7TableBase::GetError(char* buffer, int32_t length) {
  quillmar::runtime::copyError(buffer, length, m_ErrorText);
}

int32_t CPq7TableBase::SetConnection(const pq7_connection_t* connection) {
  if (connection) m_ConnectionParam = *connection;
  return Connect();
}

int32_t CPq7TableBase::SetAutoCommit(bool on) {
  m_AutoCommit = on;
  return 0;
}

int32_t CPq7TableBase::Commit() { return endTransactionWith(&SAConnection::Commit); }

int32_t CPq7TableBase::Rollback() { return endTransactionWith(&SAConnection::Rollback); }

// A failed commit leaves the transaction to the caller's Rollback.
int32_t CPq7TableBase::endTransactionWith(void (SAConnection::*end)()) {
  if (m_Connected == 0) return 0;
  try {
    (m_Connection.*end)();
  } catch (const SAException&) {
    return -1;
  }
  endTransaction();
  return 0;
}

bool CPq7TableBase::notConnected(char* err, int32_t errlen, const char* place) {
  if (m_ErrorCode == 0) return false;
  quillmar::runtime::copyError(err, errlen, m_ErrorText);
  quillmar::runtime::logError(place, "Not Connected", "");
  return true;
}

int32_t CPq7TableBase::GetMetaData(pq7_field_metadata_t** out, char* err, int32_t errlen) {
  if (notConnected(err, errlen, "CPq7TableBase::GetMetaData")) return -1;
  const ReadEnd readEnd(m_Command);
  try {
    m_Command.Execute();
    if (!m_Command.isResultSet()) return -1;
    m_Command.FetchNext();
  } catch (const SAException& error) {
    return failed(error, err, errlen, nullptr, true);
  }
  pq7_field_metadata_t* array = nullptr;
  try {
    const int count = m_Command.FieldCount();
    array = static_cast<pq7_field_metadata_t*>(
        std::calloc(static_cast<std::size_t>(count) + 1, sizeof(pq7_field_metadata_t)));
    if (!array) throw SAException("Out of memory", -1);
    for (int column = 1; column <= count; ++column) {
      SAField& field = m_Command.Field(column);
      pq7_field_metadata_t& entry = array[column - 1];
      std::memset(&entry, 0, sizeof entry);
      quillmar::runtime::copyText(entry.name, sizeof entry.name, textOf(field.Name()));
      entry.type = field.FieldType();
      entry.native_type = field.FieldNativeType();
      entry.required = field.isFieldRequired();
      entry.size = field.FieldSize();
      entry.precision = field.FieldPrecision();
      entry.scale = field.FieldScale();
    }
    if (out) *out = array;
    else FreeMetaData(array);
    return count;
  } catch (const SAException& error) {
    FreeMetaData(array);
    return failed(error, err, errlen, "CPq7TableBase::GetMetaData", true);
  }
}

int32_t CPq7TableBase::FreeMetaData(pq7_field_metadata_t* array) {
  std::free(array);
  return 0;
}

int32_t CPq7TableBase::readRecord(const RecordLayout& layout, void* record, char* err, int32_t errlen,
                                  const char* place) {
  if (notConnected(err, errlen, place)) return -1;
  if (!record) return -1;
  const ReadEnd readEnd(m_Command);
  try {
    m_Command.Execute();
    if (!m_Command.isResultSet()) return -1;
    m_Command.FetchNext();
    if (!m_Command.isResultSet()) return -1;
  } catch (const SAException& error) {
    return failed(error, err, errlen, place, true);
  }
  auto* bytes = static_cast<unsigned char*>(record);
  std::memset(bytes, 0, layout.recordSize);
  for (const ColumnSpec& column : layout.columns) {
    try {
      SAField& field = m_Command.Field(SAString(column.name));
      readMember(column, m_Command.Field(field.Pos()), bytes);
    } catch (const SAException&) {
      // A column that cannot be read keeps its zero; the next one is read.
    }
  }
  return 0;
}

int32_t CPq7TableBase::readRecordSet(const RecordLayout& layout, void*& held, void** out, uint32_t first,
                                     uint32_t last, char* err, int32_t errlen, const char* place) {
  if (out) *out = nullptr;
  if (notConnected(err, errlen, place)) return -1;
  const ReadEnd readEnd(m_Command);
  try {
    m_Command.Execute();
  } catch (const SAException& error) {
    // The array of the previous fetch stays held.
    return failed(error, err, errlen, place, true);
  }
  std::free(held);
  held = nullptr;

  // Rows are filled in place in one growing block, which keeps one zeroed
  // record after the last kept one and becomes the caller's array.
  RecordBuffer rows(layout.recordSize);
  try {
    m_Command.FetchNext();
    if (!m_Command.isResultSet()) return -1;

    std::vector<int> positions(layout.columns.size(), 0);
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
      try {
        positions[i] = m_Command.Field(SAString(layout.columns[i].name)).Pos();
      } catch (const SAException&) {
        positions[i] = 0;  // the result lacks the column: skipped in every row
      }
    }

    const uint32_t wanted = last - first;  // unsigned: wraps when last < first
    uint32_t rowNumber = 0;
    for (;;) {
      ++rowNumber;
      if (rowNumber >= first) {
        unsigned char* record = rows.append();
        try {
          for (std::size_t i = 0; i < layout.columns.size(); ++i) {
            if (positions[i] > 0) readMember(layout.columns[i], m_Command.Field(positions[i]), record);
          }
        } catch (const SAException& error) {
          return failed(error, err, errlen, place, false);
        }
        if (rows.count() >= wanted) break;
      }
      if (!m_Command.FetchNext()) break;
    }
    if (rows.count() == 0) return 0;
    const auto count = static_cast<int32_t>(rows.count());
    held = rows.release();
    if (out) *out = held;
    return count;
  } catch (const SAException& error) {
    return failed(error, err, errlen, place, true);
  }
}

int32_t CPq7TableBase::writeRecord(const RecordLayout& layout, const std::string& statement,
                                   const void* record, char* err, int32_t errlen, const char* place) {
  if (notConnected(err, errlen, place)) return -1;
  if (!record) return -1;
  const auto* bytes = static_cast<const unsigned char*>(record);
  try {
    beginWrite();
    m_Command.setCommandText(SAString(statement));
    int number = 0;
    for (const ColumnSpec& column : layout.columns) {
      if (!column.written) continue;
      ++number;
      bindMember(column, m_Command.Param(number), bytes);
    }
    m_Command.Execute();
    commitWhenAutoCommit();
    return 0;
  } catch (const SAException& error) {
    rollbackFailedWrite();
    return failed(error, err, errlen, place, true);
  }
}

int32_t CPq7TableBase::executeDelete(const char* statement, char* err, int32_t errlen, const char* place) {
  if (notConnected(err, errlen, place)) return -1;
  try {
    beginWrite();
    m_Command.setCommandText(SAString(statement ? statement : ""));
    m_Command.Execute();
    const long count = m_Command.RowsAffected();
    quillmar::runtime::endStatement(m_Command);  // a statement with rows ends here too
    commitWhenAutoCommit();
    return static_cast<int32_t>(count);
  } catch (const SAException& error) {
    rollbackFailedWrite();
    return failed(error, err, errlen, place, true);
  }
}

void CPq7TableBase::commitWhenAutoCommit() {
  if (!m_AutoCommit) return;
  m_Connection.Commit();
  endTransaction();
}

void CPq7TableBase::rollbackFailedWrite() {
  try {
    m_Connection.Rollback();
  } catch (...) {
    // The write has failed already; a failed rollback changes nothing.
  }
  endTransaction();
}

void CPq7TableBase::releaseArray(void*& held, void* array) {
  if (!array) return;
  if (array == held) held = nullptr;
  std::free(array);
}
