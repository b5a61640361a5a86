/*
 * Translates between MySQL's types and the library's own values in both directions. For results,
 * columnType() picks kind and type from the server's field description, describeField() publishes
 * them, and setTemporal(), setInteger() and bitValue() convert single values; readTemporalText()
 * brings text dates into the MYSQL_TIME form of the binary protocol, so both share setTemporal().
 * For parameters, bindValue() points a bind at a slot or at the value's own bytes.
 */
#include "mysql_types.h"

#include <errmsg.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "civil_days.h"

namespace quillmar::sqlapi::mysql_backend {

namespace {

// The most decimal digits the type's range needs, without the sign: MEDIUMINT reaches 8388607
// signed (7) but 16777215 unsigned (8). Types whose count is the same either way do not look at
// the flag.
int integerDigits(const MYSQL_FIELD& field) {
  const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
      return 3;
    case MYSQL_TYPE_SHORT:
      return 5;
    case MYSQL_TYPE_YEAR:
      return 4;
    case MYSQL_TYPE_INT24:
      return isUnsigned ? 8 : 7;
    case MYSQL_TYPE_LONG:
      return 10;
    case MYSQL_TYPE_LONGLONG:
      return isUnsigned ? 20 : 19;
    default:
      return clampToInt(field.length);
  }
}

// Reads the text form the server sends for DATE ("YYYY-MM-DD"), DATETIME and
// TIMESTAMP ("YYYY-MM-DD HH:MM:SS[.ffffff]") and TIME ("[-]H...H:MM:SS[.ffffff]").
class TemporalText {
 public:
  // Keeps a view, not a copy, so the text must outlive the reader. The position only moves
  // forward: one object reads one text.
  explicit TemporalText(std::string_view text) : m_text(text) {}

  bool read(enum_field_types type, MYSQL_TIME& time) {
    // Parts the text does not have must read as zero, such as the time of a plain DATE.
    std::memset(&time, 0, sizeof time);
    if (type == MYSQL_TYPE_TIME) {
      time.time_type = MYSQL_TIMESTAMP_TIME;
      time.neg = accept('-');
      // Hours take up to four digits because TIME is a span, not a clock time: "-838:59:59.5"
      // gives neg, 838, 59, 59 and 500000 microseconds.
      return number(1, 4, time.hour) && accept(':') && number(2, 2, time.minute) && accept(':') &&
             number(2, 2, time.second) && fraction(time.second_part) && atEnd();
    }
    time.time_type = MYSQL_TIMESTAMP_DATE;
    if (!number(4, 4, time.year) || !accept('-') || !number(2, 2, time.month) || !accept('-') ||
        !number(2, 2, time.day))
      return false;
    // A DATE ends here; for anything longer the full time part is required.
    if (atEnd()) return true;
    time.time_type = MYSQL_TIMESTAMP_DATETIME;
    return accept(' ') && number(2, 2, time.hour) && accept(':') && number(2, 2, time.minute) &&
           accept(':') && number(2, 2, time.second) && fraction(time.second_part) && atEnd();
  }

