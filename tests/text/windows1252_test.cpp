// Conversion between UTF-8 and Windows-1252 at the cipher's boundary.

#include <gtest/gtest.h>

#include <string>

#include "text/windows1252.h"

namespace quillmar::windows1252 {
namespace {

// The same text in both encodings. The two strings usually differ in length as soon as a character
// lies outside ASCII: the euro sign is three bytes in utf8 and one in bytes.
struct Mapping {
  std::string utf8;
  std::string bytes;
};

class Windows1252Mapping : public ::testing::TestWithParam<Mapping> {};

// Each direction is compared with a fixed value, so two tables that are wrong in matching ways
// cannot cancel out as they could in a round trip alone.
TEST_P(Windows1252Mapping, ConvertsBothWays) {
  EXPECT_EQ(toWindows1252(GetParam().utf8), GetParam().bytes);
  EXPECT_EQ(fromWindows1252(GetParam().bytes), GetParam().utf8);
}

// The last pair splits its literals before "b" because a hex escape takes in every hex digit that
// follows: written in one piece, \xA9 and b would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(Characters, Windows1252Mapping,
                         ::testing::Values(Mapping{"", ""}, Mapping{"plain ASCII ~", "plain ASCII ~"},
                                           Mapping{"\xC3\xA9", "\xE9"},      // é
                                           Mapping{"\xC2\xA0", "\xA0"},      // no-break space
                                           Mapping{"\xC3\xBF", "\xFF"},      // ÿ
                                           Mapping{"\xE2\x82\xAC", "\x80"},  // €
                                           Mapping{"\xE2\x80\x9A", "\x82"},  // ‚
                                           Mapping{"\xE2\x84\xA2", "\x99"},  // ™
                                           Mapping{"\xC5\x93", "\x9C"},      // œ
                                           Mapping{"\xC5\xB8", "\x9F"},      // Ÿ
                                           Mapping{"\xC2\x81", "\x81"},      // undefined byte, C1 control
                                           Mapping{"\xC2\x9D", "\x9D"},      // undefined byte, C1 control
                                           Mapping{"a\xC3\xA9"
                                                   "b\xE2\x80\x94",
                                                   "a\xE9"
                                                   "b\x97"}));

TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // The counter is an int because a one-byte counter could not reach 256 and the loop would not
  // end. Byte 0 is included, so the conversions must go by length and not stop at a NUL.
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

TEST(Windows1252, CharactersAmongLongAsciiRunsAreConvertedAtEveryOffset) {
  // ASCII runs are scanned a word at a time: a character outside ASCII must
  // be found wherever it falls within or after such a word.
  for (std::size_t offset = 0; offset < 20; ++offset) {
    const std::string before(offset, 'a');
    const std::string after(19 - offset, 'z');
    EXPECT_EQ(toWindows1252(before + "\xE2\x82\xAC" + after), before + "\x80" + after) << "offset " << offset;
    // This is the euro sign without its last byte. Up to offset 18 a "z" stands where the
    // continuation byte belongs; at offset 19 the text simply ends. Both must throw.
    EXPECT_THROW(toWindows1252(before + "\xE2\x82" + after), TextConversionError) << "offset " << offset;
  }
}

class Windows1252Refusal : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(Windows1252Refusal, ThrowsWithAClearMessage) {
  try {
    toWindows1252(GetParam().first);
    // FAIL records the failure and returns from the test; it is reached only when the conversion
    // threw nothing.
    FAIL() << "no error";
  } catch (const TextConversionError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().second);
  }
}

const std::string kInvalid = "The text is not valid UTF-8.";

// Well-formed characters without a Windows-1252 byte are named by code point: C4 80 gives 4 * 64 +
// 0 = 256, so U+0100. U+0080 is refused because byte 80 belongs to the euro sign, while U+0081
// passes as byte 81. Malformed input gets one common message, whatever the defect.
INSTANTIATE_TEST_SUITE_P(
    Texts, Windows1252Refusal,
    ::testing::Values(
        std::pair{std::string("\xC2\x80"),
                  std::string("The character U+0080 cannot be stored: Windows-1252 has no such character.")},
        std::pair{std::string("x\xC4\x80"),
                  std::string("The character U+0100 cannot be stored: Windows-1252 has no such character.")},
        std::pair{std::string("\xF0\x9F\x98\x80"),
                  std::string("The character U+1F600 cannot be stored: Windows-1252 has no such character.")},
        std::pair{std::string("\xE9"), kInvalid},              // a lone Windows-1252 byte
        std::pair{std::string("\x80"), kInvalid},              // a stray continuation byte
        std::pair{std::string("\xC3"), kInvalid},              // cut short
        std::pair{std::string("\xE2\x82"), kInvalid},          // cut short
        std::pair{std::string("\xC3\x28"), kInvalid},          // bad continuation
        std::pair{std::string("\xC0\x80"), kInvalid},          // overlong
        std::pair{std::string("\xE0\x80\xA9"), kInvalid},      // overlong
        std::pair{std::string("\xED\xA0\x80"), kInvalid},      // surrogate
        std::pair{std::string("\xF4\x90\x80\x80"), kInvalid},  // beyond U+10FFFF
        std::pair{std::string("\xFF"), kInvalid}));

}  // namespace
}  // namespace quillmar::windows1252
