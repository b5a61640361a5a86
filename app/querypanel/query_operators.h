#pragma once

// The operators a condition can use. Each has an SQL template in which "@f"
// stands for the field and "@1", "@2" for the values as the panel writes
// them, and the set of field types it applies to.

#include <string>
#include <vector>

#include "field_types.h"

namespace quillmar::querypanel {

enum class TValueKind {
  vkScalar,  // one value per "@n" of the template
  vkList     // "@1" stands for a comma-separated list of values
};

struct TQueryOperator {
  std::string Name;     // "Equal"
  std::string Caption;  // "is equal to"
  std::string SQL;      // "@f = '@1'"
  TValueKind ValueKind = TValueKind::vkScalar;
  // The word shown between two values ("and" for a range); empty for one.
  std::string ValuesSeparator;
  TFieldTypes AppliesTo;

  // How many values the template takes: 2 when it names "@2", 1 when it
  // names "@1", else 0.
  int ValueCount() const;
};

// The type sets of the SQL builder's operators.
// A: the scalar types, B: A without Boolean, C: the text types.
TFieldTypes ScalarTypes();
TFieldTypes OrderedTypes();
TFieldTypes TextTypes();

// The SQL builder's fifteen operators, in the order it offers them.
std::vector<TQueryOperator> SqlBuilderOperators();

}  // namespace quillmar::querypanel
