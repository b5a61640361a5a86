// HTML escape of generated source lines.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "text/windows1252.h"
#include "codegen/web_util.h"

namespace quillmar::codegen {
namespace {

// Both texts are UTF-8. The numbers beside the rows below are the Windows-1252 codes of the
// characters, which is why one character takes two or three bytes in the input.
struct HtmlCase {
  std::string input;
  std::string expected;
};

class HtmlEscapeTable : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlEscapeTable, GivesTheExpectedText) {
  EXPECT_EQ(HtmlEscape(GetParam().input), GetParam().expected);
}

// The apostrophe is not among the characters that change: "it's > 2" only has its ">" replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEscapeTable,
    ::testing::Values(HtmlCase{"", ""}, HtmlCase{"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
                      HtmlCase{"it's > 2", "it's &gt; 2"}, HtmlCase{"caf\xC3\xA9", "caf&eacute;"},  // 233
                      HtmlCase{"\xC2\xA0", "&nbsp;"},                                               // 160
                      HtmlCase{"\xC2\xA9 \xC2\xAE", "&copy; &reg;"},                  // 169, 174
                      HtmlCase{"\xC2\xBD\xC2\xBE", "&frac12;&frac34;"},               // 189, 190
                      HtmlCase{"\xC3\x86\xC3\x90\xC3\x97", "&AElig;&ETH;&times;"},    // 198, 208, 215
                      HtmlCase{"\xC3\x9E\xC3\x9F", "&THORN;&szlig;"},                 // 222, 223
                      HtmlCase{"\xC3\xB7\xC3\xBE\xC3\xBF", "&divide;&thorn;&yuml;"},  // 247, 254, 255
                      // Below 160 only the four special characters change; the
                      // Windows-1252 characters of 128-159 stay as they are.
                      HtmlCase{"\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D ~\t\r\n",
                               "\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D ~\t\r\n"}));

TEST(HtmlEscape, EveryLatin1CharacterHasItsOwnEntity) {
  // The name must begin with a letter, so a numeric reference such as "&#233;" would not match.
  const std::regex entity("&[A-Za-z][A-Za-z0-9]*;");
  std::set<std::string> names;
  for (int code = 160; code <= 255; ++code) {
    // HtmlEscape takes UTF-8, so the single byte is converted first. From 160 to 255 Windows-1252
    // and Latin-1 have the same characters.
    const std::string character = windows1252::fromWindows1252(std::string(1, static_cast<char>(code)));
    const std::string escaped = HtmlEscape(character);
    EXPECT_TRUE(std::regex_match(escaped, entity)) << code << " -> " << escaped;
    // Eight characters is the length of the longest entities here, such as "&frac12;" and
    // "&eacute;".
    EXPECT_LE(escaped.size(), 8u) << code;
    names.insert(escaped);
  }
  // The codes 160 to 255 are 96 characters. Two that shared an entity would leave the set smaller.
  EXPECT_EQ(names.size(), 96u);
}

TEST(HtmlEscape, RefusesCharactersWindows1252CannotHold) {
  // This is valid UTF-8, but the character has no place in Windows-1252, so it is refused instead
  // of being replaced or dropped.
  EXPECT_THROW(HtmlEscape("\xCE\xA9"), windows1252::TextConversionError);  // U+03A9
  EXPECT_THROW(HtmlEscape("\xE9"), windows1252::TextConversionError);      // not UTF-8
}

}  // namespace
}  // namespace quillmar::codegen
