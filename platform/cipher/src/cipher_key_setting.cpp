/*
 * Finds the cipher key and checks its shape before handing it out. CipherKeySetting passes the
 * environment value and a settings path to cipherKeyFrom, which opens the ini file only when the
 * variable is unset or empty. settingsFileExposure stands apart: it looks at permission bits
 * alone, and no function here calls it.
 */
#include "cipher/cipher_key_setting.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "cipher/cipher_error.h"
#include "ini/ini_file.h"
#include "ini/message_text.h"
#include "text/ascii.h"

namespace quillmar::cipher {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<std::string> readSettingsValue(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
  const ini::IniFile settings(file);
  if (!settings.ValueExists(section, key)) {
    return std::nullopt;
  }
  return settings.ReadString(section, key, "");
}

// Asks the dynamic linker which object contains this function's own address, so a shared library
// gets its own path and not its host's; the main program falls through to /proc/self/exe.
std::filesystem::path moduleFilePath() {
  Dl_info info{};
  link_map* map = nullptr;
  // The link map names the shared object that holds this function; the
  // main program's entry has an empty name.
  if (dladdr1(reinterpret_cast<void*>(&moduleFilePath), &info, reinterpret_cast<void**>(&map),
              RTLD_DL_LINKMAP) != 0 &&
      map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(map->l_name, error);
    // Canonicalising can fail; the linker's own name is then used as it stands.
    return error ? std::filesystem::path(map->l_name) : canonical;
  }
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable;
}

std::filesystem::path settingsFilePath() { return moduleFilePath().parent_path() / kSettingsFileName; }

std::string cipherKeyFrom(const char* environmentValue, const std::filesystem::path& settingsFile) {
  std::string key;
  // A variable holding only blanks passes this test, so the file is not consulted and the trimmed,
  // empty key ends in the error below.
  if (environmentValue != nullptr && *environmentValue != '\0') {
    key = trimmed(environmentValue);
  } else if (auto value = readSettingsValue(settingsFile, kSettingsSection, kCipherKeyName)) {
    key = std::move(*value);
  }
  if (key.empty()) {
    throw CipherError(std::string("No cipher key is configured: set the environment variable ") +
                      kCipherKeyVariable + " or the key " + kCipherKeyName + " in section [" +
                      kSettingsSection + "] of " + ini::quotedPath(settingsFile) + ".");
  }
  // The length test comes first because begin() + 32 must not pass the end. Characters after the
  // 32nd are not checked, and the key is returned at full length.
  if (key.size() < 32 || !std::all_of(key.begin(), key.begin() + 32, ascii::isHexDigit)) {
    throw CipherError("The configured cipher key does not begin with 32 hexadecimal digits.");
  }
  return key;
}

std::optional<std::string> settingsFileExposure(const std::filesystem::path& settingsFile) {
  struct stat status {};
  // Mode 0640 or 0604 draws the warning, 0600 does not; a file that stat cannot examine gives
  // none.
  if (::stat(settingsFile.c_str(), &status) != 0 || (status.st_mode & (S_IRGRP | S_IROTH)) == 0) {
    return std::nullopt;
  }
  return "Warning: the settings file " + ini::quotedPath(settingsFile) +
         " can be read by other users, and it holds the cipher key; make it readable by its owner only "
         "(chmod 600).";
}

std::string CipherKeySetting() { return CipherKeySetting(settingsFilePath()); }

std::string CipherKeySetting(const std::filesystem::path& settingsFile) {
  return cipherKeyFrom(std::getenv(kCipherKeyVariable), settingsFile);
}

}  // namespace quillmar::cipher
