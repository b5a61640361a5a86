/*
 * Defines the operators a condition may use, each an SQL template with the set of field types it
 * fits. SqlBuilderOperators builds the list afresh on each call from three type sets, and
 * ValueCount reads the number of values from the template itself.
 */
#include "query_operators.h"

namespace quillmar::querypanel {

// Looks for "@2" first, since a range template names both: "@f between '@1' and '@2'" gives 2, "@f
// = '@1'" gives 1 and "@f is null" gives 0. A list template also gives 1, however many items the
// list has.
int TQueryOperator::ValueCount() const {
  if (SQL.find("@2") != std::string::npos) return 2;
  if (SQL.find("@1") != std::string::npos) return 1;
  return 0;
}

TFieldTypes ScalarTypes() {
  return {ftString, ftSmallint, ftInteger,  ftWord,    ftBoolean,   ftFloat,      ftCurrency, ftBCD,
          ftDate,   ftTime,     ftDateTime, ftAutoInc, ftFixedChar, ftWideString, ftLargeint, ftTimeStamp};
}

// Derived from ScalarTypes, so a type added there also gets the comparison and range operators.
TFieldTypes OrderedTypes() { return ScalarTypes() - TFieldTypes{ftBoolean}; }

TFieldTypes TextTypes() { return {ftString, ftMemo, ftFmtMemo, ftFixedChar, ftWideString}; }

std::vector<TQueryOperator> SqlBuilderOperators() {
  using enum TValueKind;
  const TFieldTypes a = ScalarTypes();
  const TFieldTypes b = OrderedTypes();
  const TFieldTypes c = TextTypes();
  return {
      {"Equal", "is equal to", "@f = '@1'", vkScalar, "", a},
      {"NotEqual", "is not equal to", "@f <> '@1'", vkScalar, "", a},
      {"LessThan", "is less than", "@f < '@1'", vkScalar, "", b},
      {"LessOrEqual", "is less than or equal to", "@f <= '@1'", vkScalar, "", b},
      {"GreaterThan", "is greater than", "@f >'@1'", vkScalar, "", b},
      {"GreaterOrEqual", "is greater than or equal to", "@f >= '@1'", vkScalar, "", b},
      {"IsNull", "is null", "@f is null", vkScalar, "", a + TFieldTypes{ftMemo, ftFmtMemo}},
      {"InList", "is in list", "@f in (@1)", vkList, "", a},
      {"NotInList", "is not in list", "NOT (@f in (@1))", vkList, "", a},
      {"StartsWith", "starts with", "@f like '@1%'", vkScalar, "", c},
      {"NotStartsWith", "does not start with", "not(@f like '@1%')", vkScalar, "", c},
      {"Contains", "contains", "@f like '%@1%'", vkScalar, "", c},
      {"NotContains", "does not contain", "not(@f like '%@1%')", vkScalar, "", c},
      {"Between", "is between", "@f between '@1' and '@2'", vkScalar, "and", b},
      {"NotBetween", "is not between", "NOT (@f between '@1' and '@2')", vkScalar, "and", b},
  };
}

}  // namespace quillmar::querypanel
