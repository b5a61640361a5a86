#pragma once

// Conversion between the program's UTF-8 texts and the 8-bit Windows-1252
// characters of the stored forms (encrypted strings, HTML text of the
// generated code).

#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::cipher {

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

}  // namespace quillmar::cipher
