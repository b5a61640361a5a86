#pragma once

// The characters of the Windows-1252 code page, the 8-bit text of files and
// stored forms written on Windows (encrypted strings, HTML text of the
// generated code, rich text), and the conversion between the program's UTF-8
// texts and those bytes.

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::windows1252 {

// Characters of the bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves
// undefined map to the C1 control of the same value, as Windows converts them.
inline constexpr std::array<char32_t, 32> kHighControlsBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// The character of a byte; every byte has one.
constexpr char32_t characterOf(unsigned char byte) noexcept {
  if (byte >= 0x80 && byte < 0xA0) return kHighControlsBlock[byte - 0x80];
  return byte;
}

// A text that cannot be converted: not valid UTF-8, or a character that
// Windows-1252 cannot hold.
class TextConversionError : public std::runtime_error {
 public:
  explicit TextConversionError(const std::string& message) : std::runtime_error(message) {}
};

// UTF-8 to Windows-1252 bytes. U+0000 to U+007F and U+00A0 to U+00FF map to
// the byte of the same value, the 27 typographic characters of 0x80-0x9F
// (euro sign, quotes, dashes, ...) to their bytes, and the five C1 controls
// U+0081, U+008D, U+008F, U+0090, U+009D to the five bytes Windows-1252
// leaves undefined, as Windows converts them. Throws TextConversionError for
// invalid UTF-8 or any other character.
std::string toWindows1252(std::string_view utf8);

// Windows-1252 bytes to UTF-8, the inverse of toWindows1252. Never fails:
// every byte has a character.
std::string fromWindows1252(std::string_view bytes);

}  // namespace quillmar::windows1252
