#pragma once

// GUID creation and the text forms of a GUID used by the generator and the
// utility library.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar::guid {

// The 16-byte GUID record: D1 the first 32 bits, D2 and D3 the next two
// 16-bit groups, D4 the last eight bytes, in the order of the registry form.
struct Guid {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::array<std::uint8_t, 8> D4{};
};

// Fills guid with a new random (version 4) GUID.
void NewGuid(Guid& guid);

// The format with each "%s" replaced, in order, by the GUID's eleven parts as
// upper-case hexadecimal text: D1 (8 digits), D2 (4), D3 (4) and the eight
// bytes of D4 (2 each); "%%" gives "%". Throws std::invalid_argument for any
// other "%" directive or for more than eleven "%s".
std::string FormatGuidParts(const Guid& guid, std::string_view format);

// Style 0: registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
// 1: four lines "D1: $..", "D2: $..", "D3: $..", "D4: $.. $.. ..." joined by CR LF;
// 2: "D1: $" + D1; 3: "D2: $" + D2; 4: "D3: $" + D3;
// 5: "D4:" + " $" and two digits for each D4 byte; any other style: "?".
std::string FormatGuid(const Guid& guid, int style);

// A new GUID in registry form (style 0), 38 characters.
std::string NewGuidString();

}  // namespace quillmar::guid
