#pragma once

// Block-cipher interface over the AES algorithm: key set-up from hexadecimal
// key text, cipher state, and encryption or decryption of a run of whole
// 16-byte blocks in ECB or CBC mode (CBC as NIST SP 800-38A).

#include <array>
#include <cstdint>
#include <string_view>

#include "cipher/rijndael_alg_ref.h"

namespace quillmar::cipher {

inline constexpr int kDirectionEncrypt = 0;
inline constexpr int kDirectionDecrypt = 1;

inline constexpr int kModeEcb = 1;
inline constexpr int kModeCbc = 2;

inline constexpr int kKeyLengthBits = 128;
inline constexpr int kBlockLengthBits = 128;

// Answer of a successful key or cipher set-up.
inline constexpr int kSetupOk = 1;

// Negative answers of the block layer.
inline constexpr int kBadKeyDirection = -1;  // direction neither encrypt nor decrypt, or not the operation's
inline constexpr int kBadKeyMaterial = -2;   // key text not 32 hexadecimal digits
inline constexpr int kBadKeyInstance = -3;   // key length not 128 bits
inline constexpr int kBadCipherMode = -4;    // mode neither ECB nor CBC
inline constexpr int kBadCipherState = -5;   // block length not 128 bits, or key and cipher differ
inline constexpr int kBadInputLength = -6;   // negative input length

struct KeyInstance {
  int direction = -1;
  int keyLength = 0;                   // bits
  std::array<char, 33> keyMaterial{};  // the key text, 32 hexadecimal digits and a zero
  int blockLength = 0;                 // bits
  AesRoundKeys roundKeys;
};

struct CipherInstance {
  int mode = 0;
  std::array<std::uint8_t, kAesBlockBytes> iv{};
  int blockLength = 0;  // bits
};

// Sets up a key instance for one direction from 32 hexadecimal digits (either
// case), read pairwise into the 16 key bytes. Answers kSetupOk or a negative
// code.
int makeKey(KeyInstance& key, int direction, int keyLength, std::string_view keyMaterial);

// Sets up a cipher instance with a 128-bit block and the given initialisation
// vector. Answers kSetupOk or kBadCipherMode.
int cipherInit(CipherInstance& cipher, int mode, const std::array<std::uint8_t, kAesBlockBytes>& iv);

// Encrypts the whole 16-byte blocks of input (inputLengthBits / 128 of them)
// into output, CBC chaining starting from the cipher's initialisation vector.
// Answers the number of bits processed or a negative code. output may be
// input.
long blockEncrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input,
                  long inputLengthBits, std::uint8_t* output);

// Decrypts as blockEncrypt encrypts.
long blockDecrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input,
                  long inputLengthBits, std::uint8_t* output);

}  // namespace quillmar::cipher
