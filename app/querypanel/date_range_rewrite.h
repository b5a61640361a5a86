#pragma once

// The SQL builder's rewrite of an equality on a date-and-time field into a
// one-day range: the field is at least the given moment and less than
// midnight of the following day.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "db_structure.h"
#include "query_definition.h"

namespace quillmar::querypanel {

class EDateRewriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a date text and answers the following day as date text, or nothing
// when the text is not a date.
using TNextDayText = std::function<std::optional<std::string>(const std::string& dateText)>;

// The condition text sqlExpr of condition, a condition on a field of table
// tableName, rewritten when that field is a DateTime field of fields and the
// condition is an equality on it (its text begins with the field's
// reference and " ="): "T.F = 'd t'" becomes "(T.F >= 'd t' AND F <
// 'd+1 12:00 AM')", with the table's prefix kept on the lower bound only.
// Names are looked for and written in their SQL form (sqlName), as the
// condition writes them; the value's text is never searched for them, so a
// value that spells a date condition stays as it is. Unchanged when the
// field is of another type or the condition is no equality.
// Throws EDateRewriteError when the date part cannot be read.
std::string RewriteDateEquality(const std::string& sqlExpr, const TCondition& condition,
                                const std::string& tableName, const TDBFieldList& fields,
                                const std::function<std::string(std::string_view)>& sqlName,
                                const TNextDayText& nextDayText);

}  // namespace quillmar::querypanel
