#include "cipher/rijndael_alg_ref.h"

#include <algorithm>

namespace quillmar::cipher {
namespace {

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t xtime(std::uint8_t a) {
  return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1B : 0x00));
}

constexpr std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if ((b & 1) != 0) {
      product ^= a;
    }
    a = xtime(a);
    b >>= 1;
  }
  return product;
}

constexpr std::uint8_t rotateLeft8(std::uint8_t value, int shift) {
  return static_cast<std::uint8_t>((value << shift) | (value >> (8 - shift)));
}

// S-box: multiplicative inverse in GF(2^8) followed by the affine map.
constexpr std::array<std::uint8_t, 256> makeSbox() {
  // Powers of the generator 3 give logarithms, and the inverse of 3^k is
  // 3^(255-k).
  std::array<std::uint8_t, 255> power{};
  std::array<int, 256> logarithm{};
  std::uint8_t value = 1;
  for (int k = 0; k < 255; ++k) {
    power[k] = value;
    logarithm[value] = k;
    value = gfMultiply(value, 3);
  }
  std::array<std::uint8_t, 256> inverse{};
  for (int a = 1; a < 256; ++a) {
    inverse[a] = power[(255 - logarithm[a]) % 255];
  }
  std::array<std::uint8_t, 256> box{};
  for (int a = 0; a < 256; ++a) {
    const std::uint8_t v = inverse[a];
    box[a] = static_cast<std::uint8_t>(v ^ rotateLeft8(v, 1) ^ rotateLeft8(v, 2) ^ rotateLeft8(v, 3) ^
                                       rotateLeft8(v, 4) ^ 0x63);
  }
  return box;
}

constexpr std::array<std::uint8_t, 256> kSbox = makeSbox();

constexpr std::array<std::uint8_t, 256> makeInverseSbox() {
  std::array<std::uint8_t, 256> box{};
  for (int a = 0; a < 256; ++a) {
    box[kSbox[a]] = static_cast<std::uint8_t>(a);
  }
  return box;
}

constexpr std::array<std::uint8_t, 256> kInverseSbox = makeInverseSbox();

constexpr std::uint32_t word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) | (std::uint32_t{b2} << 8) | std::uint32_t{b3};
}

constexpr std::uint32_t rotateRight32(std::uint32_t value, int shift) {
  return (value >> shift) | (value << (32 - shift));
}

using Table = std::array<std::uint32_t, 256>;

// Encryption tables: SubBytes and MixColumns of one byte in each of the four
// row positions.
constexpr Table makeEncryptTable(int rotation) {
  Table table{};
  for (int a = 0; a < 256; ++a) {
    const std::uint8_t s = kSbox[a];
    const std::uint32_t column = word(gfMultiply(s, 2), s, s, gfMultiply(s, 3));
    table[a] = rotation == 0 ? column : rotateRight32(column, 8 * rotation);
  }
  return table;
}

// Decryption tables: InvSubBytes and InvMixColumns.
constexpr Table makeDecryptTable(int rotation) {
  Table table{};
  for (int a = 0; a < 256; ++a) {
    const std::uint8_t s = kInverseSbox[a];
    const std::uint32_t column =
        word(gfMultiply(s, 14), gfMultiply(s, 9), gfMultiply(s, 13), gfMultiply(s, 11));
    table[a] = rotation == 0 ? column : rotateRight32(column, 8 * rotation);
  }
  return table;
}

constexpr Table kTe0 = makeEncryptTable(0);
constexpr Table kTe1 = makeEncryptTable(1);
constexpr Table kTe2 = makeEncryptTable(2);
constexpr Table kTe3 = makeEncryptTable(3);
constexpr Table kTd0 = makeDecryptTable(0);
constexpr Table kTd1 = makeDecryptTable(1);
constexpr Table kTd2 = makeDecryptTable(2);
constexpr Table kTd3 = makeDecryptTable(3);

constexpr std::array<std::uint8_t, kAesRounds> kRoundConstants = {0x01, 0x02, 0x04, 0x08, 0x10,
                                                                  0x20, 0x40, 0x80, 0x1B, 0x36};

inline std::uint32_t loadWord(const std::uint8_t* bytes) {
  return word(bytes[0], bytes[1], bytes[2], bytes[3]);
}

inline void storeWord(std::uint32_t value, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

inline std::uint32_t byteAt(std::uint32_t value, int position) {
  return (value >> (24 - 8 * position)) & 0xFF;
}

std::uint32_t subWord(std::uint32_t value) {
  return word(kSbox[byteAt(value, 0)], kSbox[byteAt(value, 1)], kSbox[byteAt(value, 2)],
              kSbox[byteAt(value, 3)]);
}

}  // namespace

