/*
 * Turns raw names and texts into forms that generated C# and XAML can hold, and fills such values
 * into templates. Names build up in layers: the identifier form, then a guard for a leading digit,
 * then one for C# keywords, and the dotted variants apply a layer to each part of a namespace. The
 * problem checks answer a message instead of throwing, and an empty message means that the name
 * passes.
 */
#include "silver/silver_text.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "codegen/code_names.h"
#include "codegen/template_text.h"
#include "files/whole_file.h"
#include "schema/xml_text.h"
#include "text/ascii.h"

namespace quillmar::silver {

namespace {

constexpr std::string_view kMarkerStart = "{{__";

// An empty text is blank too, because the search finds nothing in it. Only the space counts, so a
// tab makes a text not blank.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Each part of a dotted name in its form, the dots kept between them.
std::string eachPart(std::string_view name, std::string (*form)(std::string_view)) {
  std::string out;
  // The test is <= so that an empty part after a last dot is still visited: "a." has the parts "a"
  // at 0 and "" at 2, and the result keeps its dot.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    if (start > 0) out += '.';
    out += form(name.substr(start, dot - start));
    start = dot + 1;
  }
  return out;
}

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
    // The first entry that matches wins, so a marker that is the beginning of another must stand
    // after it in the list. Each marker has to begin with kMarkerStart, since the scan stops
    // nowhere else.
    for (const MarkerValue& marker : markers) {
      if (text.substr(start).starts_with(marker.first)) {
        found = &marker;
        break;
      }
    }
    // An unknown marker stays as ordinary text. Only one character is passed over, so a known
    // marker that begins inside it is still found.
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
    // Plain char may be signed, and the bytes of multi-byte characters would then be negative and
    // pass the test for less than 0x20.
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
      // For the bytes E2 80 A8 this is 0x2000 + 0xA8 - 0x80 = 0x2028; a last byte A9 gives 0x2029.
      appendUnicodeEscape(out, 0x2000U + static_cast<unsigned char>(text[i + 2]) - 0x80U);  // LS, PS
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CSharpNamePart(std::string_view name) { return codegen::IdentifierForm(name); }

std::string ClrIdentifier(std::string_view name) {
  std::string out = codegen::IdentifierForm(name);
  // "2nd table" first becomes "2nd_table" and then "_2nd_table".
  if (!out.empty() && out.front() >= '0' && out.front() <= '9') out.insert(out.begin(), '_');
  return out;
}

std::string CSharpIdentifier(std::string_view name) {
  std::string out = ClrIdentifier(name);
  // A keyword is a name only with an "@" before it.
  if (codegen::IsKeyword(codegen::CodeLanguage::CSharp, out)) out.insert(out.begin(), '@');
  return out;
}

std::string CSharpDottedName(std::string_view name) { return eachPart(name, CSharpIdentifier); }
std::string ClrDottedName(std::string_view name) { return eachPart(name, ClrIdentifier); }

std::string NamespaceProblem(std::string_view name) {
  if (isBlank(name))
    return "The namespace is empty: the generated page code declares its classes in a namespace, such as "
           "SilverlightApplication1.";
  // "A..B" is refused at its second part, where start and dot are both 2 and the part is empty.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    if (isBlank(name.substr(start, dot - start)))
      return "The namespace \"" + std::string(name) +
             "\" has an empty part: each part between the dots names a namespace of the generated page code.";
    start = dot + 1;
  }
  return {};
}

std::string ServiceNameProblem(std::string_view name) {
  if (isBlank(name))
    return "The service name is empty: the generated page code reaches the web service through a proxy named "
           "after it, such as VeskSampleService.";
  return {};
}

std::string CodeOptionsProblem(std::string_view codeNamespace, std::string_view serviceName) {
  std::string problem = NamespaceProblem(codeNamespace);
  return problem.empty() ? ServiceNameProblem(serviceName) : problem;
}

std::string XamlAttributeText(std::string_view text) {
  // The brace is looked for in the raw text and the "{}" goes in front of the escaped one, so
  // "{x}" gives "{}{x}".
  std::string out = text.starts_with('{') ? "{}" : "";
  out += schema::XmlAttributeValue(text);
  return out;
}

void ReplaceFile(const std::filesystem::path& file, std::string_view text) {
  if (const int error = files::ReplaceFileText(file, text); error != 0)
    throw std::runtime_error("Cannot create file " + file.string() + " (" + std::strerror(error) + ")");
}

}  // namespace quillmar::silver
