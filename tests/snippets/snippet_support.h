// Helpers shared by the snippet tests and their sample generator: whole
// files as text, the golden-file switch, and the pinned clock of the
// generated date members.
#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillmar::snippets {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// QUILLMAR_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
inline bool updatingGolden() {
  const char* value = std::getenv("QUILLMAR_UPDATE_GOLDEN");
  return value && std::string(value) == "1";
}

// 2010-05-17 09:30:05, the local time every generated date member is set to.
inline std::tm pinnedTime() {
  std::tm time{};
  time.tm_year = 2010 - 1900;
  time.tm_mon = 4;
  time.tm_mday = 17;
  time.tm_hour = 9;
  time.tm_min = 30;
  time.tm_sec = 5;
  return time;
}

}  // namespace quillmar::snippets