const std::array<std::uint8_t, 256>& aesSbox() { return kSbox; }

const std::array<std::uint8_t, 256>& aesInverseSbox() { return kInverseSbox; }

void aesExpandEncryptKey(const std::uint8_t* key, AesRoundKeys& roundKeys) {
  auto& w = roundKeys.words;
  for (int i = 0; i < 4; ++i) {
    w[i] = loadWord(key + 4 * i);
  }
  for (int i = 4; i < 4 * (kAesRounds + 1); ++i) {
    std::uint32_t temp = w[i - 1];
    if (i % 4 == 0) {
      temp = subWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{kRoundConstants[i / 4 - 1]} << 24);
    }
    w[i] = w[i - 4] ^ temp;
  }
}

void aesExpandDecryptKey(const std::uint8_t* key, AesRoundKeys& roundKeys) {
  AesRoundKeys encrypt;
  aesExpandEncryptKey(key, encrypt);
  auto& w = roundKeys.words;
  // Round keys in reverse round order; the inner ones pass through
  // InvMixColumns so that the table rounds can use them directly.
  for (int round = 0; round <= kAesRounds; ++round) {
    for (int column = 0; column < 4; ++column) {
      const std::uint32_t k = encrypt.words[4 * (kAesRounds - round) + column];
      if (round == 0 || round == kAesRounds) {
        w[4 * round + column] = k;
      } else {
        w[4 * round + column] = kTd0[kSbox[byteAt(k, 0)]] ^ kTd1[kSbox[byteAt(k, 1)]] ^
                                kTd2[kSbox[byteAt(k, 2)]] ^ kTd3[kSbox[byteAt(k, 3)]];
      }
    }
  }
}

namespace {

// The four round tables of one direction (enciphering: kTe0..kTe3,
// deciphering: kTd0..kTd3) and the S-box of its last round.
struct Direction {
  const Table* tables[4];
  const std::array<std::uint8_t, 256>& sbox;
  // Byte n (0 to 3, most significant first) of column c's next state comes
  // from column c + n * step: 1 enciphering (ShiftRows), 3 deciphering
  // (InvShiftRows).
  int step;
};

constexpr Direction kEncrypt{{&kTe0, &kTe1, &kTe2, &kTe3}, kSbox, 1};
constexpr Direction kDecrypt{{&kTd0, &kTd1, &kTd2, &kTd3}, kInverseSbox, 3};

// Enciphers or deciphers one block: the first round key, kAesRounds - 1 full
// rounds through the direction's tables, and a last round through its S-box
// alone (no MixColumns or InvMixColumns). in and out may be the same block.
void cipherBlock(const Direction& direction, const AesRoundKeys& roundKeys, const std::uint8_t* in,
                 std::uint8_t* out) {
  const std::uint32_t* rk = roundKeys.words.data();
  std::uint32_t s[4];
  for (int c = 0; c < 4; ++c) {
    s[c] = loadWord(in + 4 * c) ^ rk[c];
  }
  const auto source = [&](int column, int n) { return s[(column + n * direction.step) % 4]; };
  const Table* const* t = direction.tables;
  for (int round = 1; round < kAesRounds; ++round) {
    rk += 4;
    std::uint32_t next[4];
    for (int c = 0; c < 4; ++c) {
      next[c] = (*t[0])[source(c, 0) >> 24] ^ (*t[1])[byteAt(source(c, 1), 1)] ^
                (*t[2])[byteAt(source(c, 2), 2)] ^ (*t[3])[byteAt(source(c, 3), 3)] ^ rk[c];
    }
    std::copy(next, next + 4, s);
  }
  rk += 4;
  const auto& box = direction.sbox;
  std::uint32_t last[4];
  for (int c = 0; c < 4; ++c) {
    last[c] = word(box[source(c, 0) >> 24], box[byteAt(source(c, 1), 1)], box[byteAt(source(c, 2), 2)],
                   box[byteAt(source(c, 3), 3)]) ^
              rk[c];
  }
  for (int c = 0; c < 4; ++c) {
    storeWord(last[c], out + 4 * c);
  }
}

}  // namespace

void aesEncryptBlock(const AesRoundKeys& roundKeys, const std::uint8_t* in, std::uint8_t* out) {
  cipherBlock(kEncrypt, roundKeys, in, out);
}

void aesDecryptBlock(const AesRoundKeys& roundKeys, const std::uint8_t* in, std::uint8_t* out) {
  cipherBlock(kDecrypt, roundKeys, in, out);
}

}  // namespace quillmar::cipher
