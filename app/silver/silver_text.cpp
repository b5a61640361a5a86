#include "silver/silver_text.h"

#include <cstring>
#include <stdexcept>

#include "codegen/code_names.h"
#include "codegen/template_text.h"
#include "schema/file_replace.h"
#include "schema/xml_text.h"
#include "text/ascii.h"

namespace quillmar::silver {

namespace {

constexpr std::string_view kMarkerStart = "{{__";

void appendUnicodeEscape(std::string& out, unsigned value) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += ascii::kUpperHexDigits[(value >> shift) & 0xFU];
}

}  // namespace

std::string TemplateLines(std::string_view text) { return codegen::NormalizeLineBreaks(text); }

std::string FillMarkers(std::string_view text, const std::vector<MarkerValue>& markers) {
  std::string filled;
  filled.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = text.find(kMarkerStart, position);
    if (start == std::string_view::npos) break;
    filled.append(text, position, start - position);
    position = start;
    const MarkerValue* found = nullptr;
    for (const MarkerValue& marker : markers) {
      if (text.substr(start).starts_with(marker.first)) {
        found = &marker;
        break;
      }
    }
    if (found == nullptr) {
      filled += text[position++];
      continue;
    }
    filled += found->second;
    position += found->first.size();
  }
  if (position < text.size()) filled.append(text, position);
  return filled;
}

std::string CSharpStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (byte < 0x20) {
      appendUnicodeEscape(out, byte);
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      appendUnicodeEscape(out, 0x85);  // NEXT LINE
      ++i;
    } else if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      appendUnicodeEscape(out, 0x2000U + static_cast<unsigned char>(text[i + 2]) - 0x80U);  // LS, PS
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CSharpIdentifier(std::string_view name) { return codegen::IdentifierForm(name); }

std::string CSharpDottedName(std::string_view name) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = name.find('.', start);
    out += codegen::IdentifierForm(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    out += '.';
    start = dot + 1;
  }
  return out;
}

std::string XamlAttributeText(std::string_view text) {
  std::string out = text.starts_with('{') ? "{}" : "";
  out += schema::XmlAttributeValue(text);
  return out;
}

void ReplaceFile(const std::filesystem::path& file, std::string_view text) {
  if (const int error = schema::ReplaceFileText(file, text); error != 0)
    throw std::runtime_error("Cannot create file " + file.string() + " (" + std::strerror(error) + ")");
}

}  // namespace quillmar::silver
