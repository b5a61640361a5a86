#include "ini/settings.h"

#include <cstdlib>

#include "ini/ini_file.h"

namespace quillmar::ini {

Settings::Settings(const std::filesystem::path& folder) : m_fileName(folder / kFileName) {}

std::string Settings::value(std::string_view key) const {
  return IniFile(m_fileName).ReadString(kSection, key, "");
}

std::string Settings::cipherKey() const {
  const char* fromEnvironment = std::getenv(std::string(kCipherKeyVariable).c_str());
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return value("CipherKey");
}

}  // namespace quillmar::ini
