#include "schema/script_text.h"

#include <fstream>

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

}  // namespace quillmar::schema
