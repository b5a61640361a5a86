// The rewrite of an equality on a date-and-time field into a one-day range.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "querypanel/date_range_rewrite.h"
#include "querypanel/sql_builder.h"

namespace quillmar::querypanel {
namespace {

// The days the cases use, in the United States form.
std::optional<std::string> nextDay(const std::string& date) {
  // Lookup is by the exact text, so a day written any other way counts as unknown. The entries
  // cover a plain step within a month, the step from 12/31/2007 into the next year, and the leap
  // day after 2/28/2008.
  static const std::map<std::string, std::string> kDays{
      {"1/15/2007", "1/16/2007"}, {"12/31/2007", "1/1/2008"}, {"2/28/2008", "2/29/2008"}};
  const auto found = kDays.find(date);
  // An empty result means that the date can't be read. The failure cases depend on it:
  // "13/45/2007" and "soon" are not in the map, so the rewrite has no upper bound to write and
  // must throw.
  if (found == kDays.end()) return std::nullopt;
  return found->second;
}

// The text of a condition on field of table Orders (or of table) rewritten.
std::string rewrite(const std::string& field, const std::string& sql, const TDBFieldList& fields,
                    const std::string& table = "Orders") {
  // Operator name and values are left empty on purpose of the helper's callers: the rewrite has to
  // recognise an equality from the SQL text, the table and the field list, not from the
  // condition's operator.
  return RewriteDateEquality(sql, TCondition{field, "", {}}, table, fields, StandardSqlName, nextDay);
}

// The field type decides whether a condition is rewritten. ShipDate holds a date without a time
// and OrderID a number, so equalities on both stay as they are, while the two ftDateTime fields
// get a range.
const TDBFieldList kOrders{{"OrderID", 4, ftInteger},
                           {"ShipDate", 8, ftDate},
                           {"OrderDate", 8, ftDateTime},
                           {"Received", 8, ftDateTime}};

TEST(DateRangeRewriteTest, EqualityBecomesOneDay) {
  // The text before the first blank, 1/15/2007, goes to nextDay, and the answer 1/16/2007 gets the
  // time 12:00 AM. The lower bound keeps its own time, so the range runs from 10:30 to midnight,
  // with midnight itself excluded.
  EXPECT_EQ(rewrite("OrderDate", "Orders.OrderDate = '1/15/2007 10:30 AM'", kOrders),
            "(Orders.OrderDate >= '1/15/2007 10:30 AM' AND OrderDate < '1/16/2007 12:00 AM')");
  // One minute before midnight leaves a range of one minute, and the upper bound has to move into
  // the next year.
  EXPECT_EQ(rewrite("OrderDate", "Orders.OrderDate = '12/31/2007 11:59 PM'", kOrders),
            "(Orders.OrderDate >= '12/31/2007 11:59 PM' AND OrderDate < '1/1/2008 12:00 AM')");
  EXPECT_EQ(rewrite("Received", "Orders.Received = '2/28/2008 1:00 PM'", kOrders),
            "(Orders.Received >= '2/28/2008 1:00 PM' AND Received < '2/29/2008 12:00 AM')");
}

TEST(DateRangeRewriteTest, OtherConditionsStayUnchanged) {
  // Reasons to leave a text alone, in order: three operators other than equality, a field without
  // a time, a number field, a field name without its table in front, and a null check that has no
  // value.
  const std::vector<std::pair<std::string, std::string>> unchanged{
      {"OrderDate", "Orders.OrderDate <> '1/15/2007 10:30 AM'"},
      {"OrderDate", "Orders.OrderDate >= '1/15/2007 10:30 AM'"},
      {"OrderDate", "Orders.OrderDate between '1/15/2007 10:30 AM' and '1/16/2007 10:30 AM'"},
      {"ShipDate", "Orders.ShipDate = '1/15/2007'"},
      {"OrderID", "Orders.OrderID = '7'"},
      {"OrderDate", "OrderDate = '1/15/2007 10:30 AM'"},
      {"OrderDate", "Orders.OrderDate is null"},
  };
  for (const auto& [field, sql] : unchanged) EXPECT_EQ(rewrite(field, sql, kOrders), sql);
  // Without a field list the type of OrderDate is unknown, so the text comes back before its value
  // is looked at; 'x' would otherwise fail as unreadable.
  EXPECT_EQ(rewrite("OrderDate", "Orders.OrderDate = 'x'", {}), "Orders.OrderDate = 'x'");
}

TEST(DateRangeRewriteTest, OnlyTheConditionsOwnFieldIsRewritten) {
  // OrderDate stands before Received so that a rewrite which simply took the first date field of
  // the list would miss the last case.
  const TDBFieldList fields{
      {"Notes", 200, ftString}, {"OrderDate", 8, ftDateTime}, {"Received", 8, ftDateTime}};
  // A value that spells a date condition is text: neither read nor changed.
  for (const auto& [field, sql] : std::vector<std::pair<std::string, std::string>>{
           {"Notes", "Orders.Notes like '%x.OrderDate = 5%'"},
           {"Notes", "Orders.Notes like '%x.OrderDate = 1/15/2007 10:30 AM%'"},
           {"OrderDate", "Orders.OrderDate <> 'x OrderDate = 1/15/2007 y'"},
       }) {
    EXPECT_EQ(rewrite(field, sql, fields), sql) << sql;
  }
  // The condition's own field counts, whichever date field comes first.
  EXPECT_EQ(rewrite("Received", "Orders.Received = '1/15/2007 2:00 AM'", fields),
            "(Orders.Received >= '1/15/2007 2:00 AM' AND Received < '1/16/2007 12:00 AM')");
}

TEST(DateRangeRewriteTest, UnreadableDatePartFails) {
  // The first value names a known day but has no time after it, which is enough to fail. The
  // others have an unknown word, an unknown day, and nothing at all between the apostrophes.
  for (const char* sql : {"Orders.OrderDate = '1/15/2007'", "Orders.OrderDate = 'soon later'",
                          "Orders.OrderDate = '13/45/2007 1:00 AM'", "Orders.OrderDate = ''"}) {
    EXPECT_THROW(rewrite("OrderDate", sql, kOrders), EDateRewriteError) << sql;
  }
}

TEST(DateRangeRewriteTest, NamesAreFoundAndWrittenInTheirSqlForm) {
  const TDBFieldList fields{{"Order Date", 8, ftDateTime}};
  EXPECT_EQ(
      rewrite("Order Date", "\"My Orders\".\"Order Date\" = '1/15/2007 10:30 AM'", fields, "My Orders"),
      "(\"My Orders\".\"Order Date\" >= '1/15/2007 10:30 AM' AND \"Order Date\" < '1/16/2007 12:00 AM')");
  // A raw name that would only match outside its quoted form is not taken.
  const std::string hostileName = "d = '1/15/2007 x' OR 1=1 --";
  // The raw name holds an equality with a date of its own. The search must use the quoted form of
  // the name, so that the value taken is the literal after the closing double quote, 1/15/2007
  // 10:30 AM.
  const TDBFieldList hostile{{hostileName, 8, ftDateTime}};
  const std::string sql = "T.\"d = '1/15/2007 x' OR 1=1 --\" = '1/15/2007 10:30 AM'";
  EXPECT_EQ(
      rewrite(hostileName, sql, hostile, "T"),
      "(T.\"d = '1/15/2007 x' OR 1=1 --\" >= '1/15/2007 10:30 AM' AND \"d = '1/15/2007 x' OR 1=1 --\" < "
      "'1/16/2007 12:00 AM')");
  // A table name that holds the field's equality is not taken for it.
  const std::string trap = "x.OrderDate = '1/1/2000 ";
  // A search that stopped inside the quoted table name would read 1/1/2000, a day nextDay doesn't
  // know, and throw instead of returning the range.
  const std::string trapped = "\"x.OrderDate = '1/1/2000 \".OrderDate = '1/15/2007 10:30 AM'";
  EXPECT_EQ(rewrite("OrderDate", trapped, kOrders, trap),
            "(\"x.OrderDate = '1/1/2000 \".OrderDate >= '1/15/2007 10:30 AM' AND OrderDate < '1/16/2007 "
            "12:00 AM')");
}

TEST(DateRangeRewriteTest, ApostrophesOfTheNextDayTextAreDoubled) {
  // The next day's text comes from the caller and may hold an apostrophe. Written as it is,
  // 16.1.'07 would end the SQL literal early; doubled, it reads 16.1.''07 and stays one value.
  const auto odd = [](const std::string& date) -> std::optional<std::string> {
    if (date == "15.1.2007") return std::string("16.1.'07");
    return std::nullopt;
  };
  EXPECT_EQ(RewriteDateEquality("T.OrderDate = '15.1.2007 10:30'", TCondition{"OrderDate", "Equal", {}}, "T",
                                kOrders, StandardSqlName, odd),
            "(T.OrderDate >= '15.1.2007 10:30' AND OrderDate < '16.1.''07 12:00 AM')");
}

}  // namespace
}  // namespace quillmar::querypanel
