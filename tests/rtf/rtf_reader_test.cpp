/*
 * Feeds rich text strings to ReadRtf and compares the returned document with an expected one. To
 * keep the cases short, describe flattens a document into a single string that marks paragraphs,
 * runs and formats, and the table of cases is written in that notation, so changing the notation
 * means changing the expected texts. One test walks the table, another uses input of extreme size,
 * and the last looks at the document directly, without describe. Damaged input is expected to give
 * a document as well, never an error.
 */
#include "rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quillmar::rtf::Document;
using quillmar::rtf::ReadRtf;

// One line per paragraph; runs separated by "|", each run's format before
// its text: {b} bold, {i} italic, {u} underline, {fsN} a size other than 24.
std::string describe(const Document& document) {
  std::string out;
  for (const auto& paragraph : document.paragraphs) {
    // Starts anew for each paragraph, so the separator stands only between runs. A paragraph
    // without runs prints as a bare line break, which tells it apart from one that is absent.
    bool first = true;
    for (const auto& run : paragraph.runs) {
      if (!first) out += '|';
      first = false;
      if (run.format.bold) out += "{b}";
      if (run.format.italic) out += "{i}";
      if (run.format.underline) out += "{u}";
      // The default size is left unmarked; any other one shows, which is how the cases see that
      // sizes are held between 2 and 1000.
      if (run.format.fontSize != quillmar::rtf::kDefaultFontSize)
        out += "{fs" + std::to_string(run.format.fontSize) + "}";
      out += run.text;
    }
    out += '\n';
  }
  return out;
}

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"paragraphs", "{\\rtf1\\ansi Hello\\par World}", "Hello\nWorld\n"},
      {"empty paragraph kept, trailing one left out", "{\\rtf1 a\\par\\par b\\par }", "a\n\nb\n"},
      {"line breaks in text are not text", "{\\rtf1 one\r\ntwo\n}", "onetwo\n"},
      {"backslash line break ends a paragraph", "{\\rtf1 one\\\ntwo}", "one\ntwo\n"},
      {"group keeps its format", "{\\rtf1 a{\\b b}c}", "a|{b}b|c\n"},
      {"switches with zero turn off", "{\\rtf1 \\b\\i\\ul x\\b0 y\\i0 z\\ulnone w}",
       "{b}{i}{u}x|{i}{u}y|{u}z|w\n"},
      {"ul0 and plain", "{\\rtf1 \\ul\\b\\fs40 x\\ul0 y\\plain z}", "{b}{u}{fs40}x|{b}{fs40}y|z\n"},
      {"one blank ends a control word, the next is text", "{\\rtf1 \\b bold\\b0  plain}", "{b}bold| plain\n"},
      {"font sizes within bounds", "{\\rtf1 \\fs0 a\\fs-8 b\\fs99999999999999999999999 c\\fs d}",
       "{fs2}ab|{fs1000}c|d\n"},
      {"tab and line", "{\\rtf1 a\\tab b\\line c}", "a\tb\nc\n"},
      {"escaped braces and backslash", "{\\rtf1 \\{x\\}\\\\}", "{x}\\\n"},
      {"hex escapes in Windows-1252", "{\\rtf1 caf\\'e9 \\'80\\'93}",
       "caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9C\n"},
      {"a hex escape that is not one shows its text", "{\\rtf1 a\\'zzb}", "azzb\n"},
      {"raw 8-bit text is Windows-1252", "{\\rtf1 \xE9}", "\xC3\xA9\n"},
      {"unicode with its fallback character", "{\\rtf1 \\u8364?x}",
       "\xE2\x82\xAC"
       "x\n"},
      {"uc0 has no fallback", "{\\rtf1 \\uc0\\u8364 x}",
       "\xE2\x82\xAC"
       "x\n"},
      {"uc2 skips two, a hex escape counting as one", "{\\rtf1 \\uc2\\u233\\'e9?x}", "\xC3\xA9x\n"},
      {"negative unicode values", "{\\rtf1 \\u-3913?}", "\xEF\x82\xB7\n"},
      {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80\n"},
      {"lone surrogate", "{\\rtf1 \\u55357?a}",
       "\xEF\xBF\xBD"
       "a\n"},
      {"unicode out of range", "{\\rtf1 \\u70000?a}",
       "\xEF\xBF\xBD"
       "a\n"},
      {"control characters carry no text", "{\\rtf1 a\\'01\\u7?\\u127?b}", "ab\n"},
      {"symbols", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_\\-}",
       "\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xC2\xA0\xE2\x80"
       "\x91\n"},
      {"font and colour tables, style sheet and info skipped",
       "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}x}",
       "x\n"},
      {"starred destinations skipped, nested ones too",
       "{\\rtf1 a{\\*\\generator Writer {b} 1.0;}{\\*\\unknown t}c}", "ac\n"},
      {"field result shown, its instruction not",
       "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link\n"},
      {"binary data skipped by its length", "{\\rtf1 a{\\*\\pict\\bin3 }}}}b}", "ab\n"},
      {"binary length past the end", "{\\rtf1 a\\bin99999999999 bcd", "a\n"},
      {"stray closing braces ignored", "{\\rtf1 a}}}b\\b c}", "ab|{b}c\n"},
      {"missing closing braces", "{\\rtf1 {{{a\\par b", "a\nb\n"},
      {"trailing backslash", "{\\rtf1 a\\", "a\n"},
      {"long control words are unknown", "{\\rtf1 \\" + repeated("b", 40) + " x}", "x\n"},
      {"deep nesting restores the outer format",
       "{\\rtf1 " + repeated("{", 2000) + "\\b x" + repeated("}", 2000) + "y}", "{b}x|y\n"},
      {"deep nesting inside a skipped destination",
       "{\\rtf1 {\\*\\x" + repeated("{", 1000) + "hidden" + repeated("}", 1000) + "}shown}", "shown\n"},
      {"not rich text: plain lines", "line one\r\nline {two}\n\\par\n", "line one\nline {two}\n\\par\n"},
      {"empty input", "", ""},
  };
  return table;
}

