#pragma once

// Builds the SELECT statement of a query definition over the schema model.
//
// Names from the schema (table and field names) are written through the
// name quoting of the settings: as they stand when they are plain
// identifiers, else delimited. Values go into the operators' templates with
// every apostrophe doubled, so a value cannot end the literal it stands in;
// list items of numeric fields must be numbers, others are quoted.
// Templates are filled in one pass, so "@1" or "@f" inside a value stays
// text.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db_structure.h"
#include "query_definition.h"

namespace quillmar::querypanel {

// Building fails with this when the definition lacks something (no table,
// a condition without field, operator or value) or holds a value its field
// cannot take.
class EQueryBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSQLOptions {
  bool SelectDistinct = false;  // SELECT DISTINCT instead of SELECT
};

// Called for each condition once its SQL text is formed; may change the
// text, or throw to fail the build.
using TBuildConditionEvent = std::function<void(const TCondition& condition, std::string& sqlExpr)>;

// The standard (SQL-92) name form: a plain identifier (ASCII letters,
// digits, "_", not starting with a digit) as it stands, anything else in
// double quotes with inner double quotes doubled.
std::string StandardSqlName(std::string_view name);

struct TSqlBuildSettings {
  TSQLOptions Options;
  std::function<std::string(std::string_view)> QuoteName = StandardSqlName;
  TBuildConditionEvent OnBuildCondition;
};

// The value as it goes between the apostrophes of a template.
std::string SqlQuotedText(std::string_view value);

// The SQL text of one condition on a field of the table (no event).
std::string ConditionSQL(const TCondition& condition, const std::string& tableName,
                         const TKDBStructure& schema, const TSqlBuildSettings& settings);

// The statement's lines: "SELECT ...", "FROM ...", and "WHERE ..." when a
// checked condition is left. Throws EQueryBuildError.
std::vector<std::string> BuildQuerySQL(const TQueryDefinition& query, const TKDBStructure& schema,
                                       const TSqlBuildSettings& settings);

// The query of a field's value list: its distinct values, twice (value and
// caption), in order.
std::string ValueListSQL(const std::string& tableName, const std::string& fieldName,
                         const std::function<std::string(std::string_view)>& quoteName = StandardSqlName);

}  // namespace quillmar::querypanel
