#include "cipher/rijndael_api_ref.h"
#include "text/ascii.h"

#include <cstring>
#include <optional>

namespace quillmar::cipher {
namespace {

// Checks what both directions need; answers 0 when the run may proceed.
int checkRun(const CipherInstance& cipher, const KeyInstance& key, int direction, long inputLengthBits) {
  if (key.direction != direction) {
    return kBadKeyDirection;
  }
  if (key.keyLength != kKeyLengthBits) {
    return kBadKeyInstance;
  }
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
  if (keyMaterial.size() != 2 * kAesKeyBytes) {
    return kBadKeyMaterial;
  }
  std::uint8_t bytes[kAesKeyBytes];
  for (int i = 0; i < kAesKeyBytes; ++i) {
    const int high = ascii::hexValue(keyMaterial[2 * i]);
    const int low = ascii::hexValue(keyMaterial[2 * i + 1]);
    if (high < 0 || low < 0) {
      return kBadKeyMaterial;
    }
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

using BlockFunction = void (*)(const AesRoundKeys&, const std::uint8_t*, std::uint8_t*);

// The whole call in ECB mode, where each block is taken on its own with
// cipherBlock. Answers the bits done, or nothing in CBC mode.
std::optional<long> runEcb(const CipherInstance& cipher, const KeyInstance& key, BlockFunction cipherBlock,
                           const std::uint8_t* input, long blocks, std::uint8_t* output) {
  if (cipher.mode != kModeEcb) return std::nullopt;
  for (long b = 0; b < blocks; ++b) {
    cipherBlock(key.roundKeys, input + kAesBlockBytes * b, output + kAesBlockBytes * b);
  }
  return blocks * kBlockLengthBits;
}

}  // namespace

long blockEncrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input,
                  long inputLengthBits, std::uint8_t* output) {
  if (const int failure = checkRun(cipher, key, kDirectionEncrypt, inputLengthBits); failure != 0) {
    return failure;
  }
  const long blocks = inputLengthBits / kBlockLengthBits;
  if (const auto done = runEcb(cipher, key, aesEncryptBlock, input, blocks, output)) return *done;
  // CBC: each plain block is combined with the previous cipher block (the
  // initialisation vector for the first) before it is enciphered.
  std::uint8_t chain[kAesBlockBytes];
  std::memcpy(chain, cipher.iv.data(), kAesBlockBytes);
  for (long b = 0; b < blocks; ++b) {
    const std::uint8_t* in = input + kAesBlockBytes * b;
    for (int i = 0; i < kAesBlockBytes; ++i) {
      chain[i] ^= in[i];
    }
    aesEncryptBlock(key.roundKeys, chain, chain);
    std::memcpy(output + kAesBlockBytes * b, chain, kAesBlockBytes);
  }
  return blocks * kBlockLengthBits;
}

long blockDecrypt(const CipherInstance& cipher, const KeyInstance& key, const std::uint8_t* input,
                  long inputLengthBits, std::uint8_t* output) {
  if (const int failure = checkRun(cipher, key, kDirectionDecrypt, inputLengthBits); failure != 0) {
    return failure;
  }
  const long blocks = inputLengthBits / kBlockLengthBits;
  if (const auto done = runEcb(cipher, key, aesDecryptBlock, input, blocks, output)) return *done;
  // CBC: each deciphered block is combined with the previous cipher block.
  // The cipher block is saved first because output may be input.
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
  return blocks * kBlockLengthBits;
}

}  // namespace quillmar::cipher
