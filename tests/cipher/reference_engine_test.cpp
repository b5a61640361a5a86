// The string cipher against the project's own block layer, the reference of
// the CBC engine (OpenSSL's AES where the build found it): random bytes of
// every length around the block size and past the engine's piece size,
// random keys, both directions.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "cipher/rc_rndcrypt.h"
#include "cipher/rijndael_api_ref.h"
#include "test_bytes.h"

namespace quillmar::cipher {
namespace {

using test::toHex;

std::string referenceCbc(std::string text, const std::string& keyText, bool encrypt) {
  KeyInstance key;
  EXPECT_EQ(
      makeKey(key, encrypt ? kDirectionEncrypt : kDirectionDecrypt, kKeyLengthBits, NormalizeHexKey(keyText)),
      kSetupOk);
  CipherInstance cipher;
  cipherInit(cipher, kModeCbc, std::array<std::uint8_t, kAesBlockBytes>{});
  auto* bytes = reinterpret_cast<std::uint8_t*>(text.data());
  const long bits = static_cast<long>(8 * text.size());
  EXPECT_EQ(
      encrypt ? blockEncrypt(cipher, key, bytes, bits, bytes) : blockDecrypt(cipher, key, bytes, bits, bytes),
      bits);
  return text;
}

std::string randomBytes(std::mt19937& random, std::size_t length, int lowest) {
  std::string bytes(length, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(lowest + static_cast<int>(random() % static_cast<unsigned>(256 - lowest)));
  }
  return bytes;
}

std::string randomKey(std::mt19937& random) {
  static constexpr char kDigits[] = "0123456789abcdefABCDEF";
  std::string key(1 + random() % 44, '0');  // short, odd, exact and over-long keys
  for (char& c : key) {
    c = kDigits[random() % 22];
  }
  return key;
}

TEST(ReferenceEngine, EncryptBytesMatchesTheBlockLayer) {
  std::mt19937 random(171226);
  for (std::size_t length = 1; length <= 80; ++length) {
    const std::string key = randomKey(random);
    // Bytes above the blank: the padding is then the only blank tail.
    const std::string plain = randomBytes(random, length, 0x21);
    std::string padded = plain;
    padded.append((16 - length % 16) % 16, ' ');
    const std::string cipherBytes = EncryptBytes(plain, key);
    ASSERT_EQ(toHex(cipherBytes), toHex(referenceCbc(padded, key, true)))
        << "length " << length << " key " << key;
    EXPECT_EQ(toHex(DecryptBytes(cipherBytes, key)), toHex(plain)) << "length " << length;
  }
}

TEST(ReferenceEngine, DecryptBytesMatchesTheBlockLayerOnArbitraryCipherText) {
  std::mt19937 random(20261217);
  for (const std::size_t blocks : {1u, 2u, 7u, 64u}) {
    const std::string key = randomKey(random);
    const std::string cipherBytes = randomBytes(random, 16 * blocks, 0);
    std::string expected = referenceCbc(cipherBytes, key, false);
    // DecryptBytes trims bytes 0x00-0x20 at both ends.
    const auto kept = [](char c) { return static_cast<unsigned char>(c) > 0x20; };
    const auto first = std::find_if(expected.begin(), expected.end(), kept);
    const auto last = std::find_if(expected.rbegin(), expected.rend(), kept).base();
    expected = first < last ? std::string(first, last) : std::string();
    EXPECT_EQ(toHex(DecryptBytes(cipherBytes, key)), toHex(expected)) << blocks << " blocks";
  }
}

TEST(ReferenceEngine, LongTextChainsAcrossTheWholeText) {
  // Longer than one mebibyte: any break in the chain shows in the last block.
  std::mt19937 random(7);
  const std::string key = "00112233445566778899AABBCCDDEEFF";
  const std::string plain = randomBytes(random, (std::size_t{1} << 20) + 5, 0x21);
  std::string padded = plain;
  padded.append(11, ' ');
  const std::string cipherBytes = EncryptBytes(plain, key);
  const std::string expected = referenceCbc(padded, key, true);
  ASSERT_EQ(cipherBytes.size(), expected.size());
  EXPECT_EQ(toHex(cipherBytes.substr(cipherBytes.size() - 48)), toHex(expected.substr(expected.size() - 48)));
  const auto mismatch = std::mismatch(cipherBytes.begin(), cipherBytes.end(), expected.begin());
  EXPECT_EQ(mismatch.first - cipherBytes.begin(), cipherBytes.end() - cipherBytes.begin())
      << "first differing byte";
  EXPECT_EQ(DecryptBytes(cipherBytes, key).size(), plain.size());
}

}  // namespace
}  // namespace quillmar::cipher
