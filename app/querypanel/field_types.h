#pragma once

// The data types a field of the schema model carries: the ordinals of the
// platform's data-set field types (0 unknown, 1 string, ... 37 FMT BCD), as
// the snippet tool's type categories give them.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace quillmar::querypanel {

enum TFieldType : int {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd
};

inline constexpr int kFieldTypeCount = ftFMTBcd + 1;

// The type name without its "ft" prefix ("String", "DateTime"); "" for a
// value outside the list.
std::string_view FieldTypeName(int type) noexcept;

// A set of field types.
class TFieldTypes {
 public:
  constexpr TFieldTypes() = default;
  constexpr TFieldTypes(std::initializer_list<TFieldType> types) {
    for (TFieldType type : types) m_bits |= std::uint64_t{1} << type;
  }
  constexpr bool Contains(int type) const noexcept {
    return type >= 0 && type < kFieldTypeCount && (m_bits >> type & 1u) != 0;
  }
  constexpr TFieldTypes operator+(TFieldTypes other) const {
    TFieldTypes sum;
    sum.m_bits = m_bits | other.m_bits;
    return sum;
  }
  constexpr TFieldTypes operator-(TFieldTypes other) const {
    TFieldTypes difference;
    difference.m_bits = m_bits & ~other.m_bits;
    return difference;
  }
  constexpr bool operator==(const TFieldTypes&) const = default;

 private:
  std::uint64_t m_bits = 0;
};

// Types whose values are written into SQL as numbers (not quoted).
bool IsNumericType(int type) noexcept;
bool IsBooleanType(int type) noexcept;
// Date, Time, DateTime and TimeStamp.
bool IsDateTimeType(int type) noexcept;

}  // namespace quillmar::querypanel
