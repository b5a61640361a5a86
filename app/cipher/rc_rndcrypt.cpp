/*
 * Encrypts and decrypts strings with AES in CBC mode under a key given as hexadecimal text. The
 * key text is first brought to a fixed length, and a new cipher instance is set up per call, so no
 * chaining state passes from one call to the next. Encryption pads with blanks and decryption
 * trims both ends, so blanks at the edges of a text do not survive the round trip. The string
 * forms wrap the byte forms in a conversion between UTF-8 and Windows-1252.
 */
#include "cipher/rc_rndcrypt.h"
#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cipher/rijndael_api_ref.h"
#include "cipher/windows1252.h"

namespace quillmar::cipher {
namespace {

constexpr std::array<std::uint8_t, kAesBlockBytes> kZeroIv{};

std::uint8_t* bytePointer(std::string& text) { return reinterpret_cast<std::uint8_t*>(text.data()); }

// The CBC cipher instance of every string: 128-bit block, zero vector.
CipherInstance stringCipher() {
  CipherInstance cipher;
  cipherInit(cipher, kModeCbc, kZeroIv);
  return cipher;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would be trimmed
// as well.
bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

// An odd digit at the end becomes the high half of its byte: "ABC" gives AB C0 and then zeros.
// Reading stops at the first pair that is not hexadecimal, and digits beyond the key size are
// ignored.
std::string NormalizeHexKey(std::string_view keyText) {
  std::array<std::uint8_t, kAesKeyBytes> bytes{};
  std::string text(keyText);
  if (text.size() % 2 != 0) {
    text.push_back('0');
  }
  const std::size_t pairs = std::min<std::size_t>(text.size() / 2, kAesKeyBytes);
  for (std::size_t i = 0; i < pairs; ++i) {
    const int high = ascii::hexValue(text[2 * i]);
    const int low = ascii::hexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      break;
    }
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  std::string normalized;
  normalized.reserve(2 * kAesKeyBytes);
  for (const std::uint8_t b : bytes) {
    normalized.push_back(ascii::kUpperHexDigits[b >> 4]);
    normalized.push_back(ascii::kUpperHexDigits[b & 0x0F]);
  }
  return normalized;
}

namespace {

// Pads the text in place with blanks to whole blocks and encrypts it.
std::string encryptPadded(std::string block, std::string_view keyText) {
  KeyInstance key;
  if (makeKey(key, kDirectionEncrypt, kKeyLengthBits, NormalizeHexKey(keyText)) != kSetupOk) {
    throw CipherError("Key error.");
  }
  const CipherInstance cipher = stringCipher();
  // A text of 20 bytes grows to 32, while whole blocks and an empty text get no padding.
  if (block.size() % kAesBlockBytes != 0) {
    block.resize(block.size() + kAesBlockBytes - block.size() % kAesBlockBytes, ' ');
  }
  const long bits = static_cast<long>(8 * block.size());
  if (blockEncrypt(cipher, key, bytePointer(block), bits, bytePointer(block)) != bits) {
    throw CipherError("EnCrypt error.");
  }
  return block;
}

}  // namespace

std::string EncryptBytes(std::string_view plainBytes, std::string_view keyText) {
  return encryptPadded(std::string(plainBytes), keyText);
}

std::string DecryptBytes(std::string_view cipherBytes, std::string_view keyText) {
  KeyInstance key;
  if (makeKey(key, kDirectionDecrypt, kKeyLengthBits, NormalizeHexKey(keyText)) != kSetupOk) {
    throw CipherError("Key error.");
  }
  const CipherInstance cipher = stringCipher();
  if (cipherBytes.empty() || cipherBytes.size() % kAesBlockBytes != 0) {
    throw CipherError("Wrong message length.");
  }
  std::string block(cipherBytes);
  const long bits = static_cast<long>(8 * block.size());
  if (blockDecrypt(cipher, key, bytePointer(block), bits, bytePointer(block)) != bits) {
    throw CipherError("DeCrypt error.");
  }
  std::size_t first = 0;
  std::size_t last = block.size();
  // A text of nothing but blanks and control characters ends with first equal to last and gives an
  // empty string.
  while (first < last && isTrimmed(block[first])) {
    ++first;
  }
  while (last > first && isTrimmed(block[last - 1])) {
    --last;
  }
  return block.substr(first, last - first);
}

std::string EncryptString(std::string_view plainText, std::string_view keyText) {
  return encryptPadded(toWindows1252(plainText), keyText);
}

std::string DecryptString(std::string_view cipherBytes, std::string_view keyText) {
  return fromWindows1252(DecryptBytes(cipherBytes, keyText));
}

}  // namespace quillmar::cipher
