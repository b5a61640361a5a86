/*
 * Enciphers and deciphers whole AES blocks in ECB or CBC mode for callers that give the key as hex
 * digits. makeKey checks and expands a key for one direction, cipherInit records the mode and
 * initialisation vector, and both must have succeeded before blockEncrypt or blockDecrypt is
 * called. Those two share runBlocks, which checks both structures and then either walks the blocks
 * itself or hands them to a chaining function. A run changes neither structure, so nothing carries
 * over from one call to the next.
 */
#include "cipher/rijndael_api_ref.h"
#include "text/ascii.h"

#include <cstring>

namespace quillmar::cipher {
namespace {

// Checks what both directions need; answers 0 when the run may proceed.
int checkRun(const CipherInstance& cipher, const KeyInstance& key, int direction, long inputLengthBits) {
  // makeKey expands the round keys for one direction only, so a key made for enciphering cannot
  // serve blockDecrypt.
  if (key.direction != direction) {
    return kBadKeyDirection;
  }
  if (key.keyLength != kKeyLengthBits) {
    return kBadKeyInstance;
  }
  // runBlocks treats every mode other than ECB as CBC, so an unknown one has to be stopped here.
  if (cipher.mode != kModeEcb && cipher.mode != kModeCbc) {
    return kBadCipherMode;
  }
  if (cipher.blockLength != kBlockLengthBits || key.blockLength != kBlockLengthBits) {
    return kBadCipherState;
  }
  if (inputLengthBits < 0) {
    return kBadInputLength;
  }
  return 0;
}

}  // namespace

int makeKey(KeyInstance& key, int direction, int keyLength, std::string_view keyMaterial) {
  if (direction != kDirectionEncrypt && direction != kDirectionDecrypt) {
    return kBadKeyDirection;
  }
  if (keyLength != kKeyLengthBits) {
    return kBadKeyInstance;
  }
  // Two hex digits make one byte: a 16-byte key needs exactly 32 characters, with no prefix or
  // spaces.
  if (keyMaterial.size() != 2 * kAesKeyBytes) {
    return kBadKeyMaterial;
  }
  // Decoded into a local first, so that a bad digit at any position returns before key is touched.
  std::uint8_t bytes[kAesKeyBytes];
  for (int i = 0; i < kAesKeyBytes; ++i) {
    const int high = ascii::hexValue(keyMaterial[2 * i]);
    const int low = ascii::hexValue(keyMaterial[2 * i + 1]);
    if (high < 0 || low < 0) {
      return kBadKeyMaterial;
    }
    // The first digit is the high half: "3a" gives 3 * 16 + 10 = 58.
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  key.direction = direction;
  key.keyLength = keyLength;
  key.blockLength = kBlockLengthBits;
  std::memcpy(key.keyMaterial.data(), keyMaterial.data(), keyMaterial.size());
  key.keyMaterial[keyMaterial.size()] = '\0';
  if (direction == kDirectionEncrypt) {
    aesExpandEncryptKey(bytes, key.roundKeys);
  } else {
    aesExpandDecryptKey(bytes, key.roundKeys);
  }
  return kSetupOk;
}

int cipherInit(CipherInstance& cipher, int mode, const std::array<std::uint8_t, kAesBlockBytes>& iv) {
  if (mode != kModeEcb && mode != kModeCbc) {
    return kBadCipherMode;
  }
  cipher.mode = mode;
  cipher.iv = iv;
  cipher.blockLength = kBlockLengthBits;
  return kSetupOk;
}

namespace {

// CBC enciphering: each plain block is combined with the previous cipher block
// (the initialisation vector for the first) before it is enciphered.
void cbcEncrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input, long blocks,
                std::uint8_t* output) {
  // chain holds the previous cipher block at the start of each turn. It begins as a copy of
  // cipher.iv, so a message split over two calls continues only if cipherInit is given the last
  // cipher block in between.
  std::uint8_t chain[kAesBlockBytes];
  std::memcpy(chain, cipher.iv.data(), kAesBlockBytes);
  for (long b = 0; b < blocks; ++b) {
    const std::uint8_t* in = input + kAesBlockBytes * b;
    for (int i = 0; i < kAesBlockBytes; ++i) {
      chain[i] ^= in[i];
    }
    // Enciphers in place, so aesEncryptBlock must accept the same buffer as input and output.
    aesEncryptBlock(key.roundKeys, chain, chain);
    std::memcpy(output + kAesBlockBytes * b, chain, kAesBlockBytes);
  }
}

// CBC deciphering: each deciphered block is combined with the previous cipher
// block. The cipher block is saved first because output may be input.
void cbcDecrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input, long blocks,
                std::uint8_t* output) {
  std::uint8_t previous[kAesBlockBytes];
  std::memcpy(previous, cipher.iv.data(), kAesBlockBytes);
  for (long b = 0; b < blocks; ++b) {
    std::uint8_t current[kAesBlockBytes];
    std::memcpy(current, input + kAesBlockBytes * b, kAesBlockBytes);
    std::uint8_t* out = output + kAesBlockBytes * b;
    aesDecryptBlock(key.roundKeys, current, out);
    for (int i = 0; i < kAesBlockBytes; ++i) {
      out[i] ^= previous[i];
    }
    std::memcpy(previous, current, kAesBlockBytes);
  }
}

using BlockFunction = void (*)(const AesRoundKeys&, const std::uint8_t*, std::uint8_t*);
using ChainFunction = void (*)(const CipherInstance&, const KeyInstance&, const std::uint8_t*, long,
                               std::uint8_t*);

// A block call in one direction: its checks, then each block on its own with
// cipherBlock (ECB) or the blocks chained (CBC). Answers the bits done, or the
// failure of the checks.
long runBlocks(const CipherInstance& cipher, const KeyInstance& key, int direction, BlockFunction cipherBlock,
               ChainFunction chain, const std::uint8_t* input, long inputLengthBits, std::uint8_t* output) {
  if (const int failure = checkRun(cipher, key, direction, inputLengthBits); failure != 0) {
    return failure;
  }
  // Bits beyond the last whole block are ignored, without padding: with 128-bit blocks, 300 bits
  // give 2 blocks and the answer 256. Fewer than 128 bits answer 0 and write nothing.
  const long blocks = inputLengthBits / kBlockLengthBits;
  if (cipher.mode == kModeEcb) {
    for (long b = 0; b < blocks; ++b) {
      cipherBlock(key.roundKeys, input + kAesBlockBytes * b, output + kAesBlockBytes * b);
    }
  } else {
    chain(cipher, key, input, blocks, output);
  }
  return blocks * kBlockLengthBits;
}

}  // namespace

long blockEncrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input,
                  long inputLengthBits, std::uint8_t* output) {
  return runBlocks(cipher, key, kDirectionEncrypt, aesEncryptBlock, cbcEncrypt, input, inputLengthBits,
                   output);
}

long blockDecrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input,
                  long inputLengthBits, std::uint8_t* output) {
  return runBlocks(cipher, key, kDirectionDecrypt, aesDecryptBlock, cbcDecrypt, input, inputLengthBits,
                   output);
}

}  // namespace quillmar::cipher
