#pragma once

// A small reader of the sections of a 64-bit ELF file, for comparing the two
// builds of the utility library.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quillmar::utils::test {

struct ElfSection {
  std::uint32_t type = 0;
  std::uint64_t flags = 0;
  std::uint64_t address = 0;
  std::uint64_t fileOffset = 0;
  std::string content;  // empty for sections without file content
};

// The sections of the file by name; throws std::runtime_error when the file
// is no 64-bit ELF file.
std::map<std::string, ElfSection> readElfSections(const std::filesystem::path& file);

struct DynamicEntry {
  std::int64_t tag = 0;
  std::uint64_t value = 0;
  std::string text;  // the string of NEEDED, SONAME and RUNPATH entries
};

// The entries of the dynamic section, with their strings resolved.
std::vector<DynamicEntry> readDynamicEntries(const std::filesystem::path& file);

// The version needs (.gnu.version_r) as text, one line per library and
// version, with their strings resolved.
std::string describeVersionNeeds(const std::filesystem::path& file);

}  // namespace quillmar::utils::test
