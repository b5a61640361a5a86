#include "cipher/rc_codecs.h"
#include "text/ascii.h"

#include <array>

namespace quillmar::cipher {
namespace {

constexpr bool isKept(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '@' || c == '_';
}

// The escaped form of each byte: its length (1 or 3) and its characters.
struct EscapedByte {
  char length;
  char text[3];
};

constexpr std::array<EscapedByte, 256> makeEscapedBytes() {
  std::array<EscapedByte, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (isKept(b)) {
      table[b] = EscapedByte{1, {static_cast<char>(b), 0, 0}};
    } else {
      table[b] = EscapedByte{3, {'%', ascii::kUpperHexDigits[b >> 4], ascii::kUpperHexDigits[b & 0x0F]}};
    }
  }
  return table;
}

constexpr std::array<EscapedByte, 256> kEscapedBytes = makeEscapedBytes();

}  // namespace

std::string Escape(std::string_view bytes) {
  std::string escaped(3 * bytes.size(), '\0');
  char* out = escaped.data();
  // Every byte writes three characters and moves on by its length, so the
  // loop has no branch on the byte's class.
  for (const char c : bytes) {
    const EscapedByte& e = kEscapedBytes[static_cast<unsigned char>(c)];
    out[0] = e.text[0];
    out[1] = e.text[1];
    out[2] = e.text[2];
    out += e.length;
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
