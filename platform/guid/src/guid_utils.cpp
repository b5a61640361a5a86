/*
 * Random GUIDs come from libuuid and are packed into the four-field record. Both the registry form
 * and the template formatter start from the same list of eleven upper-case hexadecimal pieces, so
 * the order of that list is what ties them together. The single-field styles skip the list and
 * convert their own field.
 */
#include "guid/guid_utils.h"

#include <uuid/uuid.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace quillmar::guid {
namespace {

// Holds eleven "%s", one for each piece from guidParts; a twelfth would make FormatGuidParts
// throw.
constexpr std::string_view kPartsFormat =
    "D1: $%s\r\nD2: $%s\r\nD3: $%s\r\nD4: $%s $%s $%s $%s $%s $%s $%s $%s";

// The width is a minimum, filled with leading zeros: 0x1A with 8 digits gives "0000001A". A 32-bit
// value needs at most eight digits, so the buffer suffices.
std::string hexText(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::vector<std::string> guidParts(const Guid& guid) {
  std::vector<std::string> parts;
  parts.reserve(11);
  parts.push_back(hexText(guid.D1, 8));
  parts.push_back(hexText(guid.D2, 4));
  parts.push_back(hexText(guid.D3, 4));
  for (const std::uint8_t b : guid.D4) {
    parts.push_back(hexText(b, 2));
  }
  return parts;
}

// "D<n>:<text>", the form of the single-part styles.
std::string partLine(int number, const std::string& text) {
  return "D" + std::to_string(number) + ":" + text;
}

}  // namespace

void NewGuid(Guid& guid) {
  uuid_t bytes;
  uuid_generate_random(bytes);
  // The bytes are joined most significant first, whatever the machine's byte order: 12 34 56 78
  // becomes D1 = 0x12345678.
  guid.D1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
            (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  guid.D2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.D3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) {
    guid.D4[i] = bytes[8 + i];
  }
}

std::string FormatGuidParts(const Guid& guid, std::string_view format) {
  const std::vector<std::string> parts = guidParts(guid);
  std::string text;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text.push_back(format[i]);
      continue;
    }
    // A "%" at the very end yields a zero character here, which matches no directive and so ends
    // in the exception.
    const char directive = i + 1 < format.size() ? format[i + 1] : '\0';
    if (directive == '%') {
      text.push_back('%');
    } else if (directive == 's' && next < parts.size()) {
      text += parts[next++];
    } else {
      throw std::invalid_argument("Format \"" + std::string(format) + "\" does not fit the GUID's parts.");
    }
    ++i;
  }
  return text;
}

std::string FormatGuid(const Guid& guid, int style) {
  switch (style) {
    case 0: {
      // Pieces 3 and 4, the first two bytes of D4, form the fourth group; the other six form the
      // last.
      const auto p = guidParts(guid);
      return "{" + p[0] + "-" + p[1] + "-" + p[2] + "-" + p[3] + p[4] + "-" + p[5] + p[6] + p[7] + p[8] +
             p[9] + p[10] + "}";
    }
    case 1:
      return FormatGuidParts(guid, kPartsFormat);
    case 2:
      return partLine(1, " $" + hexText(guid.D1, 8));
    case 3:
      return partLine(2, " $" + hexText(guid.D2, 4));
    case 4:
      return partLine(3, " $" + hexText(guid.D3, 4));
    case 5: {
      std::string bytes;
      for (const std::uint8_t b : guid.D4) {
        bytes += " $" + hexText(b, 2);
      }
      return partLine(4, bytes);
    }
    default:
      return "?";
  }
}

std::string NewGuidString() {
  Guid guid;
  NewGuid(guid);
  return FormatGuid(guid, 0);
}

}  // namespace quillmar::guid
