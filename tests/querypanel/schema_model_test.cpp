// The schema model holds exactly what its source's request events answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "querypanel/db_structure.h"

namespace quillmar::querypanel {
namespace {

TEST(SchemaModelTest, RebuildAsksTheSourceAndKeepsItsAnswers) {
  // Each handler adds its name here, so the list shows both the order of the requests and how
  // often each was made.
  std::vector<std::string> asked;
  TKDBInfo source;
  source.OnDBNamesRequest = [&](TKDBInfo&, std::vector<std::string>& names) {
    asked.push_back("db");
    names.push_back("Shop");
  };
  source.OnTablesRequest = [&](TKDBInfo&, std::vector<std::string>& tables) {
    asked.push_back("tables");
    // Orders is named twice to show that a repeated table is kept once, at its first place, and
    // that its fields are requested once.
    tables = {"Orders", "Items", "Orders"};
  };
  source.OnFieldsRequest = [&](TKDBInfo&, const std::string& table, TDBFieldList& fields) {
    asked.push_back("fields " + table);
    // Nothing is filled in for Items, and a table without fields is still kept in the model with
    // an empty list.
    if (table == "Orders") fields = {{"OrderID", 4, ftInteger}, {"Note", -1, ftMemo}};
  };
  source.OnLinksRequest = [&](TKDBInfo&, TDBLinks&) { asked.push_back("links"); };

  TKDBStructure schema;
  schema.Rebuild(source);
  // Tables have to be known before their fields can be requested, so one fields request per
  // distinct table follows the tables request, and the links come last.
  EXPECT_EQ(asked, (std::vector<std::string>{"db", "tables", "fields Orders", "fields Items", "links"}));
  EXPECT_EQ(schema.DatabaseNames(), std::vector<std::string>{"Shop"});
  ASSERT_EQ(schema.Tables().size(), 2u);
  EXPECT_EQ(schema.Tables()[0].Name, "Orders");
  EXPECT_EQ(schema.Tables()[0].Fields, (TDBFieldList{{"OrderID", 4, ftInteger}, {"Note", -1, ftMemo}}));
  EXPECT_TRUE(schema.Tables()[1].Fields.empty());
  // The assertion stops the test on a null result, because the next line reads through the
  // pointer.
  ASSERT_NE(schema.FindField("Orders", "Note"), nullptr);
  EXPECT_EQ(schema.FindField("Orders", "Note")->Size, -1);
  // Names are matched with their case: "note" and "orders" find nothing, and a failed search gives
  // a null pointer.
  EXPECT_EQ(schema.FindField("Orders", "note"), nullptr);
  EXPECT_EQ(schema.FindField("orders", "Note"), nullptr);
  EXPECT_FALSE(schema.AutoAddFields);

  // A second rebuild replaces, never adds; a source without handlers
  // empties the model.
  schema.Rebuild(source);
  EXPECT_EQ(schema.Tables().size(), 2u);
  TKDBInfo silent;
  schema.Rebuild(silent);
  EXPECT_TRUE(schema.Tables().empty());
  EXPECT_TRUE(schema.DatabaseNames().empty());
}

TEST(SchemaModelTest, ValueListRequestStartsWithEmptyLists) {
  TKDBInfo source;
  std::string seenSql;
  // The start value 99 can't be mistaken for the expected 0, so a handler that was never called
  // makes the test fail.
  std::size_t seenValues = 99;
  source.OnGetSQLValues = [&](TKDBInfo&, const std::string& sql, std::vector<std::string>& values,
                              std::vector<std::string>& captions) {
    seenSql = sql;
    // The sizes must be taken before the lists are filled, since they show what the handler was
    // given.
    seenValues = values.size() + captions.size();
    values = {"1", "2"};
    captions = {"one", "two"};
  };
  std::vector<std::string> values{"stale"};
  std::vector<std::string> captions{"stale"};
  source.SQLValues("SELECT a, b FROM t", values, captions);
  EXPECT_EQ(seenSql, "SELECT a, b FROM t");
  EXPECT_EQ(seenValues, 0u);
  EXPECT_EQ(values, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"one", "two"}));

  TKDBInfo silent;
  // The lists still hold the answers of the first source here. With no handler to replace them
  // they must be cleared, or a caller would show values of another query.
  silent.SQLValues("SELECT 1", values, captions);
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(captions.empty());
}

TEST(SchemaModelTest, OperatorsOfAFieldTypeKeepTheirOrder) {
  TKDBStructure schema;
  schema.Operators = SqlBuilderOperators();
  // Collects the names in the order OperatorsFor returns them, which is the order of the operator
  // table and not an alphabetical one.
  const auto names = [&](int type) {
    std::vector<std::string> found;
    for (const TQueryOperator* op : schema.OperatorsFor(type)) found.push_back(op->Name);
    return found;
  };
  // IsNull leads because it stands before the text operators in the table. A memo field gets no
  // comparisons, lists or ranges.
  EXPECT_EQ(names(ftMemo),
            (std::vector<std::string>{"IsNull", "StartsWith", "NotStartsWith", "Contains", "NotContains"}));
  EXPECT_EQ(names(ftBoolean),
            (std::vector<std::string>{"Equal", "NotEqual", "IsNull", "InList", "NotInList"}));
  EXPECT_TRUE(names(ftBlob).empty());
  // The count says how many values an operator needs: two bounds for Between, none for IsNull, and
  // one for InList, whose whole list counts as a single value.
  EXPECT_EQ(schema.FindOperator("Between")->ValueCount(), 2);
  EXPECT_EQ(schema.FindOperator("IsNull")->ValueCount(), 0);
  EXPECT_EQ(schema.FindOperator("InList")->ValueCount(), 1);
  EXPECT_EQ(schema.FindOperator("between"), nullptr);
}

}  // namespace
}  // namespace quillmar::querypanel
