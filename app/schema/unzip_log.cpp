/*
 * Turns the name of an archive item that failed to unpack into one log line and writes it; bytes
 * from 0x80 up pass unchanged, so UTF-8 names stay readable.
 */
#include "schema/unzip_log.h"

#include "schema/metadata_connection.h"
#include "text/ascii.h"

namespace quillmar::schema {

std::string UnzipItemFailureText(std::string_view fileName) {
  std::string text = "Error processing ";
  text.reserve(text.size() + fileName.size());
  for (const char c : fileName) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      // A line feed, 0x0A, becomes \x0A.
      text += "\\x";
      text += ascii::kUpperHexDigits[u >> 4];
      text += ascii::kUpperHexDigits[u & 0x0F];
    } else if (c == '\\') {
      text += "\\\\";
    } else {
      text += c;
    }
  }
  return text;
}

void LogUnzipItemFailure(std::string_view fileName) {
  MetadataConnection::LogMessage(UnzipItemFailureText(fileName));
}

}  // namespace quillmar::schema
