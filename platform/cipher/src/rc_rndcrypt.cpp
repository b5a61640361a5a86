/*
 * Turns text into AES-CBC cipher bytes and back. Each encryption or decryption derives the key
 * bytes anew through keyBytesOf and works in place on its own copy of the data. The string
 * functions add only the Windows-1252 conversion: before padding when encrypting, after trimming
 * when decrypting.
 */
#include "cipher/rc_rndcrypt.h"
#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cipher/cbc_string.h"
#include "text/windows1252.h"

namespace quillmar::cipher {
namespace {

using windows1252::fromWindows1252;
using windows1252::toWindows1252;

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as blanks.
bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The key bytes of a key text, by the rules NormalizeHexKey states.
AesKeyBytes keyBytesOf(std::string_view keyText) {
  // Starting from zeros lets the loop stop early: "A1Bx" gives A1 and fifteen zero bytes, "A1B"
  // gives A1, B0 and fourteen.
  AesKeyBytes bytes{};
  const std::size_t digits = std::min(keyText.size(), std::size_t{2 * kAesKeyBytes});
  for (std::size_t i = 0; 2 * i < digits; ++i) {
    const int high = ascii::hexValue(keyText[2 * i]);
    // An odd length counts as if a "0" followed the last digit.
    const int low = 2 * i + 1 < keyText.size() ? ascii::hexValue(keyText[2 * i + 1]) : 0;
    if (high < 0 || low < 0) {
      break;
    }
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return bytes;
}

// Pads the bytes with blanks to whole blocks and encrypts them in place.
std::string encryptPadded(std::string block, std::string_view keyText) {
  // Twenty bytes grow to 32, while 16 or 0 stay as they are.
  if (block.size() % kAesBlockBytes != 0) {
    block.resize(block.size() + kAesBlockBytes - block.size() % kAesBlockBytes, ' ');
  }
  cbcEncryptInPlace(block, keyBytesOf(keyText));
  return block;
}

}  // namespace

std::string NormalizeHexKey(std::string_view keyText) {
  std::string normalized;
  normalized.reserve(2 * kAesKeyBytes);
  for (const std::uint8_t b : keyBytesOf(keyText)) {
    normalized.push_back(ascii::kUpperHexDigits[b >> 4]);
    normalized.push_back(ascii::kUpperHexDigits[b & 0x0F]);
  }
  return normalized;
}

std::string EncryptBytes(std::string_view plainBytes, std::string_view keyText) {
  std::string block;
  block.reserve(plainBytes.size() + kAesBlockBytes);
  block.assign(plainBytes);
  return encryptPadded(std::move(block), keyText);
}

std::string DecryptBytes(std::string_view cipherBytes, std::string_view keyText) {
  if (cipherBytes.empty() || cipherBytes.size() % kAesBlockBytes != 0) {
    throw CipherError("Wrong message length.");
  }
  std::string block(cipherBytes);
  cbcDecryptInPlace(block, keyBytesOf(keyText));
  std::size_t first = 0;
  std::size_t last = block.size();
  // Trimming takes off the padding but also the text's own blanks at both ends; an all-blank text
  // gives the empty string.
  while (first < last && isTrimmed(block[first])) {
    ++first;
  }
  while (last > first && isTrimmed(block[last - 1])) {
    --last;
  }
  // The tail goes first: erasing the front would shift the bytes and make last wrong.
  block.erase(last);
  block.erase(0, first);
  return block;
}

std::string EncryptString(std::string_view plainText, std::string_view keyText) {
  return encryptPadded(toWindows1252(plainText), keyText);
}

std::string DecryptString(std::string_view cipherBytes, std::string_view keyText) {
  return fromWindows1252(DecryptBytes(cipherBytes, keyText));
}

}  // namespace quillmar::cipher
