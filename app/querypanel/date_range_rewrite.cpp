#include "date_range_rewrite.h"

#include <algorithm>

#include "sql_builder.h"
#include "text/ascii.h"

namespace quillmar::querypanel {
namespace {

constexpr std::size_t kValueTextLimit = 999;

}  // namespace

std::string RewriteDateEquality(const std::string& sqlExpr, const TDBFieldList& fields,
                                const std::function<std::string(std::string_view)>& sqlName,
                                const TNextDayText& nextDayText) {
  const TDBFieldInfo* dateField = nullptr;
  std::string name;
  for (const TDBFieldInfo& field : fields) {
    if (field.DataType != ftDateTime) continue;
    const std::string candidate = sqlName(field.FieldName);
    if (sqlExpr.find("." + candidate) != std::string::npos) {
      dateField = &field;
      name = candidate;
      break;
    }
  }
  if (dateField == nullptr) return sqlExpr;
  const std::string equality = name + " =";
  const std::size_t at = sqlExpr.find(equality);
  if (at == std::string::npos) return sqlExpr;

  std::string value(ascii::trimmedBlanksAndControls(sqlExpr.substr(at + equality.size(), kValueTextLimit)));
  const std::size_t blank = value.find(' ');
  value = blank == std::string::npos ? std::string() : value.substr(0, blank + 1);
  std::erase(value, '\'');
  const std::string datePart(ascii::trimmedBlanksAndControls(value));

  const std::optional<std::string> nextDay = nextDayText(datePart);
  if (!nextDay) throw EDateRewriteError("\"" + datePart + "\" is not a date");
  const std::string upperBound = "'" + SqlQuotedText(*nextDay + " 12:00 AM") + "'";

  std::string text = "(" + sqlExpr + " AND " + name + " < " + upperBound;
  const std::size_t first = text.find(equality);
  text.replace(first, equality.size(), name + " >=");
  return text + ")";
}

}  // namespace quillmar::querypanel
