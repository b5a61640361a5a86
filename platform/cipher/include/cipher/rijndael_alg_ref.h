#pragma once

// The AES block algorithm (FIPS-197) for 128-bit keys: key schedule and the
// encryption and decryption of one 16-byte state. Table driven; the tables
// are computed at compile time from the field arithmetic of the standard.

#include <array>
#include <cstdint>

namespace quillmar::cipher {

inline constexpr int kAesRounds = 10;
inline constexpr int kAesBlockBytes = 16;
inline constexpr int kAesKeyBytes = 16;

// Round keys as 32-bit words, the first byte of each word in its high bits.
struct AesRoundKeys {
  std::array<std::uint32_t, 4 * (kAesRounds + 1)> words{};
};

// Expands a 16-byte key into the encryption round keys.
void aesExpandEncryptKey(const std::uint8_t* key, AesRoundKeys& roundKeys);

// Expands a 16-byte key into the round keys of the equivalent inverse
// cipher, for aesDecryptBlock.
void aesExpandDecryptKey(const std::uint8_t* key, AesRoundKeys& roundKeys);

// Encrypts one 16-byte block. in and out may be the same buffer.
void aesEncryptBlock(const AesRoundKeys& roundKeys, const std::uint8_t* in, std::uint8_t* out);

// Decrypts one 16-byte block with decryption round keys. in and out may be
// the same buffer.
void aesDecryptBlock(const AesRoundKeys& roundKeys, const std::uint8_t* in, std::uint8_t* out);

// The standard S-box and its inverse (exposed for the tests).
const std::array<std::uint8_t, 256>& aesSbox();
const std::array<std::uint8_t, 256>& aesInverseSbox();

}  // namespace quillmar::cipher
