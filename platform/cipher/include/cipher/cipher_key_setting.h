#pragma once

// The cipher key setting. It has no built-in value; the desktop program and
// both builds of the utility library read it the same way:
//
//   1. the environment variable QUILLMAR_CIPHER_KEY, when set and not empty;
//   2. else the key "CipherKey" in section [Settings] of the settings file
//      "Quillmar.settings" beside the module that holds this code: beside the
//      executable for the desktop program, beside the shared library file for
//      the utility library.
//
// The settings file is an ini file read with Windows profile rules (the
// program's ini reader, quillmar::ini::IniFile).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::cipher {

inline constexpr const char* kCipherKeyVariable = "QUILLMAR_CIPHER_KEY";
inline constexpr const char* kSettingsFileName = "Quillmar.settings";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kCipherKeyName = "CipherKey";

// The value of a key in a section of an ini file; nullopt when the file
// cannot be read or holds no such key.
std::optional<std::string> readSettingsValue(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key);

// The file (executable or shared library) that holds this code.
std::filesystem::path moduleFilePath();

// "Quillmar.settings" in the folder of moduleFilePath().
std::filesystem::path settingsFilePath();

// The cipher key from an environment value (may be null) or else from the
// settings file. Throws CipherError when neither gives a key, or when the key
// does not begin with 32 hexadecimal digits (a shorter or mistyped key would
// silently act as a key padded with zero bytes). The message names the
// settings file in double quotes, control characters escaped
// (ini::quotedPath), so that it stays one line.
std::string cipherKeyFrom(const char* environmentValue, const std::filesystem::path& settingsFile);

// A warning naming the settings file when users other than its owner (its
// group or everyone) may read it; nothing when they may not or when the file
// does not exist. The file holds the cipher key.
std::optional<std::string> settingsFileExposure(const std::filesystem::path& settingsFile);

// The configured cipher key: cipherKeyFrom(QUILLMAR_CIPHER_KEY, settingsFilePath()),
// or of the given settings file. Read anew on each call.
std::string CipherKeySetting();
std::string CipherKeySetting(const std::filesystem::path& settingsFile);

}  // namespace quillmar::cipher