TEST(RtfReader, ReadsTheSubsetAndSurvivesHostileInput) {
  // The case name is printed on failure, and EXPECT lets the remaining cases run.
  for (const Case& c : cases()) {
    EXPECT_EQ(describe(ReadRtf(c.input)), c.expected) << c.name;
  }
}

TEST(RtfReader, HugeNestingAndNumbersEndInBoundedTime) {
  // A megabyte of opening braces and a parameter of a million digits.
  const std::string braces = "{\\rtf1 " + std::string(1 << 20, '{') + "x";
  // None of the 1,048,576 inner groups is ever closed, yet the x inside them must be kept. A
  // reader that called itself once per brace could run out of stack here.
  EXPECT_EQ(describe(ReadRtf(braces)), "x\n");
  const std::string digits = "{\\rtf1 \\fs" + std::string(1'000'000, '9') + " y}";
  // The number fits no integer type, so it has to be limited while its digits are read. It ends at
  // the upper bound of 1000, and the text after it is still found.
  EXPECT_EQ(describe(ReadRtf(digits)), "{fs1000}y\n");
}

TEST(RtfReader, PlainTextJoinsParagraphs) {
  const Document document = ReadRtf("{\\rtf1 {\\b Title}\\par Body \\i text\\par}");
  // The blank after a control word belongs to that word, while the one after "Body" is text, so
  // the two runs join with a single blank. The final \par ends the second paragraph and doesn't
  // open a third.
  EXPECT_EQ(document.plainText(), "Title\nBody text\n");
  // Both sizes are asserted before the elements are used, since an index past the end would be
  // undefined behaviour.
  ASSERT_EQ(document.paragraphs.size(), 2u);
  ASSERT_EQ(document.paragraphs[1].runs.size(), 2u);
  EXPECT_TRUE(document.paragraphs[1].runs[1].format.italic);
}

}  // namespace
