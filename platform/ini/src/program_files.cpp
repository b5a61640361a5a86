/*
 * Finds the executable through Linux's /proc link and derives the other paths from it; if the link
 * cannot be read, the program path and its folder are empty.
 */
#include "ini/program_files.h"

#include <system_error>

namespace quillmar::ini {

std::filesystem::path programFile() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return path;
}

std::filesystem::path programFolder() { return programFile().parent_path(); }

std::filesystem::path programIniFile(const std::filesystem::path& programFile) {
  auto ini = programFile;
  ini.replace_extension(".ini");
  return ini;
}

}  // namespace quillmar::ini
