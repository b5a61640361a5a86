/*
 * Converts text between UTF-8 and Windows-1252. Toward Windows-1252, ASCII runs are copied in
 * bulk, and each other character is decoded, checked and looked up; the first bad one throws, so
 * no partial result is returned. The way back maps byte by byte. Both directions use the same
 * table, so converted text reads back unchanged.
 */
#include "text/windows1252.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/utf8.h"

namespace quillmar::windows1252 {
namespace {

// Answers the byte of a character, or -1 when Windows-1252 has none.
int byteOf(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<int>(character);
  }
  // U+0080 to U+009F also come here, since most have no byte: U+0080 gives -1, while U+20AC at
  // index 0 gives 0x80.
  for (std::size_t i = 0; i < kHighControlsBlock.size(); ++i) {
    if (kHighControlsBlock[i] == character) {
      return static_cast<int>(0x80 + i);
    }
  }
  return -1;
}

using utf8::append;

[[noreturn]] void throwInvalidUtf8() { throw TextConversionError("The text is not valid UTF-8."); }

// Decodes one UTF-8 sequence starting at position p; advances p past it.
char32_t decodeUtf8(std::string_view text, std::size_t& p) {
  const auto lead = static_cast<unsigned char>(text[p]);
  int continuation = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++p;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
    c = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation = 2;
    c = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation = 3;
    c = lead & 0x07;
    minimum = 0x10000;
  } else {
    throwInvalidUtf8();
  }
  // The lead byte counts too: with two bytes left, a three-byte sequence is cut off and must not
  // be read.
  if (text.size() - p <= static_cast<std::size_t>(continuation)) {
    throwInvalidUtf8();
  }
  for (int i = 1; i <= continuation; ++i) {
    const auto next = static_cast<unsigned char>(text[p + i]);
    if ((next & 0xC0) != 0x80) {
      throwInvalidUtf8();
    }
    // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 gives 0, below 0x800), surrogates and values past the last
  // code point.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    throwInvalidUtf8();
  }
  p += continuation + 1;
  return c;
}

}  // namespace

std::string toWindows1252(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  std::size_t p = 0;
  while (p < utf8.size()) {
    // Runs of ASCII are copied as they are.
    std::size_t run = p;
    // Eight bytes at a time while none has its high bit set.
    while (run + 8 <= utf8.size()) {
      std::uint64_t word;
      // memcpy because the position may be unaligned; the mask tests all eight high bits, whatever
      // the byte order.
      std::memcpy(&word, utf8.data() + run, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) {
        break;
      }
      run += 8;
    }
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) {
      ++run;
    }
    bytes.append(utf8.data() + p, run - p);
    p = run;
    // decodeUtf8 reads the byte at p, so the end must be caught first.
    if (p == utf8.size()) {
      break;
    }
    const char32_t c = decodeUtf8(utf8, p);
    const int byte = byteOf(c);
    if (byte < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw TextConversionError(std::string("The character ") + code +
                                " cannot be stored: Windows-1252 has no such character.");
    }
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

std::string fromWindows1252(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    if (byte < 0x80) {
      utf8.push_back(b);
    } else {
      append(utf8, characterOf(byte));
    }
  }
  return utf8;
}

}  // namespace quillmar::windows1252
