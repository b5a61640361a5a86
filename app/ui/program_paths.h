// Where the program finds its files: the program folder (data folders and
// the settings file "Quillmar.settings") and the program ini file.
#pragma once

#include <filesystem>

namespace quillmar::ui {

struct ProgramPaths {
  std::filesystem::path folder;
  std::filesystem::path iniFile;

  // The running program's own: its executable's folder and the executable's
  // path with the extension ".ini".
  static ProgramPaths ofRunningProgram();
  // A program living in the given folder, its ini file named after the
  // program file "vordex".
  static ProgramPaths inFolder(const std::filesystem::path& folder);
};

}  // namespace quillmar::ui
