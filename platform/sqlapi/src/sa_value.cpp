// SAValueRead / SAValue: typed values and their conversions.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "sqlapi/sqlapi.h"
#include "text/ascii.h"

namespace {

const char* typeName(SADataType_t type) {
  switch (type) {
    case SA_dtBool:
      return "bool";
    case SA_dtShort:
      return "short";
    case SA_dtLong:
      return "long";
    case SA_dtInt64:
      return "int64";
    case SA_dtDouble:
      return "double";
    case SA_dtNumeric:
      return "numeric";
    case SA_dtDateTime:
      return "date/time";
    case SA_dtString:
      return "string";
    case SA_dtBytes:
      return "bytes";
    case SA_dtLongChar:
      return "long text";
    case SA_dtBLob:
      return "blob";
    case SA_dtCLob:
      return "text blob";
    case SA_dtUnknown:
      break;
  }
  return "unknown";
}

// Builds the message for a failed conversion. At most the first 64 bytes of the value are quoted,
// and an empty text leaves the quotes out, so callers without a readable value pass none.
[[noreturn]] void throwConversion(SADataType_t from, const char* to, std::string_view text = {}) {
  std::string message = std::string("Cannot convert ") + typeName(from) + " value";
  if (!text.empty()) {
    message += " \"";
    message += text.substr(0, 64);
    message += '"';
  }
  message += " to ";
  message += to;
  throw SAException(SAString(std::move(message)), -1);
}

bool isIntegerType(SADataType_t type) {
  return type == SA_dtBool || type == SA_dtShort || type == SA_dtLong || type == SA_dtInt64;
}

// The kinds held as text that may spell a number.
bool isNumberText(SADataType_t type) {
  return type == SA_dtNumeric || type == SA_dtString || type == SA_dtLongChar || type == SA_dtCLob;
}

// The whole text as a double ("12", "-3.5", "1e10", "inf"); false when it is
// not a number.
bool parseDouble(std::string_view text, double& value) {
  text = quillmar::ascii::trimmedSpace(text);
  // from_chars takes a minus but no plus sign, so "+5" would fail without this.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both checks are needed: "12abc" parses without error but stops at the a, and "1e999" is read
  // to its end but is out of range.
  return error == std::errc() && end == text.data() + text.size();
}

// The whole text as an integer; decimal text is cut toward zero.
bool parseLong(std::string_view text, long& value) {
  text = quillmar::ascii::trimmedSpace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // The integer parse comes first because a double would round large values: 9007199254740993
  // becomes 9007199254740992. Only text it cannot take whole goes on, so "12.7" gives 12 and "1e3"
  // gives 1000.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return true;
  double number = 0;
  if (!parseDouble(text, number) || !std::isfinite(number)) return false;
  number = std::trunc(number);
  // Casting a double outside the range is undefined. With a 64-bit long the maximum becomes 2^63
  // as a double, one too high, so >= must exclude it; the minimum is exact and stays allowed.
  if (number < static_cast<double>(std::numeric_limits<long>::min()) ||
      number >= static_cast<double>(std::numeric_limits<long>::max()))
    return false;
  value = static_cast<long>(number);
  return true;
}

std::string doubleText(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace

long SAValueRead::asLong() const {
  // Null is tested before the type, so a null of a type that holds no number, such as a blob,
  // gives 0 instead of throwing.
  if (m_null) return 0;
  if (isIntegerType(m_type)) return static_cast<long>(m_integer);
  if (isNumberText(m_type)) {
    long value = 0;
    if (!parseLong(m_bytes, value)) throwConversion(m_type, "long", m_bytes);
    return value;
  }
  if (m_type != SA_dtDouble) throwConversion(m_type, "long");
  // Checked before the cast, which is undefined for NaN, infinity and values outside long. The
  // cast cuts toward zero: -2.9 gives -2.
  if (!std::isfinite(m_double) || m_double <= static_cast<double>(std::numeric_limits<long>::min()) - 1.0 ||
      m_double >= static_cast<double>(std::numeric_limits<long>::max()))
    throwConversion(m_type, "long", doubleText(m_double));
  return static_cast<long>(m_double);
}

double SAValueRead::asDouble() const {
  if (m_null) return 0.0;
  if (isIntegerType(m_type)) return static_cast<double>(m_integer);
  if (m_type == SA_dtDouble) return m_double;
  double value = 0;
  if (!isNumberText(m_type)) throwConversion(m_type, "double");
  if (!parseDouble(m_bytes, value)) throwConversion(m_type, "double", m_bytes);
  return value;
}

bool SAValueRead::asBool() const {
  if (m_null) return false;
  if (isIntegerType(m_type)) return m_integer != 0;
  switch (m_type) {
    case SA_dtDouble:
      return m_double != 0.0;
    case SA_dtNumeric:
    case SA_dtString:
    case SA_dtLongChar:
    case SA_dtCLob: {
      const std::string_view text = quillmar::ascii::trimmedSpace(m_bytes);
      // Words are tried before numbers. Text such as "2.5" falls through to parseDouble and is
      // true, "0.0" is false; "yes", "no" and empty text match neither and throw.
      for (const char* yes : {"1", "t", "true", "y"})
        if (quillmar::ascii::equalsIgnoringCase(text, yes)) return true;
      for (const char* no : {"0", "f", "false", "n"})
        if (quillmar::ascii::equalsIgnoringCase(text, no)) return false;
      double number = 0;
      if (parseDouble(text, number)) return number != 0.0;
      throwConversion(m_type, "bool", m_bytes);
    }
    default:
      throwConversion(m_type, "bool");
  }
}

SAString SAValueRead::asString() const {
  if (m_null) return SAString();
  switch (m_type) {
    case SA_dtBool:
      return SAString(m_integer != 0 ? "1" : "0");
    case SA_dtShort:
    case SA_dtLong:
    case SA_dtInt64: {
      char buffer[32];
      // Cannot fail: a 64-bit integer takes at most 20 characters. No NUL is written, so the
      // length is passed on.
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, m_integer);
      (void)error;
      return SAString(buffer, static_cast<std::size_t>(end - buffer));
    }
    case SA_dtDouble:
      return SAString(doubleText(m_double));
    case SA_dtDateTime:
      return m_date.toString();
    default:
      // Numeric text comes back exactly as stored, and bytes and blobs are copied raw, zero bytes
      // included.
      return SAString(m_bytes);
  }
}

SADateTime SAValueRead::asDateTime() const {
  if (m_null) return SADateTime();
  switch (m_type) {
    case SA_dtDateTime:
      return m_date;
    case SA_dtString:
    case SA_dtLongChar:
    case SA_dtCLob:
      try {
        return SADateTime::parse(m_bytes);
      } catch (const SAException&) {
        throwConversion(m_type, "date/time", m_bytes);
      }
    default:
      throwConversion(m_type, "date/time");
  }
}

SAString SAValueRead::asBLob() const {
  if (m_null) return SAString();
  switch (m_type) {
    case SA_dtBool:
    case SA_dtShort:
    case SA_dtLong:
    case SA_dtInt64:
    case SA_dtDouble:
    case SA_dtDateTime:
      // Scalars become their text, not their memory bytes: the long 12 gives the two bytes "12".
      return asString();
    default:
      return SAString(m_bytes);
  }
}

// Like the other setters, this writes only the member its type uses. The others keep old contents,
// so m_bytes may be stale after setAsLong; readers must choose by m_type.
void SAValue::setAsString(const SAString& text) {
  m_assigned = true;
  m_type = SA_dtString;
  m_null = false;
  m_bytes = text.str();
}

void SAValue::setAsLong(long value) {
  m_assigned = true;
  m_type = SA_dtLong;
  m_null = false;
  m_integer = value;
}

void SAValue::setAsDouble(double value) {
  m_assigned = true;
  m_type = SA_dtDouble;
  m_null = false;
  m_double = value;
}

void SAValue::setAsBool(bool value) {
  m_assigned = true;
  m_type = SA_dtBool;
  m_null = false;
  m_integer = value ? 1 : 0;
}

void SAValue::setAsDateTime(const SADateTime& value) {
  m_assigned = true;
  m_type = SA_dtDateTime;
  m_null = false;
  m_date = value;
}

void SAValue::setAsNull() {
  m_assigned = true;
  // The type stays as it was; m_integer, m_double and m_date keep old values, hidden because the
  // readers test m_null first.
  m_null = true;
  m_bytes.clear();
}

void SAValue::setAsBLob(const SAString& bytes) {
  m_assigned = true;
  m_type = SA_dtBLob;
  m_null = false;
  m_bytes = bytes.str();
}

// When m_details is present it decides and is asked on every call; m_required counts only without
// it.
bool SAField::isFieldRequired() const { return m_details ? m_details->required(m_pos) : m_required; }