 private:
  bool atEnd() const { return m_pos == m_text.size(); }
  bool accept(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  // Reads at most maxDigits digits and leaves the rest for the next step, so a third digit in a
  // minute fails at the following separator. The value is written even when too few digits were
  // found; callers then give up the whole text.
  template <typename Number>
  bool number(int minDigits, int maxDigits, Number& value) {
    unsigned long result = 0;
    int digits = 0;
    while (digits < maxDigits && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
      result = result * 10 + static_cast<unsigned long>(m_text[m_pos++] - '0');
      ++digits;
    }
    value = static_cast<Number>(result);
    return digits >= minDigits;
  }
  // No point at all is valid and means 0, but a point without digits is not. The result is scaled
  // to six digits: ".5" gives 500000, and ".1234567" gives 123456, cut off without rounding.
  bool fraction(unsigned long& micros) {
    micros = 0;
    if (!accept('.')) return true;
    int digits = 0;
    while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
      if (digits < 6) {
        micros = micros * 10 + static_cast<unsigned long>(m_text[m_pos] - '0');
        ++digits;
      }
      ++m_pos;
    }
    if (digits == 0) return false;
    for (; digits < 6; ++digits) micros *= 10;
    return true;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace

// A TIME has no date, so it is given as that span counted from 1900-01-01 00:00: 25:30:00 becomes
// 1900-01-02 01:30:00.
void setTemporal(SAValueRead& value, const MYSQL_TIME& time, bool isTimeOfDay) {
  if (isTimeOfDay || time.time_type == MYSQL_TIMESTAMP_TIME) {
    constexpr long long kMicrosPerDay = 86400LL * 1000000LL;
    // Days and hours both count, so 1 day and 1 hour equals 25 hours.
    long long micros =
        (((static_cast<long long>(time.day) * 24 + time.hour) * 60 + time.minute) * 60 + time.second) *
            1000000LL +
        static_cast<long long>(time.second_part);
    if (time.neg) micros = -micros;
    long long dayShift = micros / kMicrosPerDay;
    long long rest = micros % kMicrosPerDay;
    // Division rounds toward zero, so a negative span needs a step back to keep the time of day
    // positive: -01:00:00 gives shift 0 and rest -1 hour, corrected to -1 and 23 hours, that is
    // 1899-12-31 23:00:00.
    if (rest < 0) {
      rest += kMicrosPerDay;
      --dayShift;
    }
    int year = 0, month = 0, day = 0;
    civilFromDays(daysFromCivil(1900, 1, 1) + dayShift, year, month, day);
    const long long seconds = rest / 1000000LL;
    ValueAccess::setDateTime(
        value,
        SADateTime(year, month, day, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60), static_cast<unsigned>(rest % 1000000LL) * 1000U));
    return;
  }
  // MySQL can store dates such as 0000-00-00 or 2024-05-00, which name no calendar day; they are
  // given as NULL.
  if (time.month == 0 || time.day == 0) {
    ValueAccess::setNull(value, SA_dtDateTime);
    return;
  }
  // Microseconds become nanoseconds: 250000 turns into 250000000. bindValue() divides by the same
  // 1000 on the way back.
  ValueAccess::setDateTime(
      value, SADateTime(static_cast<int>(time.year), static_cast<int>(time.month), static_cast<int>(time.day),
                        static_cast<int>(time.hour), static_cast<int>(time.minute),
                        static_cast<int>(time.second), static_cast<unsigned>(time.second_part) * 1000U));
}

bool readTemporalText(std::string_view text, enum_field_types type, MYSQL_TIME& time) {
  return TemporalText(text).read(type, time);
}

// Integers get a type that holds their whole range, so the unsigned forms often move one up:
// SMALLINT UNSIGNED reaches 65535 and needs a long, BIGINT UNSIGNED fits no signed integer and
// becomes numeric text.
ColumnType columnType(const MYSQL_FIELD& field) {
  const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  // TEXT and BLOB columns arrive under the same type codes; the binary character set is what tells
  // bytes from text.
  const bool isBinary = field.charsetnr == kBinaryCharset;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_YEAR:
      return {ValueKind::Integer, SA_dtShort};
    case MYSQL_TYPE_SHORT:
      return {ValueKind::Integer, isUnsigned ? SA_dtLong : SA_dtShort};
    case MYSQL_TYPE_INT24:
      return {ValueKind::Integer, SA_dtLong};
    case MYSQL_TYPE_LONG:
      return {ValueKind::Integer, isUnsigned ? SA_dtInt64 : SA_dtLong};
    case MYSQL_TYPE_LONGLONG:
      return {ValueKind::Integer, isUnsigned ? SA_dtNumeric : SA_dtInt64};
    case MYSQL_TYPE_FLOAT:
      return {ValueKind::Float, SA_dtDouble};
    case MYSQL_TYPE_DOUBLE:
      return {ValueKind::Double, SA_dtDouble};
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return {ValueKind::Decimal, SA_dtNumeric};
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return {ValueKind::Temporal, SA_dtDateTime};
    case MYSQL_TYPE_BIT:
      return {ValueKind::Bit, field.length == 1 ? SA_dtBool : SA_dtInt64};
    case MYSQL_TYPE_NULL:
      return {ValueKind::Null, SA_dtString};
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return {ValueKind::Bytes, isBinary ? SA_dtBLob : SA_dtString};
    case MYSQL_TYPE_GEOMETRY:
      return {ValueKind::Bytes, SA_dtBLob};
    case MYSQL_TYPE_JSON:
      return {ValueKind::Bytes, SA_dtString};
    default:
      return {ValueKind::Bytes, isBinary ? SA_dtBytes : SA_dtString};
  }
}

// Derives size, precision and scale from the server's length, whose meaning depends on the kind.
// The field ends up NULL, so no value of an earlier result shows before the first fetch.
void describeField(SAField& field, int position, const MYSQL_FIELD& source, ColumnType type) {
  int size = clampToInt(source.length);
  int precision = 0;
  int scale = 0;
  switch (type.kind) {
    case ValueKind::Integer:
      precision = integerDigits(source);
      break;
    case ValueKind::Float:
    case ValueKind::Double:
      precision = type.kind == ValueKind::Float ? 7 : 15;
      // Decimals from kNotFixedDecimals upward mean that the column has no fixed number of places,
      // so the scale is 0.
      scale = source.decimals < kNotFixedDecimals ? static_cast<int>(source.decimals) : 0;
      break;
    case ValueKind::Decimal:
      scale = static_cast<int>(source.decimals);
      // The length counts the sign and the point as well: DECIMAL(10,2) has length 12, less 1 and
      // 1 gives 10. An unsigned column has no sign to take off.
      precision = size - ((source.flags & UNSIGNED_FLAG) ? 0 : 1) - (scale > 0 ? 1 : 0);
      if (precision < 0) precision = 0;
      break;
    case ValueKind::Temporal:
      precision = size;
      scale = source.decimals < kNotFixedDecimals ? static_cast<int>(source.decimals) : 0;
      break;
    case ValueKind::Bit:
      precision = size;
      break;
    case ValueKind::Null:
      size = 0;
      break;
    case ValueKind::Bytes: {
      // The server gives the length in bytes but the size is in characters: VARCHAR(50) in utf8mb4
      // has 200 bytes, divided by 4 gives 50. For binary data or an unknown character set the
      // divisor stays 1, and it cannot become 0.
      unsigned longest = 1;
      if (source.charsetnr != kBinaryCharset) {
        if (const MARIADB_CHARSET_INFO* charset = mariadb_get_charset_by_nr(source.charsetnr))
          longest = std::max(1U, charset->char_maxlen);
      }
      size = clampToInt(source.length / longest);
      break;
    }
  }
  ValueAccess::describe(field, position, SAString(std::string(source.name, source.name_length)), type.type,
                        static_cast<int>(source.type), (source.flags & NOT_NULL_FLAG) != 0, size, precision,
                        scale);
  ValueAccess::setNull(field, type.type);
}

// The most significant byte comes first: bytes 1 and 2 give 258, and no bytes give 0. A BIT(64)
// with its top bit set comes out negative.
std::int64_t bitValue(const char* data, std::size_t length) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  return static_cast<std::int64_t>(value);
}

