// Description of a generated record: which result column fills which member,
// and how. The table classes read, bind and build their statements from
// this description, so the per-class code is only the description itself.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace quillmar::runtime {

enum class ColumnKind : unsigned char {
  Text,  // char array, NUL-terminated, cut to its width minus 1
  Long,  // int32_t
  Bool,  // bool
  Date,  // pq7_date_t
};

struct ColumnSpec {
  const char* name;  // result column, looked up by name
  ColumnKind kind;
  std::size_t offset;  // of the member in the record
  std::size_t width;   // of the member in bytes
  bool written;        // false for an identity column: read, never written
};

struct RecordLayout {
  const char* tableName;  // the table the write statements name
  std::size_t recordSize;
  std::span<const ColumnSpec> columns;
};

// "INSERT INTO T(A, B) values(:1, :2)" over the written columns.
std::string insertStatement(const RecordLayout& layout);
// "UPDATE T SET A=:1, B=:2 " over the written columns; the caller's WHERE
// phrase follows directly.
std::string updateStatement(const RecordLayout& layout);

}  // namespace quillmar::runtime

// One column of a record type, by member.
#define PQ7_COLUMN(Record, member, column, kind)                                                          \
  ::quillmar::runtime::ColumnSpec {                                                                       \
    column, ::quillmar::runtime::ColumnKind::kind, offsetof(Record, member), sizeof(Record::member), true \
  }
// An identity column: read but never written.
#define PQ7_IDENTITY_COLUMN(Record, member, column, kind)                                                  \
  ::quillmar::runtime::ColumnSpec {                                                                        \
    column, ::quillmar::runtime::ColumnKind::kind, offsetof(Record, member), sizeof(Record::member), false \
  }
