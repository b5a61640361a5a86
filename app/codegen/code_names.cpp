#include "codegen/code_names.h"

#include <cstdio>
#include <utility>

namespace quillmar::codegen {

namespace {

bool isLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

void appendOctal(std::string& out, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\%03o", value & 0xFFu);
  out.append(escape);
}

void appendUnicodeEscape(std::string& out, std::uint32_t unit) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit & 0xFFFFu));
  out.append(escape);
}

// The code point of the UTF-8 sequence at text[i] and its length; a byte
// that does not start a valid sequence is answered as itself with length 1.
std::pair<std::uint32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return {lead, 1};
  }
  if (i + length > text.size()) return {lead, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return {lead, 1};
    value = (value << 6) | (byte(i + k) & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {lead, 1};
  return {value, length};
}

}  // namespace

bool IsPlainIdentifier(std::string_view name) noexcept {
  if (name.empty() || !isLetter(name.front())) return false;
  for (const char c : name)
    if (!isLetter(c) && !isDigit(c)) return false;
  return true;
}

std::string IdentifierForm(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (!isLetter(c) && !isDigit(c)) c = '_';
  return out;
}

std::string CStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"' || c == '?') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || byte >= 0x7F) {
      appendOctal(out, byte);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string JavaStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [value, length] = decodeUtf8(text, i);
    i += length;
    switch (value) {
      case '\\':
        out.append("\\\\");
        continue;
      case '"':
        out.append("\\\"");
        continue;
      case '\r':
        out.append("\\r");
        continue;
      case '\n':
        out.append("\\n");
        continue;
      case '\t':
        out.append("\\t");
        continue;
      case '\b':
        out.append("\\b");
        continue;
      case '\f':
        out.append("\\f");
        continue;
      default:
        break;
    }
    if (value < 0x20 || value == 0x7F) {
      appendOctal(out, value);
    } else if (value < 0x7F) {
      out.push_back(static_cast<char>(value));
    } else if (value <= 0xFFFF) {
      appendUnicodeEscape(out, value);
    } else {
      const std::uint32_t offset = value - 0x10000;
      appendUnicodeEscape(out, 0xD800 + (offset >> 10));
      appendUnicodeEscape(out, 0xDC00 + (offset & 0x3FF));
    }
  }
  return out;
}

std::string SqlDelimitedName(std::string_view name, std::int32_t serverType) {
  char open = '"';
  char close = '"';
  switch (serverType) {
    case 0:
    case 1:
    case 5:
      open = '[';
      close = ']';
      break;
    case 2:
      open = close = '`';
      break;
    default:
      break;
  }
  std::string out(1, open);
  for (const char c : name) {
    out.push_back(c);
    if (c == close) out.push_back(c);
  }
  out.push_back(close);
  return out;
}

std::string SqlColumnName(std::string_view name, std::int32_t serverType) {
  return IsPlainIdentifier(name) ? std::string(name) : SqlDelimitedName(name, serverType);
}

}  // namespace quillmar::codegen
