// Where the program's own files are: the folder of its executable holds the
// data folders, the program ini file and the settings file.
#pragma once

#include <filesystem>

namespace quillmar::ini {

// The path of the running executable (empty when the system cannot say).
std::filesystem::path programFile();

// The folder of the running executable.
std::filesystem::path programFolder();

// The program ini file: the program file's path with its extension replaced
// by ".ini" (added when it has none): ".../bin/vordex" -> ".../bin/vordex.ini".
std::filesystem::path programIniFile(const std::filesystem::path& programFile);

}  // namespace quillmar::ini
