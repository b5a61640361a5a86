// MySQL and MariaDB type mapping and value conversion (libmariadb): result
// columns to the client layer's types and field descriptions, values in
// both wire protocols to SAValueRead, parameter values to MYSQL_BIND.
//
// Result column types (SADataType_t):
//   TINYINT (also TINYINT(1), MySQL's BOOLEAN), SMALLINT, YEAR   SA_dtShort
//   SMALLINT UNSIGNED, MEDIUMINT, INT                            SA_dtLong
//   INT UNSIGNED, BIGINT, BIT(2..64)                             SA_dtInt64
//   BIGINT UNSIGNED                                              SA_dtNumeric (text: above
//                                                                2^63 - 1 it fits no int64)
//   BIT(1)                                                       SA_dtBool
//   FLOAT, DOUBLE                                                SA_dtDouble
//   DECIMAL                                                      SA_dtNumeric (text)
//   DATE, DATETIME, TIMESTAMP, TIME                              SA_dtDateTime
//   CHAR, VARCHAR, TEXT, ENUM, SET, JSON                         SA_dtString
//   BINARY, VARBINARY (binary character set)                     SA_dtBytes
//   BLOB types (binary character set), GEOMETRY                  SA_dtBLob
// TINYINT(1) stays a short: the column holds any value from -128 to 127, a
// bool would lose all but 0 and 1, and asBool() reads a short as well.
// A TIME is the time of day on 1900-01-01; hours beyond a day (TIME runs from
// -838:59:59 to 838:59:59) move the date by whole days from there. A date
// with a zero month or day (the "zero date" 0000-00-00 of permissive SQL
// modes) is no calendar date and reads as NULL.
// Field descriptions: size is the length in characters for texts (the
// server's length in bytes divided by the character set's longest character),
// the display width otherwise; precision is the number of decimal digits for
// numbers (the text length for dates), scale the digits after the point (the
// fraction digits for dates and times).
#pragma once

#include <mysql.h>

#include <cstdint>
#include <string_view>

#include "backend.h"

namespace quillmar::sqlapi::mysql_backend {

constexpr unsigned kBinaryCharset = 63;
constexpr unsigned kNotFixedDecimals = 31;  // FLOAT/DOUBLE without a fixed scale

// A DATE, DATETIME, TIMESTAMP or TIME value (a time of day when isTimeOfDay).
void setTemporal(SAValueRead& value, const MYSQL_TIME& time, bool isTimeOfDay);

// Reads the text form the server sends for DATE ("YYYY-MM-DD"), DATETIME and
// TIMESTAMP ("YYYY-MM-DD HH:MM:SS[.ffffff]") and TIME ("[-]H...H:MM:SS[.ffffff]")
// into time; false when the text is not of that form.
bool readTemporalText(std::string_view text, enum_field_types type, MYSQL_TIME& time);

// How the values of a column are read.
enum class ValueKind : std::uint8_t {
  Null,     // MYSQL_TYPE_NULL: always NULL
  Integer,  // to SA_dtShort/Long/Int64 (or numeric text for BIGINT UNSIGNED)
  Float,    // FLOAT, to double
  Double,
  Decimal,   // numeric text
  Temporal,  // DATE, DATETIME, TIMESTAMP, TIME
  Bit,       // big-endian bits, to bool or int64
  Bytes,     // text or bytes, as they are
};

struct ColumnType {
  ValueKind kind;
  SADataType_t type;
};

ColumnType columnType(const MYSQL_FIELD& field);

void describeField(SAField& field, int position, const MYSQL_FIELD& source, ColumnType type);

// The big-endian bits of a BIT value.
std::int64_t bitValue(const char* data, std::size_t length);

// An integer of type; for SA_dtNumeric (BIGINT UNSIGNED) its decimal text.
void setInteger(SAValueRead& value, SADataType_t type, std::int64_t number, bool isUnsigned);

[[noreturn]] void throwUnreadable(const SAField& field, std::string_view text);

// Storage of one bound parameter value.
struct ParamSlot {
  long long integer = 0;
  double real = 0.0;
  signed char tiny = 0;
  MYSQL_TIME time{};
};

// Binds a value that is not NULL: bind points into slot or into the value's
// own bytes, which must live until the statement has run.
void bindValue(const SAValue& value, MYSQL_BIND& bind, ParamSlot& slot);

}  // namespace quillmar::sqlapi::mysql_backend
