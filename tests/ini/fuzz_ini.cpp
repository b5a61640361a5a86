// libFuzzer target for the ini reader and writer: any file content must read
// without failing, a written value must read back, and the sections and the
// values of other keys must survive the write.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ini/ini_file.h"

namespace {

// The static initializer runs once, so all inputs of a process share one file. mkstemp fills in
// the X characters of the pattern and creates the file, and its descriptor is closed because only
// the name is needed.
std::filesystem::path scratchFile() {
  static const std::filesystem::path file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_ini-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    return std::filesystem::path(pattern);
  }();
  return file;
}

// Folds ASCII letters only and compares all other bytes exactly, independent of the locale.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = scratchFile();
  // The stream is a temporary that is destroyed at the end of this statement, so the data is
  // flushed and the file closed before IniFile reads it.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  quillmar::ini::IniFile ini(file);
  const auto sections = ini.ReadSections();
  std::vector<std::vector<std::string>> valuesBefore;
  for (const auto& section : sections) {
    valuesBefore.push_back(ini.ReadSectionValues(section));
    // The results are ignored: these calls only have to cope with whatever text the keys hold.
    ini.ReadInteger(section, "Left", 0);
    ini.ReadBool(section, "Saved", false);
  }
  ini.WriteString("GUI", "Left", "123");
  if (ini.ReadString("GUI", "Left", "") != "123") std::abort();
  // Section and key are spelled in another case to check that the lookup ignores it.
  if (ini.ReadInteger("gui", "LEFT", 0) != 123) std::abort();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    for (const auto& line : valuesBefore[i]) {
      // The first '=' separates the name, so "a=b=c" is the name "a" with the value "b=c".
      const auto equals = line.find('=');
      const std::string name = line.substr(0, equals);
      const std::string value = line.substr(equals + 1);
      if (sameName(sections[i], "GUI") && sameName(name, "Left")) continue;  // the key written above
      // The unusual default makes a key lost in the write differ from one whose value is empty.
      if (ini.ReadString(sections[i], name, "\x01missing") != value) std::abort();
    }
  }
  return 0;
}
