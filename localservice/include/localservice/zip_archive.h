#pragma once

// The archive of a built project: a zip file of one stored (uncompressed)
// entry, written without zip64 extensions (PKWARE APPNOTE: local file header,
// the data, one central directory entry, end of central directory).

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace quillmar::localservice {

// CRC-32 as zip uses it (reflected polynomial 0xEDB88320).
std::uint32_t crc32Of(std::string_view bytes);

// The zip file of one entry that holds the content unchanged under that
// name, dated with the given local time (before 1980 reads as 1980-01-01).
// A name that is not ASCII is marked as UTF-8. Throws std::length_error when
// the name is longer than 65535 bytes or the content 4 GiB or more.
std::string storedZipArchive(std::string_view entryName, std::string_view content, const std::tm& modified);

}  // namespace quillmar::localservice
