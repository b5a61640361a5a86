/*
 * Builds the quoted text byte by byte, escaping what could break a line or end the quotes early.
 */
#include "ini/message_text.h"

#include "text/ascii.h"

namespace quillmar::ini {

std::string quotedForMessage(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the test for control
    // characters below; the unsigned copy keeps them out.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          quoted += "\\x";
          // High half first: 0x1B is written as \x1B.
          quoted += ascii::kUpperHexDigits[byte >> 4];
          quoted += ascii::kUpperHexDigits[byte & 0x0F];
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

std::string quotedPath(const std::filesystem::path& path) { return quotedForMessage(path.native()); }

}  // namespace quillmar::ini
