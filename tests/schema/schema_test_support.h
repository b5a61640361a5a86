// Helpers of the schema reader tests: a throw-away program folder holding
// copies of the shipped metadata and fix scripts, and small file helpers.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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
// Its name holds no "metadata", which the fix-script folder rule would touch.
class TempProgramFolder {
 public:
  TempProgramFolder() {
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() /
             ("quillmar_schema_test_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_path);
  }
  ~TempProgramFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }

  // Copies data/Metadata and data/FixScripts of the source tree here.
  void copyShippedScripts() const {
    const std::filesystem::path source(QUILLMAR_SOURCE_DATA_DIR);
    std::filesystem::copy(source / "Metadata", m_path / "Metadata", std::filesystem::copy_options::recursive);
    std::filesystem::copy(source / "FixScripts", m_path / "FixScripts",
                          std::filesystem::copy_options::recursive);
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace quillmar::schema::testing
