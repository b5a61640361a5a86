/*
 * Runs metadata queries through one class template, with a constant table of library functions for
 * each row type. Run fills the call block, releases the previous rows and executes; the library's
 * rows then stay in the block's record array until they are released. GetRow converts one raw row
 * into a record of trimmed texts, while RowBytes gives access to the raw bytes. A library object
 * that could not be created leaves a handle of 0, which the methods that call the library check
 * first.
 */
#include "schema/md_queries.h"

#include <algorithm>
#include <cstring>

namespace quillmar::schema {

// Finds the end first, then trims both sides. For a width of 8 holding two blanks, "ab", a blank,
// a NUL and "xx", the length is 5, trimming moves begin to 2 and length to 4, and the view covers
// "ab". A member of blanks alone gives an empty view. The view points into the member and must not
// outlive it.
std::string_view fieldTextView(const char* member, std::size_t width) noexcept {
  const char* end = static_cast<const char*>(std::memchr(member, '\0', width));
  std::size_t length = end ? static_cast<std::size_t>(end - member) : width;
  std::size_t begin = 0;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
  // trimmed as if they were control characters.
  auto isBlankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (begin < length && isBlankOrControl(member[begin])) ++begin;
  while (length > begin && isBlankOrControl(member[length - 1])) --length;
  return std::string_view(member + begin, length - begin);
}

std::string fieldText(const char* member, std::size_t width) {
  return std::string(fieldTextView(member, width));
}

namespace detail {

// sizeof takes the width from the member's declaration, so this works for array members only; for
// a pointer it would give the pointer's size.
#define QUILLMAR_FIELD_TEXT(row, member) fieldText((row).member, sizeof((row).member))

void copyDatabasesRow(const mddatabases_t& row, TMDDatabases_Record& record) {
  record.DATABASE_NAME = QUILLMAR_FIELD_TEXT(row, DATABASE_NAME);
  record.OWNER = QUILLMAR_FIELD_TEXT(row, OWNER);
}

void copyTablesRow(const mdtables_t& row, TMDTables_Record& record) {
  record.TABLE_NAME = QUILLMAR_FIELD_TEXT(row, TABLE_NAME);
  record.TABLE_TYPE = QUILLMAR_FIELD_TEXT(row, TABLE_TYPE);
}

// The database, owner and table names that the view and column rows share.
template <typename Row, typename Record>
void copyObjectNames(const Row& row, Record& record) {
  record.DATABASE_NAME = QUILLMAR_FIELD_TEXT(row, DATABASE_NAME);
  record.OWNER = QUILLMAR_FIELD_TEXT(row, OWNER);
  record.TABLE_NAME = QUILLMAR_FIELD_TEXT(row, TABLE_NAME);
}

void copyViewsRow(const mdviews_t& row, TMDViews_Record& record) {
  copyObjectNames(row, record);
  record.CHECK_OPTION = QUILLMAR_FIELD_TEXT(row, CHECK_OPTION);
  record.IS_UPDATABLE = QUILLMAR_FIELD_TEXT(row, IS_UPDATABLE);
}

void copyColumnsRow(const mdcolumns_t& row, TMDColumns_Record& record) {
  copyObjectNames(row, record);
  record.COLUMN_NAME = QUILLMAR_FIELD_TEXT(row, COLUMN_NAME);
  // The integers are read straight from the row, which must therefore be properly aligned; GetRow
  // ensures this by passing a local copy.
  record.ORDINAL_POSITION = row.ORDINAL_POSITION;
  record.DATA_TYPE = QUILLMAR_FIELD_TEXT(row, DATA_TYPE);
  record.CHARACTER_MAXIMUM_LENGTH = row.CHARACTER_MAXIMUM_LENGTH;
}

#undef QUILLMAR_FIELD_TEXT

// The entries are positional, in the order of MetadataClassFunctions. The create, execute and
// freeClass entries have the same types for all four tables, so a function of the wrong metadata
// class would still compile. The extern declarations in the header give these constants external
// linkage, so every file that names them as template arguments means the same class.
const MetadataClassFunctions<mddatabases_t, TMDDatabases_Record> kDatabasesFunctions{
    "MDDatabases",        CreateMDDatabasesClass, ExecuteMDDatabasesCall, free_mddatabases_record_set,
    FreeMDDatabasesClass, copyDatabasesRow};
const MetadataClassFunctions<mdtables_t, TMDTables_Record> kTablesFunctions{
    "MDTables",        CreateMDTablesClass, ExecuteMDTablesCall, free_mdtables_record_set,
    FreeMDTablesClass, copyTablesRow};
const MetadataClassFunctions<mdviews_t, TMDViews_Record> kViewsFunctions{
    "MDViews",        CreateMDViewsClass, ExecuteMDViewsCall, free_mdviews_record_set,
    FreeMDViewsClass, copyViewsRow};
const MetadataClassFunctions<mdcolumns_t, TMDColumns_Record> kColumnsFunctions{
    "MDColumns",        CreateMDColumnsClass, ExecuteMDColumnsCall, free_mdcolumns_record_set,
    FreeMDColumnsClass, copyColumnsRow};

}  // namespace detail

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
MetadataQuery<Row, Record, Functions>::MetadataQuery() {
  // Zeroing the block sets the record count to 0 and the record pointer to null, so the row
  // readers answer null and FreeRecordSet does nothing before the first Run.
  std::memset(&m_call, 0, sizeof m_call);
  m_call.first_row = kFirstRow;
  m_call.last_row = 2147483647;
  m_handle = Functions.create(Functions.objectName, nullptr, nullptr);
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
MetadataQuery<Row, Record, Functions>::~MetadataQuery() {
  if (m_handle == 0) return;
  // The rows go first because releasing them still needs the library object's handle.
  FreeRecordSet();
  Functions.freeClass(m_handle);
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
void MetadataQuery<Row, Record, Functions>::SetQuery(std::string_view text) noexcept {
  const std::size_t length = std::min(text.size(), sizeof m_call.sql);
  // Clearing the whole buffer removes the tail of a longer earlier query. A text of 5000 bytes is
  // cut to the buffer's 4096 and leaves no NUL.
  std::memset(m_call.sql, 0, sizeof m_call.sql);
  std::memcpy(m_call.sql, text.data(), length);
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
void MetadataQuery<Row, Record, Functions>::SetFirstRow(std::int32_t n) noexcept {
  // Passing 0 keeps the value already in the block: the constructor's 1 on a new object, otherwise
  // the one set last.
  if (n != 0) m_call.first_row = n;
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
void MetadataQuery<Row, Record, Functions>::SetLastRow(std::int32_t n) noexcept {
  if (n != 0) m_call.last_row = n;
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
std::int32_t MetadataQuery<Row, Record, Functions>::Execute() noexcept {
  if (m_handle == 0) return -1;
  return Functions.execute(m_handle, &m_call);
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
void MetadataQuery<Row, Record, Functions>::FreeRecordSet() noexcept {
  if (m_handle == 0 || m_call.records == nullptr) return;
  Functions.freeRecordSet(m_handle, static_cast<Row*>(m_call.records));
  // Clearing the pointer keeps a second call, or the destructor, from releasing the same array
  // twice. The record count is left as it was, which is why the row readers test the pointer as
  // well.
  m_call.records = nullptr;
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
const Record* MetadataQuery<Row, Record, Functions>::GetRow(std::int32_t i) {
  if (i < 0 || i >= m_call.record_count || m_call.records == nullptr) return nullptr;
  // The rows lie one row size apart; copy one out so no member is read
  // through a misaligned pointer.
  Row row;
  std::memcpy(&row,
              static_cast<const unsigned char*>(m_call.records) + static_cast<std::size_t>(i) * sizeof(Row),
              sizeof(Row));
  // The copy functions assign every member of the record, so nothing of the row read before
  // remains in m_row.
  Functions.copyRow(row, m_row);
  return &m_row;
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
const unsigned char* MetadataQuery<Row, Record, Functions>::RowBytes(std::int32_t i) const noexcept {
  if (i < 0 || i >= m_call.record_count || m_call.records == nullptr) return nullptr;
  // Unlike GetRow this leaves m_row alone, so a record obtained earlier stays valid. The address
  // may be misaligned for Row, so it should not be cast to a Row pointer.
  return static_cast<const unsigned char*>(m_call.records) + static_cast<std::size_t>(i) * sizeof(Row);
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
std::string MetadataQuery<Row, Record, Functions>::GetErrorText() const {
  // The search stops at the buffer's end, so a text that fills it without a NUL is returned whole.
  // Blanks are kept here, unlike in fieldText.
  const void* end = std::memchr(m_call.error, '\0', sizeof m_call.error);
  const std::size_t length =
      end ? static_cast<std::size_t>(static_cast<const char*>(end) - m_call.error) : sizeof m_call.error;
  return std::string(m_call.error, length);
}

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
std::int32_t MetadataQuery<Row, Record, Functions>::Run(std::string_view text, std::int32_t first,
                                                        std::int32_t last) {
  SetQuery(text);
  SetFirstRow(first);
  SetLastRow(last);
  m_call.op = PQ7_OP_FETCH;
  // The block has room for one record pointer, so the old array is released before the library can
  // store a new one there.
  FreeRecordSet();
  return Execute();
}

// The member functions are defined in this file and the header declares these instantiations
// extern, so other files link to the ones made here. A further metadata class needs a function
// table, an extern declaration and a line here.
template class MetadataQuery<mddatabases_t, TMDDatabases_Record, detail::kDatabasesFunctions>;
template class MetadataQuery<mdtables_t, TMDTables_Record, detail::kTablesFunctions>;
template class MetadataQuery<mdviews_t, TMDViews_Record, detail::kViewsFunctions>;
template class MetadataQuery<mdcolumns_t, TMDColumns_Record, detail::kColumnsFunctions>;

}  // namespace quillmar::schema