void setInteger(SAValueRead& value, SADataType_t type, std::int64_t number, bool isUnsigned) {
  if (type == SA_dtNumeric) {  // BIGINT UNSIGNED
    // Room for the longest result, 20 digits or a sign and 19, so to_chars cannot run out of space
    // and its error code is not tested.
    char text[24];
    const auto end = isUnsigned ? std::to_chars(text, text + sizeof text, static_cast<std::uint64_t>(number))
                                : std::to_chars(text, text + sizeof text, number);
    ValueAccess::setBytes(value, SA_dtNumeric, text, static_cast<std::size_t>(end.ptr - text));
    return;
  }
  ValueAccess::setInteger(value, type, number);
}

[[noreturn]] void throwUnreadable(const SAField& field, std::string_view text) {
  // The text is cut to 64 bytes to keep the message short when the value is long.
  throw SAException(SAString("Unexpected value \"" + std::string(text.substr(0, 64)) + "\" in column \"" +
                             field.Name().str() + "\""),
                    CR_UNKNOWN_ERROR);
}

// Expects a zeroed bind and slot and a value that is not NULL; bindParameters() handles NULL
// itself. The slot has to stay in place until the statement has run, because the bind points into
// it.
void bindValue(const SAValue& value, MYSQL_BIND& bind, ParamSlot& slot) {
  const std::string& bytes = ValueAccess::bytes(value);
  switch (value.DataType()) {
    case SA_dtBool:
      slot.tiny = ValueAccess::integer(value) != 0 ? 1 : 0;
      bind.buffer_type = MYSQL_TYPE_TINY;
      bind.buffer = &slot.tiny;
      break;
    case SA_dtShort:
    case SA_dtLong:
    case SA_dtInt64:
      // All integer widths go out as 64-bit, so one slot member serves them and the server
      // converts to the column's type.
      slot.integer = ValueAccess::integer(value);
      bind.buffer_type = MYSQL_TYPE_LONGLONG;
      bind.buffer = &slot.integer;
      break;
    case SA_dtDouble:
      slot.real = ValueAccess::doubleValue(value);
      bind.buffer_type = MYSQL_TYPE_DOUBLE;
      bind.buffer = &slot.real;
      break;
    case SA_dtDateTime: {
      const SADateTime& date = ValueAccess::dateTime(value);
      slot.time.year = static_cast<unsigned>(date.GetYear());
      slot.time.month = static_cast<unsigned>(date.GetMonth());
      slot.time.day = static_cast<unsigned>(date.GetDay());
      slot.time.hour = static_cast<unsigned>(date.GetHour());
      slot.time.minute = static_cast<unsigned>(date.GetMinute());
      slot.time.second = static_cast<unsigned>(date.GetSecond());
      slot.time.second_part = date.Fraction() / 1000;
      slot.time.time_type = MYSQL_TIMESTAMP_DATETIME;
      bind.buffer_type = MYSQL_TYPE_DATETIME;
      bind.buffer = &slot.time;
      break;
    }
    case SA_dtNumeric:
      // Numerics are sent as their digits, which keeps every decimal place; the bytes are attached
      // at the end.
      bind.buffer_type = MYSQL_TYPE_NEWDECIMAL;
      break;
    case SA_dtBytes:
    case SA_dtBLob:
      bind.buffer_type = MYSQL_TYPE_BLOB;
      break;
    default:  // texts
      bind.buffer_type = MYSQL_TYPE_STRING;
      break;
  }
  // The kinds that chose no slot member are sent from the value's own bytes. Nothing is copied, so
  // the value must outlive the execute, and buffer_length carries the size because the bytes may
  // contain zeros.
  if (bind.buffer == nullptr) {
    bind.buffer = const_cast<char*>(bytes.data());
    bind.buffer_length = static_cast<unsigned long>(bytes.size());
  }
}

}  // namespace quillmar::sqlapi::mysql_backend
