// Command-line words as Windows splits them, and run-and-wait.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"

namespace quillmar::utils {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
  std::string line;
  std::vector<std::string> words;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheWords) { EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLine,
    ::testing::Values(SplitCase{"", {}}, SplitCase{" \t ", {}}, SplitCase{"prog", {"prog"}},
                      SplitCase{"  prog  a\tb  ", {"prog", "a", "b"}},
                      // Quotes group words with blanks and are removed.
                      SplitCase{R"(prog "a b" c)", {"prog", "a b", "c"}},
                      SplitCase{R"(prog a"b c"d)", {"prog", "ab cd"}},
                      SplitCase{R"(prog "" x)", {"prog", "", "x"}},
                      SplitCase{R"(prog "unterminated quote)", {"prog", "unterminated quote"}},
                      // "" inside a quoted part is a literal quote.
                      SplitCase{R"(prog "a""b")", {"prog", "a\"b"}},
                      // Backslashes: literal unless they precede a quote.
                      SplitCase{R"(prog a\b c\\d)", {"prog", R"(a\b)", R"(c\\d)"}},
                      SplitCase{R"(prog a\"b)", {"prog", R"(a"b)"}},
                      SplitCase{R"(prog a\\"b c")", {"prog", R"(a\b c)"}},
                      SplitCase{R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
                      SplitCase{R"(prog "a\\" b)", {"prog", R"(a\)", "b"}},
                      SplitCase{R"(prog "C:\dir\" x)", {"prog", R"(C:\dir" x)"}},
                      // The program word: quotes group, backslashes stay.
                      SplitCase{R"("/opt/my tools/run" -x)", {"/opt/my tools/run", "-x"}},
                      SplitCase{R"(C:\bin\"x y"\z.exe a)", {R"(C:\bin\x y\z.exe)", "a"}}));

class RunAndWait : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillmar-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }
  fs::path m_folder;
};

TEST_F(RunAndWait, AnswersTheExitCode) {
  EXPECT_EQ(runAndWait("true"), 0);
  EXPECT_EQ(runAndWait("false"), 1);
  EXPECT_EQ(runAndWait(R"(sh -c "exit 3")"), 3);
  EXPECT_EQ(runAndWait(R"(sh -c "exit 255")"), 255);
}

TEST_F(RunAndWait, PassesQuotedWordsWithBlanksUnchanged) {
  // The script exits 5 only when it gets exactly the two expected words.
  EXPECT_EQ(
      runAndWait(R"(sh -c "[ $# = 2 ] && [ \"$1\" = \"a b\" ] && [ \"$2\" = 'c\"d' ] && exit 5; exit 1" )"
                 R"(zero "a b" "c\"d")"),
      5);
  // No shell reads the line: shell syntax reaches the program as words.
  EXPECT_EQ(runAndWait(R"(sh -c "[ \"$1\" = '$HOME;|' ] && exit 6" zero $HOME;|)"), 6);
}

TEST_F(RunAndWait, WaitsUntilTheProgramHasEnded) {
  const fs::path marker = m_folder / "done";
  EXPECT_EQ(runAndWait("sh -c \"sleep 0.3; touch '" + marker.string() + "'; exit 4\""), 4);
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(RunAndWait, FailsForLinesThatNameNoProgramThatRuns) {
  EXPECT_EQ(runAndWait(""), -1);
  EXPECT_EQ(runAndWait("   "), -1);
  EXPECT_EQ(runAndWait(R"("" arg)"), -1);
  EXPECT_EQ(runAndWait("quillmar-no-such-program-3f9c --help"), -1);
  EXPECT_EQ(runAndWait((m_folder / "missing").string()), -1);
  // A program killed by a signal has no exit code.
  EXPECT_EQ(runAndWait(R"(sh -c "kill -9 $$")"), -1);
}

TEST_F(RunAndWait, KeepsOnlyTheStandardStreamsOpen) {
  const int extra = ::dup(1);
  ASSERT_GE(extra, 3);
  EXPECT_EQ(runAndWait("sh -c \"[ -e /proc/self/fd/" + std::to_string(extra) + " ] && exit 7; exit 0\""), 0);
  EXPECT_EQ(runAndWait(R"(sh -c "[ -e /proc/self/fd/1 ] && exit 7; exit 0")"), 7);
  ::close(extra);
}

}  // namespace
}  // namespace quillmar::utils
