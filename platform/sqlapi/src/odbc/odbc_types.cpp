/*
 * Holds the mappings between ODBC and the client layer, one for each direction. planColumn turns
 * the SQL type of a result column into a way of reading it and a client type; bindingFor turns one
 * parameter value into arguments for SQLBindParameter. Fixed-size values are copied into the
 * caller's slot and variable-length ones are pointed to where they lie, so slot and value must
 * both stay in place until the statement has run.
 */
#include "odbc_types.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillmar::sqlapi::odbc_backend {

// isUnsigned makes a difference for SQL_BIGINT only.
ColumnPlan planColumn(SQLSMALLINT sqlType, bool isUnsigned) {
  switch (sqlType) {
    case SQL_BIT:
      return {ReadAs::Integer, SA_dtBool};
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return {ReadAs::Integer, SA_dtShort};
    case SQL_INTEGER:
      return {ReadAs::Integer, SA_dtLong};
    case SQL_BIGINT:
      // An unsigned 64-bit value may not fit a signed one; it is kept exact as
      // decimal text.
      if (isUnsigned) return {ReadAs::UnsignedText, SA_dtNumeric};
      return {ReadAs::Integer, SA_dtInt64};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return {ReadAs::Double, SA_dtDouble};
    // Text keeps decimal digits that a double could not hold exactly.
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return {ReadAs::Text, SA_dtNumeric};
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    // These are the ODBC 2 type codes, which some drivers still report; they are treated like
    // their newer forms.
    case SQL_DATE:
    case SQL_TIMESTAMP:
      return {ReadAs::Timestamp, SA_dtDateTime};
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return {ReadAs::Time, SA_dtDateTime};
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      return {ReadAs::Text, SA_dtString};
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return {ReadAs::Text, SA_dtLongChar};
    case SQL_BINARY:
    case SQL_VARBINARY:
      return {ReadAs::Binary, SA_dtBytes};
    case SQL_LONGVARBINARY:
      return {ReadAs::Binary, SA_dtBLob};
    default:
      // GUIDs, intervals and driver-specific types: their text form.
      return {ReadAs::Text, SA_dtString};
  }
}

ParameterBinding bindingFor(const SAValue& value, ParameterSlot& slot) {
  // A NULL is bound with the C and SQL types of its kind, from an empty
  // slot; the indicator alone says NULL.
  ParameterBinding binding;
  const bool isNull = value.isNull();
  static const std::string kNoBytes;
  switch (value.DataType()) {
    case SA_dtBool:
      slot.bit = !isNull && ValueAccess::integer(value) != 0 ? 1 : 0;
      binding.cType = SQL_C_BIT;
      binding.sqlType = SQL_BIT;
      binding.data = &slot.bit;
      break;
    case SA_dtShort:
    case SA_dtLong:
    case SA_dtInt64: {
      const std::int64_t integer = isNull ? 0 : ValueAccess::integer(value);
      // The value decides, not its declared type: 2147483647 goes as SQL_INTEGER, 2147483648 as
      // SQL_BIGINT. A NULL counts as 0 here and so is bound as SQL_INTEGER.
      if (integer >= std::numeric_limits<SQLINTEGER>::min() &&
          integer <= std::numeric_limits<SQLINTEGER>::max()) {
        slot.integer32 = static_cast<SQLINTEGER>(integer);
        binding.cType = SQL_C_SLONG;
        binding.sqlType = SQL_INTEGER;
        binding.columnSize = 10;
        binding.data = &slot.integer32;
      } else {
        slot.integer = static_cast<SQLBIGINT>(integer);
        binding.cType = SQL_C_SBIGINT;
        binding.sqlType = SQL_BIGINT;
        binding.columnSize = 19;
        binding.data = &slot.integer;
      }
      break;
    }
    case SA_dtDouble:
      slot.number = isNull ? 0.0 : ValueAccess::doubleValue(value);
      binding.cType = SQL_C_DOUBLE;
      binding.sqlType = SQL_DOUBLE;
      binding.columnSize = 15;
      binding.data = &slot.number;
      break;
    case SA_dtDateTime: {
      if (!isNull) {
        const SADateTime& date = ValueAccess::dateTime(value);
        slot.timestamp.year = static_cast<SQLSMALLINT>(date.GetYear());
        slot.timestamp.month = static_cast<SQLUSMALLINT>(date.GetMonth());
        slot.timestamp.day = static_cast<SQLUSMALLINT>(date.GetDay());
        slot.timestamp.hour = static_cast<SQLUSMALLINT>(date.GetHour());
        slot.timestamp.minute = static_cast<SQLUSMALLINT>(date.GetMinute());
        slot.timestamp.second = static_cast<SQLUSMALLINT>(date.GetSecond());
        // Microseconds are what the usual servers keep.
        slot.timestamp.fraction = date.Fraction() / 1000 * 1000;
      }
      binding.cType = SQL_C_TYPE_TIMESTAMP;
      binding.sqlType = SQL_TYPE_TIMESTAMP;
      // A fraction of 123456789 ns was cut to 123456000 above and gets size 26: 19 characters for
      // the date and time, a dot and six digits. A fraction below 1000 ns became 0 and gets size
      // 19 without decimals, as does a NULL.
      binding.columnSize = slot.timestamp.fraction != 0 ? 26 : 19;
      binding.decimalDigits = slot.timestamp.fraction != 0 ? 6 : 0;
      binding.data = &slot.timestamp;
      break;
    }
    default: {
      // Bytes, and texts and numeric texts as UTF-8 char data, bound in
      // place.
      const bool binary = value.DataType() == SA_dtBytes || value.DataType() == SA_dtBLob;
      // For a NULL the value's bytes are not asked for; the static empty string gives the
      // reference something lasting to refer to.
      const std::string& bytes = isNull ? kNoBytes : ValueAccess::bytes(value);
      slot.indicator = static_cast<SQLLEN>(bytes.size());
      binding.cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
      binding.sqlType = binary ? SQL_VARBINARY : SQL_VARCHAR;
      // An empty value keeps its indicator of 0 bytes but is declared with size 1, since ODBC
      // drivers commonly reject a column size of 0.
      binding.columnSize = std::max<SQLULEN>(bytes.size(), 1);
      binding.data = isNull ? nullptr : const_cast<char*>(bytes.data());
      binding.bufferLength = static_cast<SQLLEN>(bytes.size());
      break;
    }
  }
  // This must follow the switch, where the default case sets the indicator to the byte count; left
  // at 0, a NULL text would be sent as an empty one.
  if (isNull) slot.indicator = SQL_NULL_DATA;
  return binding;
}

}  // namespace quillmar::sqlapi::odbc_backend
