// The query wrappers over the metadata library: one class per metadata class
// the program uses (databases, tables, views, columns). Each wraps one library
// object, created with the library's default connection (the last
// pq7_init_lib), and one call block; it runs one query and hands out its rows
// one at a time as records of trimmed texts.
//
// Lifetime: create, Run once, read RecordCount and the rows, destroy. The row
// record that GetRow answers stays valid until the next GetRow on the same
// object. The destructor releases the last record array before it frees the
// library object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pq7/pq7_metadata.h"

namespace quillmar::schema {

struct TMDDatabases_Record {
  std::string DATABASE_NAME;
  std::string OWNER;
};

struct TMDTables_Record {
  std::string TABLE_NAME;
  std::string TABLE_TYPE;
};

struct TMDViews_Record {
  std::string DATABASE_NAME;
  std::string OWNER;
  std::string TABLE_NAME;
  std::string CHECK_OPTION;
  std::string IS_UPDATABLE;
};

struct TMDColumns_Record {
  std::string DATABASE_NAME;
  std::string OWNER;
  std::string TABLE_NAME;
  std::string COLUMN_NAME;
  std::int32_t ORDINAL_POSITION = 0;
  std::string DATA_TYPE;
  std::int32_t CHARACTER_MAXIMUM_LENGTH = 0;
};

// The text of a fixed-width, NUL-padded member: up to the first NUL within
// the width, without leading and trailing blanks and control characters.
std::string fieldText(const char* member, std::size_t width);
// The same text as a view into the member (no copy).
std::string_view fieldTextView(const char* member, std::size_t width) noexcept;

// Library functions and row type of one metadata class.
template <typename Row, typename Record>
struct MetadataClassFunctions {
  const char* objectName;
  pq7_handle_t (*create)(const char*, const pq7_connection_t*, const char*) noexcept;
  std::int32_t (*execute)(pq7_handle_t, pq7_lib_call_t*) noexcept;
  std::int32_t (*freeRecordSet)(pq7_handle_t, Row*) noexcept;
  std::int32_t (*freeClass)(pq7_handle_t) noexcept;
  void (*copyRow)(const Row&, Record&);
};

template <typename Row, typename Record, const MetadataClassFunctions<Row, Record>& Functions>
class MetadataQuery {
 public:
  // The first and last row that every query of the program passes: the
  // library returns rows 1 to 32766.
  static constexpr std::int32_t kFirstRow = 1;
  static constexpr std::int32_t kLastRow = 0x7fff;

  MetadataQuery();
  ~MetadataQuery();
  MetadataQuery(const MetadataQuery&) = delete;
  MetadataQuery& operator=(const MetadataQuery&) = delete;

  // The query text, cut to the 4096 bytes of the call block (the last one
  // then holds no terminating NUL, as the block allows).
  void SetQuery(std::string_view text) noexcept;
  // Sets the row range member when n is not 0.
  void SetFirstRow(std::int32_t n) noexcept;
  void SetLastRow(std::int32_t n) noexcept;
  // The library's answer: the record count, or -1 (also for a handle of 0,
  // without calling the library).
  std::int32_t Execute() noexcept;
  // Releases the last record array through the library, when there is one.
  void FreeRecordSet() noexcept;
  // Row i (from 0) converted into the row record, or null when i is not
  // below the record count.
  const Record* GetRow(std::int32_t i);
  // The bytes of row i (from 0) as the library laid them out, sizeof(Row)
  // of them, or null when i is not below the record count: for readers that
  // take a few members of many rows without converting whole rows. Read
  // members through their offsets (offsetof) with memcpy for the integers;
  // valid until the next Run, FreeRecordSet or the destructor.
  const unsigned char* RowBytes(std::int32_t i) const noexcept;
  // The call block's error text, up to its first NUL.
  std::string GetErrorText() const;
  // SetQuery, SetFirstRow, SetLastRow, op 0 (fetch), FreeRecordSet, Execute.
  std::int32_t Run(std::string_view text, std::int32_t first = kFirstRow, std::int32_t last = kLastRow);

  // The call block's record count after Run: 0 or less means no rows.
  std::int32_t RecordCount() const noexcept { return m_call.record_count; }
  pq7_handle_t Handle() const noexcept { return m_handle; }
  const pq7_lib_call_t& CallBlock() const noexcept { return m_call; }

 private:
  pq7_lib_call_t m_call;
  pq7_handle_t m_handle = 0;
  Record m_row;
};

namespace detail {
void copyDatabasesRow(const mddatabases_t& row, TMDDatabases_Record& record);
void copyTablesRow(const mdtables_t& row, TMDTables_Record& record);
void copyViewsRow(const mdviews_t& row, TMDViews_Record& record);
void copyColumnsRow(const mdcolumns_t& row, TMDColumns_Record& record);

extern const MetadataClassFunctions<mddatabases_t, TMDDatabases_Record> kDatabasesFunctions;
extern const MetadataClassFunctions<mdtables_t, TMDTables_Record> kTablesFunctions;
extern const MetadataClassFunctions<mdviews_t, TMDViews_Record> kViewsFunctions;
extern const MetadataClassFunctions<mdcolumns_t, TMDColumns_Record> kColumnsFunctions;
}  // namespace detail

using TMDDatabases = MetadataQuery<mddatabases_t, TMDDatabases_Record, detail::kDatabasesFunctions>;
using TMDTables = MetadataQuery<mdtables_t, TMDTables_Record, detail::kTablesFunctions>;
using TMDViews = MetadataQuery<mdviews_t, TMDViews_Record, detail::kViewsFunctions>;
using TMDColumns = MetadataQuery<mdcolumns_t, TMDColumns_Record, detail::kColumnsFunctions>;

extern template class MetadataQuery<mddatabases_t, TMDDatabases_Record, detail::kDatabasesFunctions>;
extern template class MetadataQuery<mdtables_t, TMDTables_Record, detail::kTablesFunctions>;
extern template class MetadataQuery<mdviews_t, TMDViews_Record, detail::kViewsFunctions>;
extern template class MetadataQuery<mdcolumns_t, TMDColumns_Record, detail::kColumnsFunctions>;

}  // namespace quillmar::schema
