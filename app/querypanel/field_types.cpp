/*
 * Gives the name of a field type and sorts types into numeric, Boolean and date groups by testing
 * membership in sets fixed at compile time.
 */
#include "field_types.h"

#include <array>

namespace quillmar::querypanel {

std::string_view FieldTypeName(int type) noexcept {
  // The names stand in the order of TFieldType, because the ordinal is the index: 11 gives
  // "DateTime". A new type needs its name at the same position.
  static constexpr std::array<std::string_view, kFieldTypeCount> kNames{
      "Unknown",     "String",    "Smallint",  "Integer",    "Word",     "Boolean",    "Float",
      "Currency",    "BCD",       "Date",      "Time",       "DateTime", "Bytes",      "VarBytes",
      "AutoInc",     "Blob",      "Memo",      "Graphic",    "FmtMemo",  "ParadoxOle", "DBaseOle",
      "TypedBinary", "Cursor",    "FixedChar", "WideString", "Largeint", "ADT",        "Array",
      "Reference",   "DataSet",   "OraBlob",   "OraClob",    "Variant",  "Interface",  "IDispatch",
      "Guid",        "TimeStamp", "FMTBcd"};
  if (type < 0 || type >= kFieldTypeCount) return {};
  return kNames[static_cast<std::size_t>(type)];
}

bool IsNumericType(int type) noexcept {
  static constexpr TFieldTypes kNumeric{ftSmallint, ftInteger, ftWord,     ftFloat, ftCurrency,
                                        ftBCD,      ftAutoInc, ftLargeint, ftFMTBcd};
  // Contains answers false for an ordinal outside the list, so no range check is needed here.
  return kNumeric.Contains(type);
}

bool IsBooleanType(int type) noexcept { return type == ftBoolean; }

bool IsDateTimeType(int type) noexcept {
  static constexpr TFieldTypes kDates{ftDate, ftTime, ftDateTime, ftTimeStamp};
  return kDates.Contains(type);
}

}  // namespace quillmar::querypanel
