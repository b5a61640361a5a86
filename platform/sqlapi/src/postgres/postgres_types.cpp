/*
 * Translates between PostgreSQL's representations and the client layer's. For results, describeOid
 * picks a ColumnKind and client type from the OID, describeModifier extracts the declared size,
 * and readValue uses that kind to parse the server's text into a field. For parameters,
 * ParameterSet::assign builds the parallel arrays that PQexecParams takes. SQLSTATEs are packed
 * into the integer codes carried by the exceptions thrown here.
 */
#include "postgres_types.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "text/ascii.h"

namespace quillmar::sqlapi::postgres_backend {

// The first character lands in the lowest six bits. "08001" gives 8 << 6 plus 1 << 24, which is
// 16777728. Letters continue after the digits with a gap, 'A' being 17, and five characters fill
// 30 bits, so the code is never negative.
int packSqlState(const char* state) {
  if (!state || std::strlen(state) != 5) return 0;
  int code = 0;
  for (int i = 0; i < 5; ++i) code += ((state[i] - '0') & 0x3F) << (6 * i);
  return code;
}

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be local to this file.
const int kConnectFailedCode = packSqlState("08001");
const int kConnectionLostCode = packSqlState("08006");
const int kInternalErrorCode = packSqlState("XX000");
const int kFailedTransactionCode = packSqlState("25P02");
const int kUntranslatableCode = packSqlState("22021");

ColumnDescription describeOid(Oid type) {
  switch (type) {
    case kBoolOid:
      return {ColumnKind::Bool, SA_dtBool};
    case kInt2Oid:
      return {ColumnKind::Integer, SA_dtShort};
    case kInt4Oid:
      return {ColumnKind::Integer, SA_dtLong};
    case kInt8Oid:
    // An oid is unsigned and reaches 4294967295, which does not fit a signed 32-bit integer.
    case kOidOid:
      return {ColumnKind::Integer, SA_dtInt64};
    case kFloat4Oid:
    case kFloat8Oid:
      return {ColumnKind::Double, SA_dtDouble};
    case kNumericOid:
      return {ColumnKind::Numeric, SA_dtNumeric};
    case kDateOid:
    case kTimeOid:
    case kTimestampOid:
    case kTimestampTzOid:
    case kTimeTzOid:
      return {ColumnKind::DateTime, SA_dtDateTime};
    case kByteaOid:
      return {ColumnKind::Bytea, SA_dtBLob};
    case kTextOid:
    case kVarcharOid:
    case kBpcharOid:
    case kNameOid:
    case kCharOid:
      return {ColumnKind::Text, SA_dtString};
    default:
      return {ColumnKind::Text, SA_dtString};  // any other type in its text form
  }
}

// The modifier is -1 when the type was declared without one. size, precision and scale come in
// with the caller's defaults and are left alone unless a case below sets them.
void describeModifier(Oid type, int modifier, int& size, int& precision, int& scale) {
  switch (type) {
    case kVarcharOid:
    case kBpcharOid:
      // varchar(20) arrives as modifier 24 and gives size 20; without a declared length the size
      // is 0.
      size = modifier >= kTypmodHeader ? modifier - kTypmodHeader : 0;
      break;
    case kNumericOid:
      if (modifier >= kTypmodHeader) {
        // numeric(10,2) arrives as 655366: less the header that is 10 << 16 | 2, so precision is
        // 10 and scale 2.
        const int packed = modifier - kTypmodHeader;
        precision = (packed >> 16) & 0xFFFF;
        // The scale is an 11-bit signed number, and the XOR and subtraction extend its sign: 2
        // stays 2, while 2045 becomes 1021 - 1024 = -3.
        scale = ((packed & 0x7FF) ^ 1024) - 1024;
        size = precision;
      }
      break;
    default:
      break;
  }
}

// The text must not be an SQL NULL, which fetchNext handles beforehand. The field's type must
// already be set, since it is read here and passed on to the setters.
void readValue(SAField& field, ColumnKind kind, const char* text, int length) {
  const SADataType_t type = field.FieldType();
  switch (kind) {
    case ColumnKind::Bool:
      ValueAccess::setInteger(field, type, text[0] == 't' ? 1 : 0);
      return;
    case ColumnKind::Integer: {
      std::int64_t number = 0;
      const auto [end, error] = std::from_chars(text, text + length, number);
      // The parse must consume the whole text, so "12a" is refused instead of being read as 12.
      if (error != std::errc() || end != text + length)
        throw SAException(SAString("Cannot read integer value \"" + std::string(text, length) + "\""),
                          kInternalErrorCode);
      ValueAccess::setInteger(field, type, number);
      return;
    }
    case ColumnKind::Double: {
      double number = 0;
      const auto [end, error] = std::from_chars(text, text + length, number);
      // Text that is not fully read as a number is still accepted if it is one of the server's
      // words for a non-finite value.
      if (error != std::errc() || end != text + length) {
        const std::string_view word(text, static_cast<std::size_t>(length));
        if (word == "NaN") number = std::numeric_limits<double>::quiet_NaN();
        else if (word == "Infinity") number = std::numeric_limits<double>::infinity();
        else if (word == "-Infinity") number = -std::numeric_limits<double>::infinity();
        else
          throw SAException(SAString("Cannot read floating-point value \"" + std::string(word) + "\""),
                            kInternalErrorCode);
      }
      ValueAccess::setDouble(field, number);
      return;
    }
    case ColumnKind::DateTime:
      ValueAccess::setDateTime(field,
                               SADateTime::parse(std::string_view(text, static_cast<std::size_t>(length))));
      return;
    case ColumnKind::Bytea: {
      if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        // Start with an empty value of the right type, then decode straight into the field's own
        // buffer without a temporary copy.
        ValueAccess::setBytes(field, type, "", 0);
        std::string& bytes = ValueAccess::bytes(field);
        // Two hex digits make one byte after the "\x" prefix: "\x4142" has length 6, so count is 2
        // and the bytes are "AB".
        const std::size_t count = static_cast<std::size_t>(length - 2) / 2;
        bytes.resize(count);
        const char* hex = text + 2;
        for (std::size_t k = 0; k < count; ++k) {
          const int high = ascii::hexValue(hex[2 * k]);
          const int low = ascii::hexValue(hex[2 * k + 1]);
          if (high < 0 || low < 0) throw SAException(SAString("Cannot read bytea value"), kInternalErrorCode);
          bytes[k] = static_cast<char>((high << 4) | low);
        }
      } else {
        // The older escape format (bytea_output = escape).
        std::size_t count = 0;
        unsigned char* decoded = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &count);
        if (!decoded) throw SAException(SAString("Cannot read bytea value"), kInternalErrorCode);
        ValueAccess::setBytes(field, type, reinterpret_cast<const char*>(decoded), count);
        // libpq allocated this buffer, so it has to be released with libpq's own function.
        PQfreemem(decoded);
      }
      return;
    }
    // Numerics keep the server's digits as text, so no precision is lost through a double.
    case ColumnKind::Numeric:
    case ColumnKind::Text:
      ValueAccess::setBytes(field, type, text, static_cast<std::size_t>(length));
      return;
  }
}

