#include "localservice/wire_text.h"

namespace quillmar::localservice {

namespace {

// Length of the UTF-8 sequence that starts at text[at], or 0 when the bytes
// there form none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned int codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0u) != 0x80u) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) return 0;
  if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) return 0;
  // U+FFFE and U+FFFF are no XML characters either.
  if (codePoint == 0xFFFE || codePoint == 0xFFFF) return 0;
  return length;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::optional<std::string> recordTextProblem(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return "is longer than " + std::to_string(maxBytes) + " bytes";
  if (!isValidUtf8(text)) return std::string("is not UTF-8 text");
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return std::string("holds a control character");
  return std::nullopt;
}

std::string xmlSafeText(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 && c != '\t' && c != '\n') {
      safe += kReplacement;
      ++at;
      continue;
    }
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
      safe += kReplacement;
      ++at;
      continue;
    }
    safe.append(text.substr(at, length));
    at += length;
  }
  return safe;
}

}  // namespace quillmar::localservice
