#include "cipher/rijndael_alg_ref.h"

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

void aesEncryptBlock(const AesRoundKeys& roundKeys, const std::uint8_t* in, std::uint8_t* out) {
  const std::uint32_t* rk = roundKeys.words.data();
  std::uint32_t s0 = loadWord(in) ^ rk[0];
  std::uint32_t s1 = loadWord(in + 4) ^ rk[1];
  std::uint32_t s2 = loadWord(in + 8) ^ rk[2];
  std::uint32_t s3 = loadWord(in + 12) ^ rk[3];
  for (int round = 1; round < kAesRounds; ++round) {
    rk += 4;
    const std::uint32_t t0 =
        kTe0[s0 >> 24] ^ kTe1[(s1 >> 16) & 0xFF] ^ kTe2[(s2 >> 8) & 0xFF] ^ kTe3[s3 & 0xFF] ^ rk[0];
    const std::uint32_t t1 =
        kTe0[s1 >> 24] ^ kTe1[(s2 >> 16) & 0xFF] ^ kTe2[(s3 >> 8) & 0xFF] ^ kTe3[s0 & 0xFF] ^ rk[1];
    const std::uint32_t t2 =
        kTe0[s2 >> 24] ^ kTe1[(s3 >> 16) & 0xFF] ^ kTe2[(s0 >> 8) & 0xFF] ^ kTe3[s1 & 0xFF] ^ rk[2];
    const std::uint32_t t3 =
        kTe0[s3 >> 24] ^ kTe1[(s0 >> 16) & 0xFF] ^ kTe2[(s1 >> 8) & 0xFF] ^ kTe3[s2 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  // Last round: SubBytes and ShiftRows without MixColumns.
  storeWord(
      word(kSbox[s0 >> 24], kSbox[(s1 >> 16) & 0xFF], kSbox[(s2 >> 8) & 0xFF], kSbox[s3 & 0xFF]) ^ rk[0],
      out);
  storeWord(
      word(kSbox[s1 >> 24], kSbox[(s2 >> 16) & 0xFF], kSbox[(s3 >> 8) & 0xFF], kSbox[s0 & 0xFF]) ^ rk[1],
      out + 4);
  storeWord(
      word(kSbox[s2 >> 24], kSbox[(s3 >> 16) & 0xFF], kSbox[(s0 >> 8) & 0xFF], kSbox[s1 & 0xFF]) ^ rk[2],
      out + 8);
  storeWord(
      word(kSbox[s3 >> 24], kSbox[(s0 >> 16) & 0xFF], kSbox[(s1 >> 8) & 0xFF], kSbox[s2 & 0xFF]) ^ rk[3],
      out + 12);
}

void aesDecryptBlock(const AesRoundKeys& roundKeys, const std::uint8_t* in, std::uint8_t* out) {
  const std::uint32_t* rk = roundKeys.words.data();
  std::uint32_t s0 = loadWord(in) ^ rk[0];
  std::uint32_t s1 = loadWord(in + 4) ^ rk[1];
  std::uint32_t s2 = loadWord(in + 8) ^ rk[2];
  std::uint32_t s3 = loadWord(in + 12) ^ rk[3];
  for (int round = 1; round < kAesRounds; ++round) {
    rk += 4;
    const std::uint32_t t0 =
        kTd0[s0 >> 24] ^ kTd1[(s3 >> 16) & 0xFF] ^ kTd2[(s2 >> 8) & 0xFF] ^ kTd3[s1 & 0xFF] ^ rk[0];
    const std::uint32_t t1 =
        kTd0[s1 >> 24] ^ kTd1[(s0 >> 16) & 0xFF] ^ kTd2[(s3 >> 8) & 0xFF] ^ kTd3[s2 & 0xFF] ^ rk[1];
    const std::uint32_t t2 =
        kTd0[s2 >> 24] ^ kTd1[(s1 >> 16) & 0xFF] ^ kTd2[(s0 >> 8) & 0xFF] ^ kTd3[s3 & 0xFF] ^ rk[2];
    const std::uint32_t t3 =
        kTd0[s3 >> 24] ^ kTd1[(s2 >> 16) & 0xFF] ^ kTd2[(s1 >> 8) & 0xFF] ^ kTd3[s0 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  // Last round: InvShiftRows and InvSubBytes without InvMixColumns.
  storeWord(word(kInverseSbox[s0 >> 24], kInverseSbox[(s3 >> 16) & 0xFF], kInverseSbox[(s2 >> 8) & 0xFF],
                 kInverseSbox[s1 & 0xFF]) ^
                rk[0],
            out);
  storeWord(word(kInverseSbox[s1 >> 24], kInverseSbox[(s0 >> 16) & 0xFF], kInverseSbox[(s3 >> 8) & 0xFF],
                 kInverseSbox[s2 & 0xFF]) ^
                rk[1],
            out + 4);
  storeWord(word(kInverseSbox[s2 >> 24], kInverseSbox[(s1 >> 16) & 0xFF], kInverseSbox[(s0 >> 8) & 0xFF],
                 kInverseSbox[s3 & 0xFF]) ^
                rk[2],
            out + 8);
  storeWord(word(kInverseSbox[s3 >> 24], kInverseSbox[(s2 >> 16) & 0xFF], kInverseSbox[(s1 >> 8) & 0xFF],
                 kInverseSbox[s0 & 0xFF]) ^
                rk[3],
            out + 12);
}

}  // namespace quillmar::cipher
