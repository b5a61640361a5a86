// AES-128 and the block-cipher interface against the known-answer vectors of
// FIPS-197 (appendices A.1, B, C.1) and NIST SP 800-38A (F.1.1, F.1.2,
// F.2.1, F.2.2), plus the refusals of the interface.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "cipher/rijndael_alg_ref.h"
#include "cipher/rijndael_api_ref.h"
#include "test_bytes.h"

namespace quillmar::cipher {
namespace {

using test::fromHex;
using test::toHex;

// The pointer lasts only as long as the string. A temporary from fromHex may be passed directly,
// since it lives until the end of the full expression.
const std::uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Chosen for non-const strings, so the cipher functions can write their result straight into the
// string's storage.
std::uint8_t* bytesOf(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

std::string encryptBlock(const std::string& keyHex, const std::string& plainHex) {
  AesRoundKeys keys;
  aesExpandEncryptKey(bytesOf(fromHex(keyHex)), keys);
  std::string block = fromHex(plainHex);
  // Input and output are the same buffer, so each vector also checks that a block can be encrypted
  // in place.
  aesEncryptBlock(keys, bytesOf(block), bytesOf(block));
  return toHex(block);
}

std::string decryptBlock(const std::string& keyHex, const std::string& cipherHex) {
  AesRoundKeys keys;
  const std::string key = fromHex(keyHex);
  // Decryption has its own key expansion: the round keys for aesDecryptBlock come from here and
  // not from aesExpandEncryptKey.
  aesExpandDecryptKey(bytesOf(key), keys);
  std::string block = fromHex(cipherHex);
  aesDecryptBlock(keys, bytesOf(block), bytesOf(block));
  return toHex(block);
}

TEST(AesAlgorithm, SboxMatchesTheStandardsEntries) {
  const auto& s = aesSbox();
  const auto& inverse = aesInverseSbox();
  EXPECT_EQ(s[0x00], 0x63);
  EXPECT_EQ(s[0x01], 0x7C);
  EXPECT_EQ(s[0x53], 0xED);
  EXPECT_EQ(s[0x9A], 0xB8);
  EXPECT_EQ(s[0xFF], 0x16);
  EXPECT_EQ(inverse[0x63], 0x00);
  EXPECT_EQ(inverse[0xED], 0x53);
  // Checks that the two tables undo each other for all 256 byte values, for example 0x53 to 0xED
  // and back. This also shows that no two inputs share an output.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(inverse[s[i]], i);
  }
}

// The schedule holds 44 words: 0 to 3 are the key itself, and 40 to 43 form the last round key.
// Word 5 is word 4 xor key word 1: 0xa0fafe17 xor 0x28aed2a6 gives 0x88542cb1. An error in an
// early word spreads to later ones, so the last four cover the whole chain.
TEST(AesAlgorithm, KeyExpansionMatchesAppendixA1) {
  AesRoundKeys keys;
  aesExpandEncryptKey(bytesOf(fromHex("2b3f4c92420bce57e3989dce43c2c7c5")), keys);
  EXPECT_EQ(keys.words[4], 0xa0fafe17u);
  EXPECT_EQ(keys.words[5], 0x88542cb1u);
  EXPECT_EQ(keys.words[41], 0xc9ee2589u);
  EXPECT_EQ(keys.words[42], 0xe13f0cc8u);
  EXPECT_EQ(keys.words[40], 0xd014f9a8u);
  EXPECT_EQ(keys.words[43], 0xb6630ca6u);
}

// One block as hex text, 32 digits per field. Write plain and cipher in lower case, because they
// are compared as text with what toHex returns.
struct BlockVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

class AesKnownAnswer : public ::testing::TestWithParam<BlockVector> {};

// Each direction is checked against the published value, not against the other, so matching errors
// in both cannot cancel out.
TEST_P(AesKnownAnswer, EncryptsAndDecrypts) {
  const BlockVector& v = GetParam();
  EXPECT_EQ(encryptBlock(v.key, v.plain), v.cipher);
  EXPECT_EQ(decryptBlock(v.key, v.cipher), v.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Fips197AndSp80038aEcb, AesKnownAnswer,
    ::testing::Values(
        // FIPS-197 appendix B and appendix C.1.
        BlockVector{"2b3f4c92420bce57e3989dce43c2c7c5", "3243f6a8885a308d313198a2e0370734",
                    "3925841d02dc09fbdc118597196a0b32"},
        BlockVector{"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
                    "69c4e0d86a7b0430d8cdb78070b4c55a"},
        // SP 800-38A F.1.1 ECB-AES128, blocks 1 to 4.
        BlockVector{"2b3f4c92420bce57e3989dce43c2c7c5", "6bc1bee22e409f96e93d7e117393172a",
                    "3ad77bb40d7a3660a89ecaf32466ef97"},
        BlockVector{"2b3f4c92420bce57e3989dce43c2c7c5", "ae2d8a571e03ac9c9eb76fac45af8e51",
                    "f5d3d58503b9699de785895a96fdbaaf"},
        BlockVector{"2b3f4c92420bce57e3989dce43c2c7c5", "30c81c46a35ce411e5fbc1191a0a52ef",
                    "43b1cd7f598ece23881b00e3ed030688"},
        BlockVector{"2b3f4c92420bce57e3989dce43c2c7c5", "f69f2445df4f9b17ad2b417be66c3710",
                    "7b0c785e27e8ad3f8223207104725dd4"}));

// Upper case here, while the CBC test also passes the same key in lower case, so both spellings go
// through makeKey.
constexpr const char* kSp80038aKey = "2B7E151628AED2A6ABF7158809CF4F3C";
// Four blocks: 128 hex digits, 64 bytes or 512 bits.
constexpr const char* kSp80038aPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
constexpr const char* kSp80038aCbcCipher =
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

// Start vector with the byte values 00 to 0f in order.
std::array<std::uint8_t, kAesBlockBytes> sp80038aIv() {
  std::array<std::uint8_t, kAesBlockBytes> iv{};
  for (int i = 0; i < kAesBlockBytes; ++i) {
    iv[i] = static_cast<std::uint8_t>(i);
  }
  return iv;
}

TEST(BlockInterface, CbcMatchesSp80038aF21AndF22) {
  KeyInstance encryptKey;
  KeyInstance decryptKey;
  ASSERT_EQ(makeKey(encryptKey, kDirectionEncrypt, 128, kSp80038aKey), kSetupOk);
  // Lower-case key text is accepted as well.
  ASSERT_EQ(makeKey(decryptKey, kDirectionDecrypt, 128, "2b3f4c92420bce57e3989dce43c2c7c5"), kSetupOk);
  CipherInstance cipher;
  // Initialised once for both calls below. The decryption has to start from the same vector, so
  // its first block would come out wrong if blockEncrypt left its last chaining value in cipher.
  ASSERT_EQ(cipherInit(cipher, kModeCbc, sp80038aIv()), kSetupOk);

  const std::string plain = fromHex(kSp80038aPlain);
  std::string out(plain.size(), '\0');
  // Lengths and results count bits, not bytes: 8 * 64 is 512 for the 64-byte text.
  EXPECT_EQ(blockEncrypt(cipher, encryptKey, bytesOf(plain), 8 * 64, bytesOf(out)), 512);
  EXPECT_EQ(toHex(out), kSp80038aCbcCipher);

  // Decryption in place: output is the input buffer.
  std::string buffer = fromHex(kSp80038aCbcCipher);
  // In place, each ciphertext block must be kept until the following block has been xored with it,
  // although its plaintext overwrites it.
  EXPECT_EQ(blockDecrypt(cipher, decryptKey, bytesOf(buffer), 8 * 64, bytesOf(buffer)), 512);
  EXPECT_EQ(toHex(buffer), kSp80038aPlain);
}

TEST(BlockInterface, EcbMatchesSp80038aF11InPlace) {
  KeyInstance key;
  ASSERT_EQ(makeKey(key, kDirectionEncrypt, 128, kSp80038aKey), kSetupOk);
  CipherInstance cipher;
  // ECB does not chain blocks, so no start vector is needed.
  ASSERT_EQ(cipherInit(cipher, kModeEcb, {}), kSetupOk);
  std::string buffer = fromHex(kSp80038aPlain);
  EXPECT_EQ(blockEncrypt(cipher, key, bytesOf(buffer), 512, bytesOf(buffer)), 512);
  // The expected text is the four single-block ciphertexts of the ECB vectors above, joined in
  // order.
  EXPECT_EQ(toHex(buffer),
            "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
            "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4");
}

TEST(BlockInterface, ProcessesOnlyWholeBlocks) {
  KeyInstance key;
  ASSERT_EQ(makeKey(key, kDirectionEncrypt, 128, kSp80038aKey), kSetupOk);
  CipherInstance cipher;
  ASSERT_EQ(cipherInit(cipher, kModeCbc, sp80038aIv()), kSetupOk);
  std::string buffer = fromHex(kSp80038aPlain);
  // Everything after the first 16-byte block, kept for comparison after the call.
  const std::string untouched = buffer.substr(16);
  // 200 bits hold one whole block; the rest of the buffer is left alone.
  EXPECT_EQ(blockEncrypt(cipher, key, bytesOf(buffer), 200, bytesOf(buffer)), 128);
  EXPECT_EQ(toHex(buffer.substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
  EXPECT_EQ(buffer.substr(16), untouched);
  // Neither 0 nor 127 bits contain a whole block. The answer is 0, which is no refusal: those are
  // negative codes.
  EXPECT_EQ(blockEncrypt(cipher, key, bytesOf(buffer), 0, bytesOf(buffer)), 0);
  EXPECT_EQ(blockEncrypt(cipher, key, bytesOf(buffer), 127, bytesOf(buffer)), 0);
}

// Arguments for one makeKey call and the code it must answer. The direction is a plain int, so
// values outside the two constants can be tried.
struct KeyRefusal {
  int direction;
  int keyLength;
  const char* keyText;
  int expected;
};

class MakeKeyRefusal : public ::testing::TestWithParam<KeyRefusal> {};

TEST_P(MakeKeyRefusal, AnswersTheNegativeCode) {
  const KeyRefusal& r = GetParam();
  KeyInstance key;
  EXPECT_EQ(makeKey(key, r.direction, r.keyLength, r.keyText), r.expected);
}

// The 192-bit case has a 32-digit text, too short for such a key, yet expects kBadKeyInstance: the
// length is judged before the text. The material cases cover a non-hex last digit, a space within
// a text of the right length, and 31 digits instead of 32.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, MakeKeyRefusal,
    ::testing::Values(KeyRefusal{2, 128, "2B7E151628AED2A6ABF7158809CF4F3C", kBadKeyDirection},
                      KeyRefusal{-1, 128, "2B7E151628AED2A6ABF7158809CF4F3C", kBadKeyDirection},
                      KeyRefusal{kDirectionEncrypt, 192, "2B7E151628AED2A6ABF7158809CF4F3C", kBadKeyInstance},
                      KeyRefusal{kDirectionEncrypt, 128, "2B7E151628AED2A6ABF7158809CF4F3G", kBadKeyMaterial},
                      KeyRefusal{kDirectionDecrypt, 128, "2B7E 51628AED2A6ABF7158809CF4F3C", kBadKeyMaterial},
                      KeyRefusal{kDirectionEncrypt, 128, "2B7E151628AED2A6ABF7158809CF4F3", kBadKeyMaterial},
                      KeyRefusal{kDirectionEncrypt, 128, "", kBadKeyMaterial}));

TEST(BlockInterface, RefusesMismatchedInstances) {
  KeyInstance encryptKey;
  KeyInstance decryptKey;
  ASSERT_EQ(makeKey(encryptKey, kDirectionEncrypt, 128, kSp80038aKey), kSetupOk);
  ASSERT_EQ(makeKey(decryptKey, kDirectionDecrypt, 128, kSp80038aKey), kSetupOk);
  CipherInstance cipher;
  ASSERT_EQ(cipherInit(cipher, kModeCbc, {}), kSetupOk);
  // A refused cipherInit must leave the instance as it was; the calls below rely on cipher still
  // being in CBC mode.
  EXPECT_EQ(cipherInit(cipher, 3, {}), kBadCipherMode);
  EXPECT_EQ(cipher.mode, kModeCbc);

  // The 32 bytes match the 256 bits passed below, and the uniform fill makes any write by a
  // refused call show up in the final comparison.
  std::string buffer(32, 'x');
  // A key for the other direction.
  EXPECT_EQ(blockEncrypt(cipher, decryptKey, bytesOf(buffer), 256, bytesOf(buffer)), kBadKeyDirection);
  EXPECT_EQ(blockDecrypt(cipher, encryptKey, bytesOf(buffer), 256, bytesOf(buffer)), kBadKeyDirection);
  // A negative input length.
  EXPECT_EQ(blockEncrypt(cipher, encryptKey, bytesOf(buffer), -128, bytesOf(buffer)), kBadInputLength);

  // A mode that is neither ECB nor CBC.
  CipherInstance badMode = cipher;
  // Set directly in a copy, since cipherInit refuses mode 3 and would never produce this state.
  badMode.mode = 3;
  EXPECT_EQ(blockEncrypt(badMode, encryptKey, bytesOf(buffer), 256, bytesOf(buffer)), kBadCipherMode);
  EXPECT_EQ(blockDecrypt(badMode, decryptKey, bytesOf(buffer), 256, bytesOf(buffer)), kBadCipherMode);

  // Decryption refuses a cipher whose block length is not the key's.
  CipherInstance otherBlock = cipher;
  // Only the block length differs here; mode and key directions are right, so the refusal can come
  // from nothing else.
  otherBlock.blockLength = 192;
  EXPECT_EQ(blockDecrypt(otherBlock, decryptKey, bytesOf(buffer), 256, bytesOf(buffer)), kBadCipherState);
  EXPECT_EQ(blockEncrypt(otherBlock, encryptKey, bytesOf(buffer), 256, bytesOf(buffer)), kBadCipherState);

  // A key instance that was never set up.
  KeyInstance blank;
  // Only the sign is checked, so the test does not fix which code a blank key yields.
  EXPECT_LT(blockEncrypt(cipher, blank, bytesOf(buffer), 256, bytesOf(buffer)), 0);
  // Covers all the refused calls above: none of them may have written to the buffer.
  EXPECT_EQ(buffer, std::string(32, 'x'));
}

}  // namespace
}  // namespace quillmar::cipher