void ParameterSet::assign(const std::vector<const SAValue*>& parameters) {
  const std::size_t count = parameters.size();
  // All texts are created up front and the vector must not grow in the loop: values holds c_str()
  // pointers into its strings, which a reallocation could invalidate.
  texts.assign(count, std::string());
  values.assign(count, nullptr);
  lengths.assign(count, 0);
  formats.assign(count, 0);
  types.assign(count, 0);  // 0: the server infers the type from the statement
  for (std::size_t i = 0; i < count; ++i) {
    const SAValue& value = *parameters[i];
    // The null pointer left in values[i] is what libpq sends as SQL NULL.
    if (value.isNull()) continue;
    std::string& text = texts[i];
    switch (value.DataType()) {
      case SA_dtBool:
        // "1"/"0" are valid input for both boolean and integer columns.
        text.assign(1, ValueAccess::integer(value) != 0 ? '1' : '0');
        break;
      case SA_dtShort:
      case SA_dtLong:
      case SA_dtInt64:
        text = std::to_string(ValueAccess::integer(value));
        break;
      case SA_dtDouble: {
        const double number = ValueAccess::doubleValue(value);
        if (std::isnan(number)) text = "NaN";
        else if (std::isinf(number)) text = number > 0 ? "Infinity" : "-Infinity";
        else text = value.asString().str();
        break;
      }
      case SA_dtDateTime:
        text = ValueAccess::dateTime(value).toString().str();
        break;
      case SA_dtBLob:
      case SA_dtBytes: {
        const std::string& bytes = ValueAccess::bytes(value);
        // The bytes are not copied into texts, so the caller's value must stay alive and unchanged
        // until PQexecParams returns. An empty one still has a non-null pointer and is sent as
        // zero bytes, not as NULL.
        values[i] = bytes.data();
        lengths[i] = static_cast<int>(bytes.size());
        // Format 1 is binary, where libpq relies on the length, so embedded NUL bytes are kept.
        formats[i] = 1;
        types[i] = kByteaOid;
        continue;
      }
      default:
        text = ValueAccess::bytes(value);
        // A text parameter ends at its first NUL for libpq; refuse rather
        // than store a shortened text.
        if (text.find('\0') != std::string::npos)
          throw SAException(SAString("Parameter " + std::to_string(i + 1) +
                                     " holds a NUL character, which a PostgreSQL text cannot"),
                            kUntranslatableCode);
        break;
    }
    values[i] = text.c_str();
    // libpq ignores the length of a text-format parameter and reads up to the terminating NUL,
    // which is why the check above is needed.
    lengths[i] = static_cast<int>(text.size());
  }
}

}  // namespace quillmar::sqlapi::postgres_backend
