/*
 * Converts between raw bytes held in a std::string and their lowercase hexadecimal text, two
 * digits a byte.
 */
#pragma once

// Hexadecimal helpers for the cipher tests.

#include <string>
#include <string_view>

namespace quillmar::cipher::test {

inline std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

inline std::string toHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Where plain char is signed, 0xFF is negative and would index before kDigits.
    const auto b = static_cast<unsigned char>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

}  // namespace quillmar::cipher::test
