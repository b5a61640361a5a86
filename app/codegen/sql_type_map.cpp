/*
 * Loads template and map files whole and turns the lines of a SQL type map into a table from type
 * name to type code. Loading and lookup both fold the name with ascii::lowered, and they must go
 * on sharing that folding or names stop matching. A code stays text until it is asked for, so a
 * malformed number surfaces at its lookup and not while the map is loaded.
 */
#include "codegen/sql_type_map.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "files/whole_file.h"
#include "schema/grid_file.h"
#include "text/ascii.h"

namespace quillmar::codegen {

std::string ReadTemplateFile(const std::filesystem::path& path) {
  std::string text;
  if (files::ReadWholeFile(path, text) != 0)
    throw TemplateFileError("Cannot open file \"" + path.string() + "\"");
  return text;
}

void SqlTypeMap::LoadFromFile(const std::filesystem::path& path) { LoadFromText(ReadTemplateFile(path)); }

void SqlTypeMap::LoadFromText(std::string_view text) {
  m_values.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos)
      m_values.try_emplace(ascii::lowered(line.substr(0, equals)), line.substr(equals + 1));
    start = end;
    // CR LF is stepped over as one break, as is a lone CR or LF.
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
}

std::string SqlTypeMap::Value(std::string_view typeName) const {
  const auto found = m_values.find(ascii::lowered(typeName));
  return found == m_values.end() ? std::string() : found->second;
}

int SqlTypeMap::Code(std::string_view typeName) const { return StrToInt(Value(typeName)); }

int StrToInt(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  long long magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const long long value = negative ? -magnitude : magnitude;
  // from_chars reads a minus sign itself, so without the test for a second sign "--5" would pass
  // as 5.
  if (digits.empty() || digits.front() == '-' || error != std::errc() ||
      end != digits.data() + digits.size() || value < INT32_MIN || value > INT32_MAX)
    throw schema::ConversionError("'" + std::string(text) + "' is not a valid integer value");
  return static_cast<int>(value);
}

}  // namespace quillmar::codegen
