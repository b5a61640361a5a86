// The remembered choices of the Silverlight page generator's dialogs: the
// profile file "Data/VeskGrid.ini" beside the program, read and written key
// by key through the ini file class.
//
// Key names are built from names of the metadata document (database, table
// and field names), which may hold anything. A key is only stored when the
// profile file can hold it as a key line of its own and find it again: a key
// holding "=" or a line break, beginning with ";", "#" or "[", or beginning
// or ending with a blank would be read back as another key, a comment or a
// section header. Such a setting is neither written nor read: it keeps its
// default. Values are written so that the reader gives back exactly the text
// that was stored (quoted when blanks around them or a pair of enclosing
// quotes would otherwise be lost).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ini/ini_file.h"

namespace quillmar::silver {

inline constexpr std::string_view kVeskGridSection = "VeskGrid";
inline constexpr std::string_view kTableKeySection = "TABLE_KEY";
inline constexpr std::string_view kTableRelationSection = "TABLE_REL";
inline constexpr std::string_view kCodeOptionsSection = "CODE_OPTIONS";

// programFolder / "Data" / "VeskGrid.ini".
std::filesystem::path VeskGridIniPath(const std::filesystem::path& programFolder);

// True when the key can stand in a profile file as a key of its own.
bool IsStorableKey(std::string_view key) noexcept;

// The value as it is written, so that reading it answers value unchanged.
std::string StoredValue(std::string_view value);

// The text under the key, or defaultValue when the key is missing or cannot
// be stored.
std::string ReadSetting(const ini::IniFile& file, std::string_view section, std::string_view key,
                        std::string_view defaultValue);

// The integer under the key (as ini::IniFile::ReadInteger reads it), or
// defaultValue when the key is missing, cannot be stored or holds no number.
int ReadIntegerSetting(const ini::IniFile& file, std::string_view section, std::string_view key,
                       int defaultValue);

// Writes the value under the key at once; does nothing for a key that
// cannot be stored. Throws ini::IniFileError when the file cannot be written
// or the value holds a line break.
void WriteSetting(ini::IniFile& file, std::string_view section, std::string_view key, std::string_view value);

// A whole decimal number (optional sign, nothing else) in the range of int.
bool ParseWholeNumber(std::string_view text, int& value) noexcept;

}  // namespace quillmar::silver
