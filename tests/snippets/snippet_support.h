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

#include "../support/calendar_time.h"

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
inline std::tm pinnedTime() { return quillmar::testing::calendarTime(2010, 5, 17, 9, 30, 5); }

}  // namespace quillmar::snippets
