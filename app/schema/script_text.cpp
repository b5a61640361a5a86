#include "schema/script_text.h"

#include <algorithm>
#include <fstream>

#include "text/ascii.h"

namespace quillmar::schema {

std::optional<std::string> ReadScriptText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string ReplaceMarkerIgnoringCase(const std::string& text, const std::string& marker,
                                      const std::string& value) {
  if (marker.empty()) return text;
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool match = text.size() - i >= marker.size() &&
                       std::equal(marker.begin(), marker.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                                  [](char a, char b) { return ascii::lower(a) == ascii::lower(b); });
    if (match) {
      result += value;
      i += marker.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

}  // namespace quillmar::schema
