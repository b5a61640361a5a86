// EncryptString against OpenSSL's AES-128-CBC: the blank-padded text under a
// zero initialisation vector, on random texts and keys.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <random>
#include <string>

#include "cipher/rc_rndcrypt.h"
#include "text/windows1252.h"
#include "test_bytes.h"

namespace quillmar::cipher {
namespace {

using test::fromHex;
using test::toHex;
using windows1252::fromWindows1252;

// The text must be whole 16-byte blocks: with padding switched off, OpenSSL fails in the final
// call on a partial block. The key is 16 raw bytes, not hexadecimal text.
std::string opensslCbc(const std::string& padded, const std::string& key16, bool encrypt) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  const unsigned char iv[16] = {};
  const auto* key = reinterpret_cast<const unsigned char*>(key16.data());
  EXPECT_EQ(EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0), 1);
  // OpenSSL pads by default and would add a whole block even to text that already fills its
  // blocks. Switched off, the output is as long as the input and can be compared byte for byte.
  EXPECT_EQ(EVP_CIPHER_CTX_set_padding(context.get(), 0), 1);
  // One spare block leaves the room that OpenSSL may need beyond the input length; the resize
  // below cuts it off.
  std::string out(padded.size() + 16, '\0');
  int written = 0;
  int last = 0;
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  EXPECT_EQ(EVP_CipherUpdate(context.get(), outBytes, &written,
                             reinterpret_cast<const unsigned char*>(padded.data()),
                             static_cast<int>(padded.size())),
            1);
  EXPECT_EQ(EVP_CipherFinal_ex(context.get(), outBytes + written, &last), 1);
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

// Fills the last block with blanks: 17 bytes get 15, while 16 bytes or none stay unchanged.
std::string padded(std::string text) {
  if (text.size() % 16 != 0) {
    text.append(16 - text.size() % 16, ' ');
  }
  return text;
}

std::string randomHexKey(std::mt19937& random, bool lowerCase) {
  static constexpr char kUpper[] = "0123456789ABCDEF";
  static constexpr char kLower[] = "0123456789abcdef";
  std::string key(32 + random() % 13, '0');  // 32 to 44 digits
  for (char& c : key) {
    c = (lowerCase ? kLower : kUpper)[random() % 16];
  }
  return key;
}

TEST(OpensslCrossCheck, RandomBytesAndKeys) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 400; ++round) {
    const std::string keyText = randomHexKey(random, round % 3 == 0);
    // OpenSSL gets only the first 32 digits as 16 bytes, while the cipher under test gets the
    // whole text. The results agree only if the up to 12 further digits have no effect.
    const std::string key16 = fromHex(keyText.substr(0, 32));
    std::string plain(random() % 100, '\0');
    for (char& c : plain) {
      c = static_cast<char>(random() % 256);
    }
    const std::string expected = opensslCbc(padded(plain), key16, true);
    const std::string cipher = EncryptBytes(plain, keyText);
    ASSERT_EQ(toHex(cipher), toHex(expected)) << "round " << round << " key " << keyText;
    // OpenSSL reads back what we wrote; we read back what OpenSSL wrote.
    if (!cipher.empty()) {
      // OpenSSL trims nothing, so its answer still has the padding blanks. Empty cipher text is
      // left out because DecryptBytes refuses it.
      ASSERT_EQ(toHex(opensslCbc(cipher, key16, false)), toHex(padded(plain)));
      // The plain bytes cannot serve as the expected value: they may begin or end with bytes up to
      // 0x20, which DecryptBytes trims.
      ASSERT_EQ(DecryptBytes(expected, keyText), DecryptBytes(cipher, keyText));
    }
  }
}

TEST(OpensslCrossCheck, RandomUtf8TextsEncipherTheirWindows1252Bytes) {
  std::mt19937 random(1252);
  for (int round = 0; round < 300; ++round) {
    const std::string keyText = randomHexKey(random, round % 2 == 0);
    const std::string key16 = fromHex(keyText.substr(0, 32));
    // Printable Windows-1252 characters, written as UTF-8.
    std::string bytes(1 + random() % 60, '\0');
    for (char& c : bytes) {
      // Values run from 0x21 to 0xFF. With no blank or control at either end, trimming removes
      // only the padding and the text can be compared whole.
      c = static_cast<char>(0x21 + random() % (256 - 0x21));
    }
    const std::string text = fromWindows1252(bytes);
    const std::string cipher = EncryptString(text, keyText);
    // The padding is counted on the Windows-1252 bytes, not on the UTF-8 text: 0xE9 is one byte
    // here but two in UTF-8.
    ASSERT_EQ(toHex(cipher), toHex(opensslCbc(padded(bytes), key16, true))) << "round " << round;
    ASSERT_EQ(DecryptString(cipher, keyText), text);
  }
}

}  // namespace
}  // namespace quillmar::cipher
