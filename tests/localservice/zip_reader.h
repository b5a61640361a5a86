// Zip archives read for the tests apart from the service's writer: the end of
// central directory record, the central directory and each local header are
// walked as the format describes them, every field the two headers share is
// compared, and each entry's CRC-32 is checked with zlib. Where the unzip
// program is installed, it tests and extracts the archive too.
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::localservice::testing {

struct ZipEntry {
  std::string name;
  std::string content;
  std::uint16_t flags = 0;
};

struct ZipContents {
  std::vector<ZipEntry> entries;
  std::string problem;  // empty when the archive reads cleanly
};

inline ZipContents readZip(const std::string& zip) {
  ZipContents contents;
  const auto u16 = [&](std::size_t at) -> std::uint32_t {
    return static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1]) << 8;
  };
  const auto u32 = [&](std::size_t at) -> std::uint32_t { return u16(at) | u16(at + 2) << 16; };
  const auto fail = [&](const std::string& problem) {
    contents.problem = problem;
    return contents;
  };
  // No archive comment: the end record is the last 22 bytes.
  if (zip.size() < 22) return fail("shorter than an end of central directory record");
  const std::size_t end = zip.size() - 22;
  if (u32(end) != 0x06054B50) return fail("no end of central directory record at the end");
  if (u16(end + 4) != 0 || u16(end + 6) != 0) return fail("spans several disks");
  const std::uint32_t count = u16(end + 10);
  if (u16(end + 8) != count) return fail("entry counts differ");
  const std::size_t directorySize = u32(end + 12);
  const std::size_t directoryOffset = u32(end + 16);
  if (directoryOffset + directorySize != end)
    return fail("the central directory does not end at the end record");
  std::size_t at = directoryOffset;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + 46 > end || u32(at) != 0x02014B50) return fail("a central directory entry is missing");
    const std::uint32_t flags = u16(at + 8);
    const std::uint32_t method = u16(at + 10);
    const std::uint32_t crc = u32(at + 16);
    const std::size_t compressed = u32(at + 20);
    const std::size_t size = u32(at + 24);
    const std::size_t nameLength = u16(at + 28);
    const std::size_t extraLength = u16(at + 30);
    const std::size_t commentLength = u16(at + 32);
    const std::size_t local = u32(at + 42);
    ZipEntry entry;
    entry.flags = static_cast<std::uint16_t>(flags);
    entry.name = zip.substr(at + 46, nameLength);
    at += 46 + nameLength + extraLength + commentLength;
    if (at > end) return fail("a central directory entry runs past the directory");
    if (method != 0 || compressed != size) return fail(entry.name + " is not stored");
    if (local + 30 > directoryOffset || u32(local) != 0x04034B50)
      return fail(entry.name + " has no local header");
    if (u16(local + 6) != flags || u16(local + 8) != method || u32(local + 14) != crc ||
        u32(local + 18) != compressed || u32(local + 22) != size || u16(local + 26) != nameLength ||
        zip.compare(local + 30, nameLength, entry.name) != 0)
      return fail(entry.name + ": the local header differs from the central directory");
    const std::size_t data = local + 30 + nameLength + u16(local + 28);
    if (data + size > directoryOffset) return fail(entry.name + " runs into the central directory");
    entry.content = zip.substr(data, size);
    const uLong check = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(entry.content.data()),
                                static_cast<uInt>(entry.content.size()));
    if (check != crc) return fail(entry.name + ": the CRC-32 does not match the content");
    contents.entries.push_back(std::move(entry));
  }
  if (at != end) return fail("the central directory holds more than its entries");
  return contents;
}

// When the unzip program is installed: nullopt when "unzip -t" passes the
// archive and "unzip -p" extracts exactly the expected content, otherwise
// what went wrong. Without unzip: nullopt and ran = false.
inline std::optional<std::string> unzipCheck(const std::string& zip, const std::string& expectedContent,
                                             bool& ran) {
  ran = false;
  if (::access("/usr/bin/unzip", X_OK) != 0) return std::nullopt;
  ran = true;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kestrin_zip_check_" + std::to_string(::getpid()) + ".zip");
  { std::ofstream(file, std::ios::binary) << zip; }
  const auto run = [](const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    return ::pclose(pipe);
  };
  std::string output;
  std::optional<std::string> problem;
  if (run("/usr/bin/unzip -tqq '" + file.string() + "' 2>&1", output) != 0)
    problem = "unzip -t refuses the archive: " + output;
  else if (run("/usr/bin/unzip -p '" + file.string() + "'", output) != 0 || output != expectedContent)
    problem = "unzip -p extracts other bytes";
  std::filesystem::remove(file);
  return problem;
}

}  // namespace quillmar::localservice::testing
