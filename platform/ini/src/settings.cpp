/*
 * Looks each value up in the ini file at call time, so edits show without a restart.
 */
#include "ini/settings.h"

#include "ini/ini_file.h"

namespace quillmar::ini {

Settings::Settings(const std::filesystem::path& folder) : m_fileName(folder / kFileName) {}

std::string Settings::value(std::string_view key) const {
  return IniFile(m_fileName).ReadString(kSection, key, "");
}

}  // namespace quillmar::ini
