#include "cipher/rc_codecs.h"
#include "text/ascii.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quillmar::cipher {
namespace {

constexpr bool isKept(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '@' || c == '_';
}

// The escaped form of each byte as one little-endian word: its characters in
// the low three bytes (one or three of them count) and their count in the
// high byte.
constexpr std::array<std::uint32_t, 256> makeEscapedBytes() {
  std::array<std::uint32_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (isKept(b)) {
      table[b] = static_cast<std::uint32_t>(b) | (1U << 24);
    } else {
      table[b] =
          static_cast<std::uint32_t>('%') |
          (static_cast<std::uint32_t>(static_cast<unsigned char>(ascii::kUpperHexDigits[b >> 4])) << 8) |
          (static_cast<std::uint32_t>(static_cast<unsigned char>(ascii::kUpperHexDigits[b & 0x0F])) << 16) |
          (3U << 24);
    }
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kEscapedBytes = makeEscapedBytes();

}  // namespace

std::string Escape(std::string_view bytes) {
  // Room for three characters a byte and one more: every byte stores a whole
  // word and moves on by its length, so the loop has no branch on the byte's
  // class, and the last word's spare byte lands in that extra character.
  std::string escaped(3 * bytes.size() + 1, '\0');
  char* out = escaped.data();
  for (const char c : bytes) {
    std::uint32_t word = kEscapedBytes[static_cast<unsigned char>(c)];
    const std::uint32_t length = word >> 24;
    if constexpr (std::endian::native == std::endian::big) {
      word = __builtin_bswap32(word);
    }
    std::memcpy(out, &word, sizeof word);
    out += length;
  }
  escaped.resize(static_cast<std::size_t>(out - escaped.data()));
  return escaped;
}

std::string Unescape(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (c == '%' && p + 2 < text.size()) {
      const int high = ascii::hexValue(text[p + 1]);
      const int low = ascii::hexValue(text[p + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        p += 3;
        continue;
      }
    }
    bytes.push_back(c);
    ++p;
  }
  return bytes;
}

}  // namespace quillmar::cipher
