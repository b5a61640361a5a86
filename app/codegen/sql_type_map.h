#pragma once

// The SQL type map "Data/Yvor_SQLTypes.txt": one entry a line, a SQL type
// name as the schema sources deliver it, an equals sign and the type's ODBC
// type code in decimal. The name is everything before the first equals sign;
// names are looked up without regard to letter case, and the first line of a
// name counts.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillmar::codegen {

// A template or type map file that cannot be opened or read:
// "Cannot open file \"<path>\"".
class TemplateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole content of a template or map file (files::ReadWholeFile);
// TemplateFileError when it cannot be read or is not a plain file (a folder,
// a pipe).
std::string ReadTemplateFile(const std::filesystem::path& path);

class SqlTypeMap {
 public:
  // Reads the map file; TemplateFileError when it cannot be read.
  void LoadFromFile(const std::filesystem::path& path);
  // Takes the map from its text (lines ended by CR LF, CR or LF).
  void LoadFromText(std::string_view text);

  // The text after the equals sign of the name's line; empty when the map
  // has no such name.
  std::string Value(std::string_view typeName) const;
  // That text as a decimal integer; schema::ConversionError
  // ("'<text>' is not a valid integer value") when it is not one, which is
  // also the answer for a name missing from the map.
  int Code(std::string_view typeName) const;

  std::size_t Count() const noexcept { return m_values.size(); }

 private:
  std::unordered_map<std::string, std::string> m_values;  // lower-case name -> value
};

// A decimal integer with an optional sign, as the platform's integer
// conversion reads it; schema::ConversionError otherwise.
int StrToInt(std::string_view text);

}  // namespace quillmar::codegen
