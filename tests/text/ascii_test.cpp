// The shared trimming rules: which bytes go at either end, and that nothing
// inside the text or beyond ASCII is touched.

#include <gtest/gtest.h>

#include <string_view>

#include "text/ascii.h"

namespace quillmar::ascii {
namespace {

using namespace std::string_view_literals;

TEST(Trimming, WhiteSpaceAndBlanksWithControls) {
  const struct {
    std::string_view text;
    std::string_view space;     // trimmedSpace
    std::string_view controls;  // trimmedBlanksAndControls
  } cases[] = {
      {"  a b  ", "a b", "a b"},
      {"\t\n\v\f\r x \r\n", "x", "x"},
      {"", "", ""},
      {" \t\r\n ", "", ""},
      // NUL, ESC and the unit separator are controls, not white space.
      {"\0a\x1b"sv, "\0a\x1b"sv, "a"},
      {"\x1f"
       "b"
       "\x01",
       "\x1f"
       "b"
       "\x01",
       "b"},
      // DEL and UTF-8 (a no-break space, an accented letter) stay.
      {"\x7f"
       "c\x7f",
       "\x7f"
       "c\x7f",
       "\x7f"
       "c\x7f"},
      {"\xc2\xa0"
       "d\xc3\xa9 ",
       "\xc2\xa0"
       "d\xc3\xa9",
       "\xc2\xa0"
       "d\xc3\xa9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimmedSpace(c.text), c.space) << testing::PrintToString(c.text);
    EXPECT_EQ(trimmedBlanksAndControls(c.text), c.controls) << testing::PrintToString(c.text);
  }
  static_assert(trimmedSpace(" k ") == "k");
}

}  // namespace
}  // namespace quillmar::ascii
