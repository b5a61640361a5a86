/*
 * Runs CommaText and SplitCommaText against one table of entry lists and texts, first writing and
 * then splitting, so each case pins both directions. A second test covers text that is only split.
 */
#include "silver/comma_text.h"

#include <gtest/gtest.h>

namespace quillmar::silver {
namespace {

struct CommaCase {
  std::vector<std::string> entries;
  std::string text;
};

TEST(CommaTextTest, WritesAndSplitsBackTheSameEntries) {
  // No entries give an empty text, but one empty entry gives a pair of quotes, so the two stay
  // distinct when split.
  const std::vector<CommaCase> cases = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", ""}, "a,"},
      {{"", "a"}, ",a"},
      {{"ID", "Name", "Born"}, "ID,Name,Born"},
      {{"First name", "x"}, "\"First name\",x"},
      {{"a,b", "c"}, "\"a,b\",c"},
      {{"say \"hi\"", "q"}, "\"say \"\"hi\"\"\",q"},
      {{"\"", "\"\""}, "\"\"\"\",\"\"\"\"\"\""},
      {{" lead", "trail "}, "\" lead\",\"trail \""},
      {{"tab\there", "line\r\nbreak"}, "\"tab\there\",\"line\r\nbreak\""},
      {{"{0:d}", "", "{0:d}"}, "{0:d},,{0:d}"},
      {{"Größe", "日付"}, "Größe,日付"},
      {{"<b>&amp;</b>"}, "<b>&amp;</b>"},
      {{"\",\""}, "\"\"\",\"\"\""},
  };
  for (const CommaCase& c : cases) {
    EXPECT_EQ(CommaText(c.entries), c.text);
    EXPECT_EQ(SplitCommaText(c.text), c.entries) << c.text;
  }
}

TEST(CommaTextTest, TextAfterAClosingQuoteStaysInItsEntry) {
  // The closing quote ends the quoting, not the entry; the next comma does.
  EXPECT_EQ(SplitCommaText("\"a b\"c,d"), (std::vector<std::string>{"a bc", "d"}));
  EXPECT_EQ(SplitCommaText("\"unclosed, still one"), (std::vector<std::string>{"unclosed, still one"}));
}

}  // namespace
}  // namespace quillmar::silver
