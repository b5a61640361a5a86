// GUID creation and the text forms of a GUID.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <string>

#include "guid/guid_utils.h"

namespace quillmar::guid {
namespace {

// The fields have leading zeros and a first D4 byte of 0x00, so a format that drops its zero
// padding gives a different text.
Guid sampleGuid() {
  Guid guid;
  guid.D1 = 0x0123ABCD;
  guid.D2 = 0x45EF;
  guid.D3 = 0x0A9b;
  guid.D4 = {0x00, 0x1F, 0x2e, 0xA3, 0xB4, 0xC5, 0xD6, 0xFF};
  return guid;
}

struct StyleCase {
  int style;
  std::string expected;
};

class FormatGuidStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FormatGuidStyles, WritesTheStyle) {
  EXPECT_EQ(FormatGuid(sampleGuid(), GetParam().style), GetParam().expected);
}

// Style 1 is the texts of styles 2 to 5 joined by CR LF with none at the end. A number outside 0
// to 5, negative ones included, gives "?" instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Styles, FormatGuidStyles,
    ::testing::Values(
        StyleCase{0, "{0123ABCD-45EF-0A9B-001F-2EA3B4C5D6FF}"},
        StyleCase{1, "D1: $0123ABCD\r\nD2: $45EF\r\nD3: $0A9B\r\nD4: $00 $1F $2E $A3 $B4 $C5 $D6 $FF"},
        StyleCase{2, "D1: $0123ABCD"}, StyleCase{3, "D2: $45EF"}, StyleCase{4, "D3: $0A9B"},
        StyleCase{5, "D4: $00 $1F $2E $A3 $B4 $C5 $D6 $FF"}, StyleCase{6, "?"}, StyleCase{-1, "?"},
        StyleCase{100, "?"}));

TEST(FormatGuid, StyleFiveOfAZeroD4) {
  // The fields are not set here: the test relies on a default Guid being all zero.
  Guid guid;
  EXPECT_EQ(FormatGuid(guid, 5), "D4: $00 $00 $00 $00 $00 $00 $00 $00");
  EXPECT_EQ(FormatGuid(guid, 0), "{00000000-0000-0000-0000-000000000000}");
}

TEST(FormatGuidParts, FillsThePartsInOrder) {
  // There are eleven parts: D1, D2, D3 and then the eight bytes of D4 one by one. Each takes one
  // %s, and the groups come only from the separators in the format.
  EXPECT_EQ(FormatGuidParts(sampleGuid(), "%s|%s|%s|%s%s|%s%s%s%s%s%s"),
            "0123ABCD|45EF|0A9B|001F|2EA3B4C5D6FF");
  // A format may use fewer parts than there are, and "%%" writes a percent sign without using one
  // up.
  EXPECT_EQ(FormatGuidParts(sampleGuid(), "100%% %s"), "100% 0123ABCD");
  EXPECT_EQ(FormatGuidParts(sampleGuid(), "no parts"), "no parts");
  EXPECT_EQ(FormatGuidParts(sampleGuid(), ""), "");
}

TEST(FormatGuidParts, RefusesFormatsThatDoNotFit) {
  EXPECT_THROW(FormatGuidParts(sampleGuid(), "%d"), std::invalid_argument);
  EXPECT_THROW(FormatGuidParts(sampleGuid(), "trailing %"), std::invalid_argument);
  // Twelve placeholders are one more than the parts available.
  EXPECT_THROW(FormatGuidParts(sampleGuid(), "%s%s%s%s%s%s%s%s%s%s%s%s"), std::invalid_argument);
}

TEST(NewGuidString, GivesDistinctRandomGuidsInRegistryForm) {
  const std::regex registryForm("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  const std::string first = NewGuidString();
  const std::string second = NewGuidString();
  // 32 hexadecimal digits, four hyphens and two braces make 38.
  EXPECT_EQ(first.size(), 38u);
  EXPECT_TRUE(std::regex_match(first, registryForm)) << first;
  EXPECT_TRUE(std::regex_match(second, registryForm)) << second;
  EXPECT_NE(first, second);
}

TEST(NewGuid, FieldsMatchTheRegistryForm) {
  Guid guid;
  NewGuid(guid);
  // Version 4 (random) in the high nibble of D3, variant 10xx in D4[0].
  EXPECT_EQ(guid.D3 >> 12, 4);
  // The top two bits of the byte must be 10, which is 2 after the shift. This is why the registry
  // form has 8, 9, A or B at that place.
  EXPECT_EQ(guid.D4[0] >> 6, 2);
  // The text takes 38 characters and a terminating zero, so 40 is enough.
  char expected[40];
  // The expected text is built with snprintf straight from the fields, so it does not depend on
  // the formatting code under test.
  std::snprintf(expected, sizeof expected, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.D1,
                guid.D2, guid.D3, guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4], guid.D4[5],
                guid.D4[6], guid.D4[7]);
  EXPECT_EQ(FormatGuid(guid, 0), expected);
}

}  // namespace
}  // namespace quillmar::guid
