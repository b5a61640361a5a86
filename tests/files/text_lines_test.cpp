/*
 * Checks how text is cut into lines and how its line ends are made uniform, first on strings and
 * then on real files. Each row of a table feeds one text to both SplitTextLines and
 * WithCrLfLineEnds, which shows where the two disagree. The file readers are then run on a
 * temporary folder, including paths that cannot be read.
 */
#include "files/text_lines.h"

#include <gtest/gtest.h>

#include "../ini/temp_folder.h"

namespace quillmar::files {
namespace {

struct LinesCase {
  std::string text;
  std::vector<std::string> lines;
  std::string crLf;
};

class TextLinesTable : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextLinesTable, SplitsAndEndsLines) {
  EXPECT_EQ(SplitTextLines(GetParam().text), GetParam().lines);
  EXPECT_EQ(WithCrLfLineEnds(GetParam().text), GetParam().crLf);
}

// A line end closes a line and does not open another, so "\n\n" is two empty lines, not three. A
// CR at the very end is completed to CR LF, not doubled.
INSTANTIATE_TEST_SUITE_P(Texts, TextLinesTable,
                         ::testing::Values(LinesCase{"", {}, ""}, LinesCase{"a", {"a"}, "a\r\n"},
                                           LinesCase{"a\nb", {"a", "b"}, "a\r\nb\r\n"},
                                           LinesCase{"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
                                           // A lone CR ends a line for SplitTextLines only.
                                           LinesCase{"a\rb\n", {"a", "b"}, "a\rb\r\n"},
                                           LinesCase{"\n\n", {"", ""}, "\r\n\r\n"},
                                           LinesCase{"a\r", {"a"}, "a\r\n"}));

TEST(ReadTextLines, ReadsTheLinesOrSaysWhyNot) {
  const testing::TempFolder folder;
  // The old entry shows that a read replaces the vector's content instead of adding to it.
  std::vector<std::string> lines{"old"};
  EXPECT_EQ(ReadTextLines(folder.write("list", "one\r\ntwo\n"), lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  // A failed read returns the errno value and also empties the vector, so no lines of the previous
  // file remain.
  EXPECT_EQ(ReadTextLines(folder.path() / "missing", lines), ENOENT);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(ReadCrLfText(folder.write("script", "select 1\nfrom t")), "select 1\r\nfrom t\r\n");
  EXPECT_EQ(ReadCrLfText(folder.path()), std::nullopt);
}

}  // namespace
}  // namespace quillmar::files
