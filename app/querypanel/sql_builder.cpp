/*
 * Turns a query definition into SELECT, FROM and WHERE lines, checking fields and operators
 * against the schema as it goes. BuildQuerySQL settles the table, writes the select list and hands
 * the root group to groupSQL, which calls nodeSQL for its items; nodeSQL goes back to groupSQL for
 * nested groups and to ConditionSQL for single conditions. An empty text means that a node
 * contributes nothing, and groupSQL drops it. A failed check throws EQueryBuildError, so no
 * partial statement is returned.
 */
#include "sql_builder.h"

#include "text/ascii.h"

namespace quillmar::querypanel {
namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool isPlainIdentifier(std::string_view name) {
  if (name.empty() || isAsciiDigit(name.front())) return false;
  for (char c : name) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

// A decimal number: optional sign, digits with an optional fraction, an
// optional exponent.
bool isNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isAsciiDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-"
  // fail.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < text.size() && isAsciiDigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  // The whole text has to be used up: "12abc" stops at i = 2 of 5 and fails. listText writes
  // numeric items without quotes, so this check is what keeps other SQL text out of the list.
  return i == text.size();
}

std::string fieldReference(const std::string& table, const std::string& field,
                           const TSqlBuildSettings& settings) {
  return settings.QuoteName(table) + "." + settings.QuoteName(field);
}

// The items of a list value, each as an SQL literal of the field's type.
std::string listText(const TCondition& condition, const TDBFieldInfo& field) {
  std::string text;
  for (const std::string& raw : condition.Values) {
    const std::string item(ascii::trimmedSpace(raw));
    // Blank items are skipped, so "3", "" and "4" give 3, 4. When none is left, the empty result
    // makes ConditionSQL report a condition without values.
    if (item.empty()) continue;
    if (!text.empty()) text += ", ";
    if (IsNumericType(field.DataType)) {
      if (!isNumber(item)) {
        throw EQueryBuildError("The value \"" + item + "\" of field " + field.FieldName + " is not a number");
      }
      text += item;
    } else {
      text += "'" + SqlQuotedText(item) + "'";
    }
  }
  return text;
}

std::string groupSQL(const TConditionNode& group, const std::string& table, const TKDBStructure& schema,
                     const TSqlBuildSettings& settings, bool outermost);

// The node's SQL text, empty when it contributes nothing (unchecked, or a
// group without checked conditions: empty brackets are not written).
std::string nodeSQL(const TConditionNode& node, const std::string& table, const TKDBStructure& schema,
                    const TSqlBuildSettings& settings) {
  if (!node.Enabled) return {};
  if (node.IsGroup) return groupSQL(node, table, schema, settings, false);
  std::string expr = ConditionSQL(node.Condition, table, schema, settings);
  // The handler gets the finished text and can replace it. Leaving it empty drops the condition,
  // since groupSQL skips empty texts.
  if (settings.OnBuildCondition) settings.OnBuildCondition(node.Condition, expr);
  return expr;
}

std::string groupSQL(const TConditionNode& group, const std::string& table, const TKDBStructure& schema,
                     const TSqlBuildSettings& settings, bool outermost) {
  // Texts are collected before they are joined, so brackets and linking words depend on what is
  // really left: an fltAny group of three with two unchecked items is written as its single
  // condition.
  std::vector<std::string> parts;
  for (const TConditionNode& item : group.Items) {
    std::string text = nodeSQL(item, table, schema, settings);
    if (!text.empty()) parts.push_back(std::move(text));
  }
  if (parts.empty()) return {};
  const bool any = group.Link == TLinkType::fltAny || group.Link == TLinkType::fltNone;
  const bool negated = group.Link == TLinkType::fltNone || group.Link == TLinkType::fltNotAll;
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += any ? " OR " : " AND ";
    joined += part;
  }
  if (negated) return "NOT (" + joined + ")";
  // Brackets hold a nested group together, as AND binds tighter than OR: a AND (b OR c). The
  // outermost group stands alone after WHERE and a single part has nothing to join, so both go
  // without.
  if (parts.size() == 1 || outermost) return joined;
  return "(" + joined + ")";
}

}  // namespace

std::string StandardSqlName(std::string_view name) {
  if (isPlainIdentifier(name)) return std::string(name);
  std::string text = "\"";
  for (char c : name) {
    if (c == '"') text += '"';
    text += c;
  }
  return text + "\"";
}

