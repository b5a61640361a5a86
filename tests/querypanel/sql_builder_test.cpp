// SQL building of the query panel: every operator on every field type, the
// four group links, the failures on missing information, and names and
// values that try to break out of the statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "querypanel/sql_builder.h"

namespace quillmar::querypanel {
namespace {

// A schema of one table "Orders" with one field per field type, named after
// the type ("String", "Integer", ...).
TKDBStructure typedSchema(const std::string& tableName = "Orders") {
  TKDBInfo source;
  // The handler refers to tableName instead of copying it, which holds because Rebuild calls it
  // before this function returns.
  source.OnTablesRequest = [&](TKDBInfo&, std::vector<std::string>& tables) { tables.push_back(tableName); };
  source.OnFieldsRequest = [](TKDBInfo&, const std::string&, TDBFieldList& fields) {
    // Running over the type numbers up to kFieldTypeCount gives each type a field, so a type added
    // to the range is covered without a change here. Tests get from a type to its field through
    // the same FieldTypeName.
    for (int type = 0; type < kFieldTypeCount; ++type)
      fields.push_back({std::string(FieldTypeName(type)), 10, type});
  };
  TKDBStructure schema;
  // Rebuild fills tables and fields from the source; the operators don't come from there and have
  // to be set separately, or no condition could be built.
  schema.Operators = SqlBuilderOperators();
  schema.Rebuild(source);
  return schema;
}

TConditionNode when(std::string field, std::string op, std::vector<std::string> values = {}) {
  return TConditionNode::MakeCondition(TCondition{std::move(field), std::move(op), std::move(values)});
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets a line break too, so the expected texts end with one.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string whereOf(const TConditionNode& root, const TSqlBuildSettings& settings = {}) {
  TQueryDefinition query;
  query.Root = root;
  const std::vector<std::string> lines = BuildQuerySQL(query, typedSchema(), settings);
  // The lines are SELECT, FROM and then WHERE, which is left out when no condition remains. An
  // empty string therefore means that there is no WHERE line, and the index is checked before it
  // is used.
  return lines.size() > 2 ? lines[2] : std::string();
}

struct OperatorCase {
  const char* name;
  const char* caption;
  TValueKind kind;
  const char* separator;
  const char* sqlOnString;  // with the values "x" and "y"
  // Types the operator accepts beyond its base set, such as the two memo types for IsNull.
  std::vector<TFieldType> extraTypes;
  std::vector<TFieldType> missingTypes;  // relative to the scalar set
  // Chooses the base set: kText when true, kScalar when false. The missing types are looked at
  // only for the scalar set.
  bool textOnly;
};

// The memo types and ftBlob are absent, so an operator based on this set must refuse them unless
// they are among its extra types.
const std::vector<TFieldType> kScalar{
    ftString, ftSmallint, ftInteger,  ftWord,    ftBoolean,   ftFloat,      ftCurrency, ftBCD,
    ftDate,   ftTime,     ftDateTime, ftAutoInc, ftFixedChar, ftWideString, ftLargeint, ftTimeStamp};
const std::vector<TFieldType> kText{ftString, ftMemo, ftFmtMemo, ftFixedChar, ftWideString};

// The order counts, because the rows are compared with SqlBuilderOperators by index. The SQL texts
// are compared to the letter, including the missing blank after ">" in GreaterThan. Operators that
// need an order of values leave out ftBoolean.
const std::vector<OperatorCase> kOperators{
    {"Equal", "is equal to", TValueKind::vkScalar, "", "Orders.String = 'x'", {}, {}, false},
    {"NotEqual", "is not equal to", TValueKind::vkScalar, "", "Orders.String <> 'x'", {}, {}, false},
    {"LessThan", "is less than", TValueKind::vkScalar, "", "Orders.String < 'x'", {}, {ftBoolean}, false},
    {"LessOrEqual",
     "is less than or equal to",
     TValueKind::vkScalar,
     "",
     "Orders.String <= 'x'",
     {},
     {ftBoolean},
     false},
    {"GreaterThan",
     "is greater than",
     TValueKind::vkScalar,
     "",
     "Orders.String >'x'",
     {},
     {ftBoolean},
     false},
    {"GreaterOrEqual",
     "is greater than or equal to",
     TValueKind::vkScalar,
     "",
     "Orders.String >= 'x'",
     {},
     {ftBoolean},
     false},
    {"IsNull", "is null", TValueKind::vkScalar, "", "Orders.String is null", {ftMemo, ftFmtMemo}, {}, false},
    {"InList", "is in list", TValueKind::vkList, "", "Orders.String in ('x', 'y')", {}, {}, false},
    {"NotInList",
     "is not in list",
     TValueKind::vkList,
     "",
     "NOT (Orders.String in ('x', 'y'))",
     {},
     {},
     false},
    {"StartsWith", "starts with", TValueKind::vkScalar, "", "Orders.String like 'x%'", {}, {}, true},
    {"NotStartsWith",
     "does not start with",
     TValueKind::vkScalar,
     "",
     "not(Orders.String like 'x%')",
     {},
     {},
     true},
    {"Contains", "contains", TValueKind::vkScalar, "", "Orders.String like '%x%'", {}, {}, true},
    {"NotContains",
     "does not contain",
     TValueKind::vkScalar,
     "",
     "not(Orders.String like '%x%')",
     {},
     {},
     true},
    {"Between",
     "is between",
     TValueKind::vkScalar,
     "and",
     "Orders.String between 'x' and 'y'",
     {},
     {ftBoolean},
     false},
    {"NotBetween",
     "is not between",
     TValueKind::vkScalar,
     "and",
     "NOT (Orders.String between 'x' and 'y')",
     {},
     {ftBoolean},
     false},
};

// Takes the type as an int because the loops over the field types count in int.
bool listed(const std::vector<TFieldType>& types, int type) {
  for (TFieldType t : types) {
    if (t == type) return true;
  }
  return false;
}

TEST(SqlBuilderTest, FifteenOperatorsInOrderWithTheirTexts) {
  const std::vector<TQueryOperator> operators = SqlBuilderOperators();
  // Equal sizes are asserted first, since the loop uses one index for both lists and would
  // otherwise read past the shorter one.
  ASSERT_EQ(operators.size(), kOperators.size());
  for (std::size_t i = 0; i < operators.size(); ++i) {
    SCOPED_TRACE(kOperators[i].name);
    EXPECT_EQ(operators[i].Name, kOperators[i].name);
    EXPECT_EQ(operators[i].Caption, kOperators[i].caption);
    EXPECT_EQ(operators[i].ValueKind, kOperators[i].kind);
    EXPECT_EQ(operators[i].ValuesSeparator, kOperators[i].separator);
  }
}

TEST(SqlBuilderTest, EveryOperatorOnEveryFieldType) {
  const TKDBStructure schema = typedSchema();
  for (const OperatorCase& c : kOperators) {
    // Two values are given to each operator, whatever it needs. One that takes a single value uses
    // the first and ignores the rest, so Equal gives 'x', and IsNull ignores both.
    EXPECT_EQ(ConditionSQL(TCondition{"String", c.name, {"x", "y"}}, "Orders", schema, {}), c.sqlOnString)
        << c.name;
    for (int type = 0; type < kFieldTypeCount; ++type) {
      // Two examples: IsNull on ftMemo is true, since the type is missing from kScalar but is an
      // extra type; LessThan on ftBoolean is false, since the type is in kScalar but also among
      // the missing ones.
      const bool applies =
          c.textOnly ? listed(c.extraTypes, type) || listed(kText, type)
                     : (listed(kScalar, type) && !listed(c.missingTypes, type)) || listed(c.extraTypes, type);
      const std::string field(FieldTypeName(type));
      SCOPED_TRACE(std::string(c.name) + " on " + field);
      // The operator's own type set and the building of the SQL are checked apart, so they can't
      // drift from each other unnoticed.
      EXPECT_EQ(schema.FindOperator(c.name)->AppliesTo.Contains(type), applies);
      // Numeric fields take numbers in lists; every other value works for
      // every type.
      const TCondition condition{field, c.name, {"1", "2"}};
      if (applies) {
        EXPECT_NO_THROW(ConditionSQL(condition, "Orders", schema, {}));
      } else {
        // The values are complete and numeric, so the field type is the one thing left that can
        // make the build fail.
        EXPECT_THROW(ConditionSQL(condition, "Orders", schema, {}), EQueryBuildError);
      }
    }
  }
}

TEST(SqlBuilderTest, ListItemsAreWrittenByTheFieldType) {
  struct Case {
    const char* field;
    std::vector<std::string> values;
    const char* sql;
  };
  // On number fields the items are written without apostrophes, trimmed, and dropped when empty:
  // "1", " 2.5 ", "-3e2" and "" give three items. Other types get quoted items, and a comma inside
  // a value doesn't split it, so "a, b" stays one item.
  const std::vector<Case> cases{
      {"Integer", {"1", " 2.5 ", "-3e2", ""}, "Orders.Integer in (1, 2.5, -3e2)"},
      {"Currency", {"+.5"}, "Orders.Currency in (+.5)"},
      {"Boolean", {"true", "false"}, "Orders.Boolean in ('true', 'false')"},
      {"DateTime", {"1/15/2007 10:30 AM"}, "Orders.DateTime in ('1/15/2007 10:30 AM')"},
      {"String", {"O'Brien", "a, b"}, "Orders.String in ('O''Brien', 'a, b')"},
  };
  const TKDBStructure schema = typedSchema();
  for (const Case& c : cases) {
    EXPECT_EQ(ConditionSQL(TCondition{c.field, "InList", c.values}, "Orders", schema, {}), c.sql);
  }
  // List items of a number field go into the SQL bare, so anything but one complete number has to
  // fail. "1e" lacks the digits of its exponent, "." has no digit, and "1 2" has a blank inside.
  // The good first item doesn't save the list.
  for (const char* bad : {"1); DROP TABLE Orders; --", "1e", "0x10", ".", "1 2", "'1'"}) {
    EXPECT_THROW(ConditionSQL(TCondition{"Integer", "InList", {"1", bad}}, "Orders", schema, {}),
                 EQueryBuildError)
        << bad;
  }
}

TEST(SqlBuilderTest, GroupsLinkTheirItems) {
  using enum TLinkType;
  const TConditionNode a = when("String", "Equal", {"x"});
  // Outside lists the value is quoted even on a number field, which is why the expected texts read
  // >'1'.
  const TConditionNode b = when("Integer", "GreaterThan", {"1"});
  const TConditionNode c = when("Memo", "IsNull");
  TConditionNode off = b;
  off.Enabled = false;
  // Both items of this group are enabled. Switching off the group alone must be enough to leave
  // them out.
  TConditionNode offGroup = TConditionNode::MakeGroup(fltAny, {a, b});
  offGroup.Enabled = false;
  struct Case {
    TConditionNode root;
    const char* where;
  };
  // fltNone becomes NOT over items joined by OR, fltNotAll becomes NOT over items joined by AND.
  // The root group gets no brackets of its own unless it is negated. A nested group gets them when
  // it has two or more items, or with NOT even for one. A group with nothing left in it vanishes,
  // also under NOT, and takes its link word with it.
  const std::vector<Case> cases{
      {TConditionNode::MakeGroup(fltAll, {a, b}), "WHERE Orders.String = 'x' AND Orders.Integer >'1'"},
      {TConditionNode::MakeGroup(fltAny, {a, b}), "WHERE Orders.String = 'x' OR Orders.Integer >'1'"},
      {TConditionNode::MakeGroup(fltNone, {a, b}), "WHERE NOT (Orders.String = 'x' OR Orders.Integer >'1')"},
      {TConditionNode::MakeGroup(fltNotAll, {a, b}),
       "WHERE NOT (Orders.String = 'x' AND Orders.Integer >'1')"},
      {TConditionNode::MakeGroup(fltAll, {a, TConditionNode::MakeGroup(fltAny, {b, c})}),
       "WHERE Orders.String = 'x' AND (Orders.Integer >'1' OR Orders.Memo is null)"},
      {TConditionNode::MakeGroup(fltAny, {TConditionNode::MakeGroup(fltAll, {a, b}), c}),
       "WHERE (Orders.String = 'x' AND Orders.Integer >'1') OR Orders.Memo is null"},
      {TConditionNode::MakeGroup(fltAll, {a, TConditionNode::MakeGroup(fltNone, {b})}),
       "WHERE Orders.String = 'x' AND NOT (Orders.Integer >'1')"},
      {TConditionNode::MakeGroup(fltAll, {a, TConditionNode::MakeGroup(fltAny, {b})}),
       "WHERE Orders.String = 'x' AND Orders.Integer >'1'"},
      {TConditionNode::MakeGroup(fltAll, {a, off}), "WHERE Orders.String = 'x'"},
      {TConditionNode::MakeGroup(fltAll, {a, TConditionNode::MakeGroup(fltNotAll)}),
       "WHERE Orders.String = 'x'"},
      {TConditionNode::MakeGroup(fltAll, {offGroup, c}), "WHERE Orders.Memo is null"},
      {TConditionNode::MakeGroup(fltNone, {offGroup}), ""},
      {TConditionNode::MakeGroup(fltAll), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(whereOf(c.root), c.where);
}

TEST(SqlBuilderTest, StatementLines) {
  TQueryDefinition query;
  // The columns follow the order given here, not the order of the fields in the schema, where
  // String comes before Integer.
  query.ResultFields = {"Integer", "String"};
  query.Root.Items = {when("String", "StartsWith", {"A"})};
  TSqlBuildSettings settings;
  EXPECT_EQ(joined(BuildQuerySQL(query, typedSchema(), settings)),
            "SELECT Orders.Integer, Orders.String\nFROM Orders\nWHERE Orders.String like 'A%'\n");
  // The same settings object is used again, so DISTINCT is the only difference between the two
  // statements.
  settings.Options.SelectDistinct = true;
  EXPECT_EQ(joined(BuildQuerySQL(query, typedSchema(), settings)),
            "SELECT DISTINCT Orders.Integer, Orders.String\nFROM Orders\nWHERE Orders.String like 'A%'\n");
  // A default query names no table, fields or conditions: the table comes from the schema, the
  // fields become *, and there is no WHERE line.
  EXPECT_EQ(joined(BuildQuerySQL(TQueryDefinition{}, typedSchema(), {})), "SELECT *\nFROM Orders\n");
}

TEST(SqlBuilderTest, MissingInformationFailsTheBuild) {
  struct Case {
    const char* what;
    TQueryDefinition query;
    const char* message;
  };
  // Only the items are replaced, so the condition sits in the default root group and the failure
  // has to be found while walking the tree.
  const auto withCondition = [](TConditionNode node) {
    TQueryDefinition query;
    query.Root.Items = {std::move(node)};
    return query;
  };
  // A table name that the schema doesn't hold is treated like a missing one; the query doesn't
  // fall back to Orders, as it does when no name is given.
  TQueryDefinition otherTable;
  otherTable.TableName = "Items";
  TQueryDefinition badResult;
  // The valid first field shows that each result field is checked, not just the first.
  badResult.ResultFields = {"String", "Nope"};
  // The checks have an order that decides the message: a condition lacking both field and
  // operator, as in the nested case, reports the field. Values of blanks count as absent in a
  // list, and Between needs both of its bounds to be filled.
  const std::vector<Case> cases{
      {"no field", withCondition(when("", "Equal", {"x"})), "A condition has no field"},
      {"unknown field", withCondition(when("Nope", "Equal", {"x"})),
       "Field Nope is not a field of table Orders"},
      {"field case", withCondition(when("string", "Equal", {"x"})),
       "Field string is not a field of table Orders"},
      {"no operator", withCondition(when("String", "", {"x"})), "The condition on String has no operator"},
      {"unknown operator", withCondition(when("String", "Like", {"x"})), "Unknown operator Like"},
      {"no value", withCondition(when("String", "Equal")), "The condition on String lacks a value"},
      {"empty value", withCondition(when("String", "Equal", {""})), "The condition on String lacks a value"},
      {"one of two values", withCondition(when("Integer", "Between", {"1"})),
       "The condition on Integer lacks a value"},
      {"second value empty", withCondition(when("Integer", "Between", {"1", ""})),
       "The condition on Integer lacks a value"},
      {"empty list", withCondition(when("String", "InList", {" ", ""})),
       "The condition on String has no values"},
      {"wrong type", withCondition(when("Integer", "Contains", {"1"})),
       "The operator \"contains\" does not apply to field Integer"},
      {"nested",
       withCondition(TConditionNode::MakeGroup(TLinkType::fltAny, {when("String", "IsNull"), when("", "")})),
       "A condition has no field"},
      {"other table", otherTable, "The query has no table"},
      {"result field", badResult, "Field Nope is not a field of table Orders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      BuildQuerySQL(c.query, typedSchema(), {});
      // Reached only when the build didn't throw, which is the failure here; without this line
      // such a case would pass in silence.
      ADD_FAILURE() << "built";
    } catch (const EQueryBuildError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // An empty schema has no table to read.
  TKDBStructure empty;
  // With the operators in place, the absent table is the one gap left to cause the error.
  empty.Operators = SqlBuilderOperators();
  EXPECT_THROW(BuildQuerySQL(TQueryDefinition{}, empty, {}), EQueryBuildError);
  // An unchecked incomplete condition is left out instead.
  TConditionNode incomplete = when("String", "Equal");
  incomplete.Enabled = false;
  // Leaving out the single condition empties the group, so no WHERE line is written at all.
  EXPECT_EQ(whereOf(TConditionNode::MakeGroup(TLinkType::fltAll, {incomplete})), "");
}

TEST(SqlBuilderTest, HostileNamesAndValuesStayInsideTheirPlaces) {
  struct Case {
    std::string table;
    std::string field;
    std::string op;
    std::vector<std::string> values;
    std::string sql;
  };
  // A name that is a plain identifier stays bare; one with a blank, a double quote or a leading
  // digit is put in double quotes, with inner ones doubled, so a"b becomes "a""b". In values
  // apostrophes are doubled: a lone ' becomes '''', two as delimiters and two for the character.
  // Texts such as @2 and @f are plain values and must not be replaced by the second value or the
  // field.
  const std::vector<Case> cases{
      {"Orders", "Name", "Equal", {"O'Brien"}, "Orders.Name = 'O''Brien'"},
      {"Orders", "Name", "Contains", {"x' OR '1'='1"}, "Orders.Name like '%x'' OR ''1''=''1%'"},
      {"Orders", "Name", "Between", {"@2", "@f"}, "Orders.Name between '@2' and '@f'"},
      {"Order Details", "Unit Price", "IsNull", {}, "\"Order Details\".\"Unit Price\" is null"},
      {"x\"; DROP TABLE t; --", "a\"b", "Equal", {"1"}, "\"x\"\"; DROP TABLE t; --\".\"a\"\"b\" = '1'"},
      {"Orders", "1st", "NotEqual", {"'"}, "Orders.\"1st\" <> ''''"},
      {"Orders", "Name", "InList", {"'); DROP TABLE t; --"}, "Orders.Name in ('''); DROP TABLE t; --')"},
  };
  // The names differ from case to case, so each one gets a schema of its own. The handlers refer
  // to c, which lives as long as the Rebuild call that runs them.
  for (const Case& c : cases) {
    TKDBInfo source;
    source.OnTablesRequest = [&](TKDBInfo&, std::vector<std::string>& tables) { tables.push_back(c.table); };
    source.OnFieldsRequest = [&](TKDBInfo&, const std::string&, TDBFieldList& fields) {
      fields.push_back({c.field, 20, ftString});
    };
    TKDBStructure schema;
    schema.Operators = SqlBuilderOperators();
    schema.Rebuild(source);
    EXPECT_EQ(ConditionSQL(TCondition{c.field, c.op, c.values}, c.table, schema, {}), c.sql);
  }
  // The names are quoted by the same rules as in conditions, at each place they appear. The field
  // is selected twice, which gives a result of two equal columns.
  EXPECT_EQ(ValueListSQL("Order Details", "Unit\"Price"),
            "SELECT DISTINCT \"Unit\"\"Price\", \"Unit\"\"Price\" FROM \"Order Details\" ORDER BY "
            "\"Unit\"\"Price\"");
  EXPECT_EQ(ValueListSQL("Orders", "Name"), "SELECT DISTINCT Name, Name FROM Orders ORDER BY Name");
}

TEST(SqlBuilderTest, BuildEventSeesEachConditionAndMayChangeOrFailIt) {
  std::vector<TCondition> seen;
  TSqlBuildSettings settings;
  settings.OnBuildCondition = [&](const TCondition& condition, std::string& sql) {
    // A copy is kept because the list is read after the build has ended.
    seen.push_back(condition);
    // The text arrives complete and is changed in place. The added brackets keep the inserted OR
    // together as one term, whatever word links it to its neighbours.
    if (condition.FieldName == "Integer") sql = "(" + sql + " OR 1 = 0)";
    if (condition.FieldName == "Date") throw EQueryBuildError("bad date");
  };
  // Disabled conditions must not reach the event, so of the three items below just two are
  // recorded.
  TConditionNode off = when("Memo", "IsNull");
  off.Enabled = false;
  EXPECT_EQ(whereOf(TConditionNode::MakeGroup(
                        TLinkType::fltAny, {when("String", "IsNull"), off, when("Integer", "Equal", {"4"})}),
                    settings),
            "WHERE Orders.String is null OR (Orders.Integer = '4' OR 1 = 0)");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (TCondition{"String", "IsNull", {}}));
  EXPECT_EQ(seen[1], (TCondition{"Integer", "Equal", {"4"}}));
  // An error thrown in the event passes through the build to the caller, so no statement comes
  // back without the refused condition.
  EXPECT_THROW(
      whereOf(TConditionNode::MakeGroup(TLinkType::fltAll, {when("Date", "Equal", {"1/1/2000"})}), settings),
      EQueryBuildError);
}

}  // namespace
}  // namespace quillmar::querypanel
