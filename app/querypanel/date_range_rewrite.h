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

namespace quillmar::querypanel {

class EDateRewriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a date text and answers the following day as date text, or nothing
// when the text is not a date.
using TNextDayText = std::function<std::optional<std::string>(const std::string& dateText)>;

// The condition text sqlExpr rewritten for the first field of fields (in
// order) whose type is DateTime and whose SQL name, after a ".", occurs in
// it: "F = 'd t'" becomes "(F >= 'd t' AND F < 'd+1 12:00 AM')", with the
// table's prefix kept on the lower bound only. Field names are looked for
// and written in their SQL form (sqlName), so a name that needs quoting is
// found as the condition writes it and cannot break out of the text.
// Unchanged when no field qualifies or the condition is no equality on it.
// Throws EDateRewriteError when the date part cannot be read.
std::string RewriteDateEquality(const std::string& sqlExpr, const TDBFieldList& fields,
                                const std::function<std::string(std::string_view)>& sqlName,
                                const TNextDayText& nextDayText);

}  // namespace quillmar::querypanel
