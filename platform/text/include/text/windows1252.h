#pragma once

// The characters of the Windows-1252 code page, the 8-bit text of files and
// stored forms written on Windows.

#include <array>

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

}  // namespace quillmar::windows1252