// O'Neil becomes O''Neil; the enclosing apostrophes come from the template or from listText.
std::string SqlQuotedText(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (char c : value) {
    if (c == '\'') text += '\'';
    text += c;
  }
  return text;
}

std::string ConditionSQL(const TCondition& condition, const std::string& tableName,
                         const TKDBStructure& schema, const TSqlBuildSettings& settings) {
  if (condition.FieldName.empty()) throw EQueryBuildError("A condition has no field");
  const TDBFieldInfo* field = schema.FindField(tableName, condition.FieldName);
  if (field == nullptr) {
    throw EQueryBuildError("Field " + condition.FieldName + " is not a field of table " + tableName);
  }
  if (condition.OperatorName.empty())
    throw EQueryBuildError("The condition on " + field->FieldName + " has no operator");
  const TQueryOperator* op = schema.FindOperator(condition.OperatorName);
  if (op == nullptr) throw EQueryBuildError("Unknown operator " + condition.OperatorName);
  if (!op->AppliesTo.Contains(field->DataType)) {
    throw EQueryBuildError("The operator \"" + op->Caption + "\" does not apply to field " +
                           field->FieldName);
  }
  std::string listValue;
  if (op->ValueKind == TValueKind::vkList) {
    listValue = listText(condition, *field);
    if (listValue.empty()) throw EQueryBuildError("The condition on " + field->FieldName + " has no values");
  } else {
    // Each value the template names must be present and not empty, because the substitution below
    // indexes Values without a further check. An operator that takes no value, such as IsNull,
    // passes straight through.
    for (int i = 0; i < op->ValueCount(); ++i) {
      if (static_cast<std::size_t>(i) >= condition.Values.size() || condition.Values[i].empty()) {
        throw EQueryBuildError("The condition on " + field->FieldName + " lacks a value");
      }
    }
  }
  // One pass over the template: what is put in is never read again.
  const std::string& sql = op->SQL;
  std::string text;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] == '@' && i + 1 < sql.size()) {
      const char next = sql[i + 1];
      if (next == 'f') {
        text += fieldReference(tableName, field->FieldName, settings);
        ++i;
        continue;
      }
      if (next == '1' || next == '2') {
        if (op->ValueKind == TValueKind::vkList) {
          text += listValue;
        } else {
          // '1' maps to index 0 and '2' to index 1: the values 1 and 9 turn "@f between '@1' and
          // '@2'" into T.F between '1' and '9'.
          text += SqlQuotedText(condition.Values[static_cast<std::size_t>(next - '1')]);
        }
        ++i;
        continue;
      }
    }
    // An "@" that starts no known placeholder is copied as it stands.
    text += sql[i];
  }
  return text;
}

std::vector<std::string> BuildQuerySQL(const TQueryDefinition& query, const TKDBStructure& schema,
                                       const TSqlBuildSettings& settings) {
  // Stays null when the named table is not found or the schema has no tables; both end in the same
  // error.
  const TDBTable* table = nullptr;
  if (query.TableName.empty()) {
    if (!schema.Tables().empty()) table = &schema.Tables().front();
  } else {
    table = schema.FindTable(query.TableName);
  }
  if (table == nullptr) throw EQueryBuildError("The query has no table");
  std::string select = settings.Options.SelectDistinct ? "SELECT DISTINCT " : "SELECT ";
  if (query.ResultFields.empty()) {
    select += "*";
  } else {
    bool first = true;
    for (const std::string& name : query.ResultFields) {
      if (schema.FindField(table->Name, name) == nullptr) {
        throw EQueryBuildError("Field " + name + " is not a field of table " + table->Name);
      }
      if (!first) select += ", ";
      first = false;
      select += fieldReference(table->Name, name, settings);
    }
  }
  std::vector<std::string> lines{select, "FROM " + settings.QuoteName(table->Name)};
  const std::string where = groupSQL(query.Root, table->Name, schema, settings, true);
  if (!where.empty()) lines.push_back("WHERE " + where);
  return lines;
}

// For table T and field F this gives SELECT DISTINCT F, F FROM T ORDER BY F. Naming the field
// twice supplies the two columns that ReadValueList insists on.
std::string ValueListSQL(const std::string& tableName, const std::string& fieldName,
                         const std::function<std::string(std::string_view)>& quoteName) {
  const std::string field = quoteName(fieldName);
  return "SELECT DISTINCT " + field + ", " + field + " FROM " + quoteName(tableName) + " ORDER BY " + field;
}

}  // namespace quillmar::querypanel
