// The value lists of the schema source without a data source behind them:
// which names can name one, and lists that end empty when there is none.
// The lists read from a data source are tested with the SQL builder's window
// on the sample SQLite source (tests/ui/query_builder_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "querypanel/value_list.h"

namespace quillmar::querypanel {
namespace {

TEST(ValueListTest, NamesThatCanNameADataSource) {
  for (const std::string name : {"Northwind", "my shop", "shop-2007", "Shop_DB.mdb", "O'Brien"}) {
    EXPECT_TRUE(IsDataSourceName(name)) << name;
  }
  for (const std::string name : {"", "a[b", "a]b", "a{b", "a}b", "a(b", "a)b", "a,b", "a;b", "a?b", "a*b",
                                 "DSN=shop", "a!b", "a@b", "a\\b"}) {
    EXPECT_FALSE(IsDataSourceName(name)) << name;
  }
}

TEST(ValueListTest, NoDataSourceEndsWithEmptyLists) {
  for (const std::string source : {"", "DSN=x;DRIVER=SQLite3", "quillmar_no_such_source_7f3a"}) {
    std::vector<std::string> values{"stale"};
    std::vector<std::string> captions{"stale"};
    ReadValueList(source, "SELECT 'a', 'A'", values, captions);
    EXPECT_TRUE(values.empty()) << source;
    EXPECT_TRUE(captions.empty()) << source;
  }
}

}  // namespace
}  // namespace quillmar::querypanel
