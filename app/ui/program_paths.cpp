/*
 * Derives the ini path from a program file in both cases, either the running executable or an
 * assumed one.
 */
#include "program_paths.h"

#include "ini/program_files.h"

namespace quillmar::ui {

ProgramPaths ProgramPaths::ofRunningProgram() {
  const auto program = ini::programFile();
  return {program.parent_path(), ini::programIniFile(program)};
}

ProgramPaths ProgramPaths::inFolder(const std::filesystem::path& folder) {
  return {folder, ini::programIniFile(folder / "vordex")};
}

}  // namespace quillmar::ui
