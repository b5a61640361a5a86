// The %XX escape: Escape and Unescape, malformed escapes included.

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "cipher/rc_codecs.h"

namespace quillmar::cipher {
namespace {

using namespace std::string_literals;

// Both tables share this type. The fields are std::string so that they can hold zero bytes, but
// such a row needs the s suffix: a plain literal would end at its first zero byte.
struct EscapeCase {
  std::string input;
  std::string expected;
};

class EscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTable, GivesTheExpectedText) { EXPECT_EQ(Escape(GetParam().input), GetParam().expected); }

// A blank is byte 0x20, so "a b%" becomes "a%20b%25". The percent sign is itself escaped;
// otherwise a literal "%41" in the input would read back as "A".
INSTANTIATE_TEST_SUITE_P(Cases, EscapeTable,
                         ::testing::Values(EscapeCase{"", ""}, EscapeCase{"a b%", "a%20b%25"},
                                           EscapeCase{"*-.@_", "*-.@_"}, EscapeCase{"AZaz09", "AZaz09"},
                                           EscapeCase{"/+~:", "%2F%2B%7E%3A"},
                                           EscapeCase{"\x00\x1F"s, "%00%1F"},
                                           EscapeCase{"\x7F\x80\xE9\xFF", "%7F%80%E9%FF"},
                                           EscapeCase{"caf\xE9 au lait", "caf%E9%20au%20lait"}));

class UnescapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(UnescapeTable, GivesTheExpectedBytes) { EXPECT_EQ(Unescape(GetParam().input), GetParam().expected); }

// In "%%41" the first "%" is followed by "%4", not two hexadecimal digits, so it is copied alone
// and "%41" then gives "A". In "%4%41" the result "%4A" stays as it is, because output is not
// scanned again. A "+" stays a plus and does not become a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnescapeTable,
    ::testing::Values(EscapeCase{"", ""}, EscapeCase{"%41%4a", "AJ"}, EscapeCase{"%41%4A", "AJ"},
                      EscapeCase{"%e9%E9", "\xE9\xE9"}, EscapeCase{"%00x", "\x00x"s},
                      // Malformed escapes are copied, and the scan goes on after the "%".
                      EscapeCase{"%", "%"}, EscapeCase{"%4", "%4"}, EscapeCase{"100%", "100%"},
                      EscapeCase{"%zz", "%zz"}, EscapeCase{"%zz1", "%zz1"}, EscapeCase{"%4g", "%4g"},
                      EscapeCase{"%g4", "%g4"}, EscapeCase{"%%41", "%A"}, EscapeCase{"%%%41", "%%A"},
                      EscapeCase{"%4%41", "%4A"}, EscapeCase{"%41%", "A%"}, EscapeCase{"%41%4", "A%4"},
                      // Bytes above 0x7F and other bytes are copied as they are.
                      EscapeCase{"\xE9\xFF%20\x80", "\xE9\xFF \x80"}, EscapeCase{"a+b c", "a+b c"}));

TEST(Escape, WritesOnlyTheKeptCharactersAndEscapes) {
  std::string all;
  // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  const std::string escaped = Escape(all);
  // 26 + 26 + 10 + 5 bytes pass, the other 189 take three characters each.
  EXPECT_EQ(escaped.size(), 67u + 3u * 189u);
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    // The cast matters: isalnum is undefined for negative values, which bytes above 0x7F become
    // where char is signed.
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '*' || c == '-' || c == '.' ||
                       c == '@' || c == '_' || c == '%';
    ASSERT_TRUE(plain) << "character " << int(static_cast<unsigned char>(c)) << " at " << i;
    if (c == '%') {
      // Guards the two reads below; an escape cut off at the end of the text fails here.
      ASSERT_LT(i + 2, escaped.size());
      for (const char digit : {escaped[i + 1], escaped[i + 2]}) {
        ASSERT_TRUE((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F')) << escaped;
      }
    }
  }
  EXPECT_EQ(Unescape(escaped), all);
}

TEST(Escape, UnescapeUndoesEscapeForRandomBytes) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 79, so empty text is covered too.
    std::string bytes(random() % 80, '\0');
    for (char& c : bytes) {
      c = static_cast<char>(random() % 256);
    }
    ASSERT_EQ(Unescape(Escape(bytes)), bytes);
  }
}

}  // namespace
}  // namespace quillmar::cipher
