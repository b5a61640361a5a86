// Helpers of the schema reader tests: a throw-away program folder holding
// copies of the shipped metadata and fix scripts, and small file helpers.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "../ini/temp_folder.h"

namespace quillmar::schema::testing {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A folder under the system's temporary folder, removed with the object.
// Its name ("quillmar-ini-" and six characters) holds no "metadata", which
// the fix-script folder rule would touch.
class TempProgramFolder : public quillmar::testing::TempFolder {
 public:
  // Copies data/Metadata and data/FixScripts of the source tree here.
  void copyShippedScripts() const {
    const std::filesystem::path source(QUILLMAR_SOURCE_DATA_DIR);
    std::filesystem::copy(source / "Metadata", path() / "Metadata", std::filesystem::copy_options::recursive);
    std::filesystem::copy(source / "FixScripts", path() / "FixScripts",
                          std::filesystem::copy_options::recursive);
  }
};

}  // namespace quillmar::schema::testing
