// Ini files with the semantics of Windows profile files, as the program's
// settings files have always been written:
//
//   [Section]
//   Key=Value
//
// - Section and key names are matched without regard to ASCII letter case and
//   without the blanks around them; the first matching section and the first
//   matching key in it win.
// - Values are read without the blanks around them; a value enclosed in a
//   matching pair of double or single quotes is read without the quotes.
// - Lines before the first section, comment lines (";" or "#") and lines that
//   are neither a section header nor a key=value pair are ignored by readers
//   and kept unchanged by writers.
// - Every write goes to the file at once; there is no cache to flush. Every
//   read looks at the file as it is now, so a missing or unreadable file
//   reads as empty and every value takes its default.
// - Texts are byte strings; the file's line ends (LF or CR LF) and a UTF-8
//   byte-order mark at its start are kept, a new file is written with LF.
// - A new file is created readable and writable by its owner only (mode 0600
//   before the umask); an existing file keeps its permissions.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::ini {

// A write that could not be stored. The message names the file (quoted, see
// quotedForMessage) and the reason: the system's text of the failure, or
// that a name or value holds a line break:
// "Unable to write to "<file name>": <reason>".
class IniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  explicit IniFile(std::filesystem::path fileName);

  const std::filesystem::path& FileName() const noexcept { return m_fileName; }

  // The value of the key, or defaultValue when the section or key is missing.
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  // The value as a decimal integer (optional sign), or hexadecimal with a
  // "$" or "0x" prefix; defaultValue when missing or not such a number.
  int ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const;
  // ReadInteger with 0 or 1 as default; true for every non-zero number.
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;

  // Store one value at once, creating the section and key when missing.
  // Throws IniFileError when the file cannot be written, and without writing
  // anything when the section name, key name or value holds a CR or LF (the
  // rest of the text would become lines of their own, keys among them).
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view ident, bool value);

  // True when the section holds at least one key.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // The key names of the section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // The section names of the file, in file order, each once.
  std::vector<std::string> ReadSections() const;
  // "Key=Value" for each key of the section, in file order.
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

  // Remove a whole section (every section of that name) or one key; a missing
  // one is no error. Throw IniFileError when the file cannot be written.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);

 private:
  std::filesystem::path m_fileName;
};

}  // namespace quillmar::ini
