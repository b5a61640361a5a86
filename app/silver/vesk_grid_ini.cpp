/*
 * Guards the profile file of the generator's dialogs against keys and values that would not
 * survive being written and read back. Reading and writing apply the same key test, so a refused
 * key gives the default on reading and changes nothing on writing. Values pass through the quoting
 * step on writing only, since the ini reader removes the quotes itself.
 */
#include "silver/vesk_grid_ini.h"

#include <charconv>

namespace quillmar::silver {
namespace {

// The characters the profile file reader strips around names and values.
bool isBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::filesystem::path VeskGridIniPath(const std::filesystem::path& programFolder) {
  return programFolder / "Data" / "VeskGrid.ini";
}

bool IsStorableKey(std::string_view key) noexcept {
  // The empty test comes first because front() and back() need at least one character.
  if (key.empty() || isBlank(key.front()) || isBlank(key.back())) return false;
  if (key.front() == ';' || key.front() == '#' || key.front() == '[') return false;
  return key.find_first_of("=\r\n") == std::string_view::npos;
}

std::string StoredValue(std::string_view value) {
  const bool blankAround = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
  // A value such as 'x' in quotes of its own would lose them on reading, so it is stored as "'x'".
  // A lone quote character is no pair and is stored as it is.
  const bool quotedAlready =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  if (!blankAround && !quotedAlready) return std::string(value);
  // The reader takes away one pair of enclosing quotes and nothing inside.
  return "\"" + std::string(value) + "\"";
}

std::string ReadSetting(const ini::IniFile& file, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
  if (!IsStorableKey(key)) return std::string(defaultValue);
  return file.ReadString(section, key, defaultValue);
}

int ReadIntegerSetting(const ini::IniFile& file, std::string_view section, std::string_view key,
                       int defaultValue) {
  if (!IsStorableKey(key)) return defaultValue;
  return file.ReadInteger(section, key, defaultValue);
}

void WriteSetting(ini::IniFile& file, std::string_view section, std::string_view key,
                  std::string_view value) {
  if (!IsStorableKey(key)) return;
  file.WriteString(section, key, StoredValue(value));
}

bool ParseWholeNumber(std::string_view text, int& value) noexcept {
  // from_chars takes a "-" but no "+"; a "+" is allowed before the digits only.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // "12a" stops before the "a" and 2147483648 is out of range for a 32-bit int; both are refused,
  // and value keeps what it held before.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace quillmar::silver
