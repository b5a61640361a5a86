/*
 * Turns an equality on a date-and-time field into a range by working on the finished condition
 * text. The field must be found in the list and the text must begin with its reference and " =";
 * otherwise the input is returned unchanged. The date part is then cut from the value and
 * nextDayText supplies the day for the upper bound.
 */
#include "date_range_rewrite.h"

#include <algorithm>

#include "sql_builder.h"
#include "text/ascii.h"

namespace quillmar::querypanel {
namespace {

constexpr std::size_t kValueTextLimit = 999;

}  // namespace

std::string RewriteDateEquality(const std::string& sqlExpr, const TCondition& condition,
                                const std::string& tableName, const TDBFieldList& fields,
                                const std::function<std::string(std::string_view)>& sqlName,
                                const TNextDayText& nextDayText) {
  const auto field = std::find_if(fields.begin(), fields.end(), [&condition](const TDBFieldInfo& f) {
    return f.FieldName == condition.FieldName;
  });
  if (field == fields.end() || field->DataType != ftDateTime) return sqlExpr;
  const std::string name = sqlName(field->FieldName);
  // The equality template starts with the field's reference; any other
  // operator, and any later text (the quoted value), leaves the condition
  // as it is.
  const std::string reference = sqlName(tableName) + "." + name;
  const std::string equality = reference + " =";
  if (!sqlExpr.starts_with(equality)) return sqlExpr;

  std::string value(ascii::trimmedBlanksAndControls(sqlExpr.substr(equality.size(), kValueTextLimit)));
  // Keeps what stands before the first blank and drops the quotes: "'d 10:30 AM'" gives "d".
  const std::size_t blank = value.find(' ');
  value = blank == std::string::npos ? std::string() : value.substr(0, blank + 1);
  std::erase(value, '\'');
  const std::string datePart(ascii::trimmedBlanksAndControls(value));

  const std::optional<std::string> nextDay = nextDayText(datePart);
  if (!nextDay) throw EDateRewriteError("\"" + datePart + "\" is not a date");
  const std::string upperBound = "'" + SqlQuotedText(*nextDay + " 12:00 AM") + "'";

  // The lower bound reuses the value exactly as the condition wrote it, time and quotes included.
  return "(" + reference + " >=" + sqlExpr.substr(equality.size()) + " AND " + name + " < " + upperBound +
         ")";
}

}  // namespace quillmar::querypanel
