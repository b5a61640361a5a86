/*
 * Builds, in one string, a zip archive that holds a single uncompressed entry. The parts are
 * appended in file order: local header, name, content, central directory header, end record. The
 * directory's offset and size are measured from the growing string, so the order of the appends
 * matters. Input too large for the plain 16-bit and 32-bit fields is refused with
 * std::length_error.
 */
#include "localservice/zip_archive.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace quillmar::localservice {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndOfDirectorySignature = 0x06054B50;
constexpr std::uint16_t kVersionNeeded = 10;               // 1.0: stored entries
constexpr std::uint16_t kVersionMadeBy = (3u << 8) | 30u;  // Unix, 3.0
constexpr std::uint16_t kUtf8NameFlag = 1u << 11;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint32_t kRegularFileMode = 0100644;

// Runs at compile time. Each entry is the result of eight CRC steps on one byte value, lowest bit
// first; entry 0x80 is 0xEDB88320 itself.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// Writes the low byte first, as zip requires, whatever the host's byte order.
void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// Low half first as well: 0x04034B50 comes out as 50 4B 03 04.
void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

// The default is a real date because month and day count from 1; a zero date would name neither.
struct DosStamp {
  std::uint16_t time = 0;
  std::uint16_t date = (1u << 5) | 1u;  // 1980-01-01
};

// Seven bits hold the year since 1980, hence the limit 2107; years outside give the default stamp.
// Seconds are kept in steps of two. 2024-03-15 13:45:30 gives date 0x586F and time 0x6DAF. The
// other members are not range-checked, so t must be normalised.
DosStamp dosStamp(const std::tm& t) {
  DosStamp stamp;
  const int year = t.tm_year + 1900;
  if (year < 1980 || year > 2107) return stamp;
  stamp.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  stamp.time = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  return stamp;
}

bool isAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

// Starting from all ones makes leading zero bytes count. "123456789" gives 0xCBF43926, and empty
// input gives 0.
std::uint32_t crc32Of(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string storedZipArchive(std::string_view entryName, std::string_view content, const std::tm& modified) {
  if (entryName.size() > std::numeric_limits<std::uint16_t>::max())
    throw std::length_error("the zip entry name is longer than 65535 bytes");
  // 0xFFFFFFFF itself would announce zip64 sizes.
  if (content.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("the zip entry is 4 GiB or larger");
  const auto nameLength = static_cast<std::uint16_t>(entryName.size());
  const auto size = static_cast<std::uint32_t>(content.size());
  const std::uint32_t crc = crc32Of(content);
  // The flag declares the name to be UTF-8; the bytes themselves are not checked here.
  const std::uint16_t flags = isAscii(entryName) ? 0 : kUtf8NameFlag;
  const DosStamp stamp = dosStamp(modified);

  // The fields the local header and the central directory header share, in
  // their order: version needed ... extra field length.
  const auto putEntryFields = [&](std::string& zip) {
    put16(zip, kVersionNeeded);
    put16(zip, flags);
    put16(zip, kMethodStored);
    put16(zip, stamp.time);
    put16(zip, stamp.date);
    put32(zip, crc);
    put32(zip, size);  // compressed size
    put32(zip, size);  // uncompressed size
    put16(zip, nameLength);
    put16(zip, 0);  // extra field length
  };

  std::string zip;
  // 30, 46 and 22 are the fixed sizes of the two headers and the end record; the name appears
  // twice.
  zip.reserve(30 + 46 + 22 + 2 * entryName.size() + content.size());
  put32(zip, kLocalHeaderSignature);
  putEntryFields(zip);
  zip.append(entryName);
  zip.append(content);

  const std::size_t directoryOffset = zip.size();
  // Content just under the limit can still pass it once the local header and name are added.
  if (directoryOffset >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("the zip archive is 4 GiB or larger");
  put32(zip, kCentralHeaderSignature);
  put16(zip, kVersionMadeBy);
  putEntryFields(zip);
  put16(zip, 0);  // comment length
  put16(zip, 0);  // disk number
  put16(zip, 0);  // internal attributes
  // The upper half carries the Unix mode, which readers interpret by the Unix mark in
  // kVersionMadeBy.
  put32(zip, kRegularFileMode << 16);
  put32(zip, 0);  // offset of the local header
  zip.append(entryName);
  // Must be taken before the end record is appended, which is not part of the directory.
  const std::size_t directorySize = zip.size() - directoryOffset;

  put32(zip, kEndOfDirectorySignature);
  put16(zip, 0);  // this disk
  put16(zip, 0);  // disk of the directory
  put16(zip, 1);  // entries on this disk
  put16(zip, 1);  // entries in all
  put32(zip, static_cast<std::uint32_t>(directorySize));
  put32(zip, static_cast<std::uint32_t>(directoryOffset));
  put16(zip, 0);  // comment length
  return zip;
}

}  // namespace quillmar::localservice
