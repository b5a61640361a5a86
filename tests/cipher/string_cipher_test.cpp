// NormalizeHexKey, EncryptString and DecryptString: padding, trimming, the
// failure texts, key forms and the UTF-8 boundary.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cipher/cipher_error.h"
#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "text/windows1252.h"
#include "test_bytes.h"

namespace quillmar::cipher {
namespace {

using test::fromHex;
using test::toHex;
using windows1252::TextConversionError;
using windows1252::toWindows1252;

constexpr const char* kKey = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kOtherKey = "FEDCBA9876543210FEDCBA9876543210";

// The message of the CipherError that work throws, or "" when it throws none.
std::string cipherFailure(const std::function<void()>& work) {
  // Only CipherError is turned into text; an exception of another type passes through and fails
  // the test.
  try {
    work();
  } catch (const CipherError& error) {
    return error.what();
  }
  return "";
}

struct KeyCase {
  std::string keyText;
  std::string expected;
};

class NormalizeHexKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NormalizeHexKeyTable, GivesThirtyTwoUpperCaseDigits) {
  EXPECT_EQ(NormalizeHexKey(GetParam().keyText), GetParam().expected);
}

// Digits are read in pairs. "1234567g9ABCDEF0" gives 12, 34 and 56, then stops at "7g", so the
// valid 7 is lost too and zeros fill the rest. Reading does not resume after a bad pair, however
// many good digits follow.
INSTANTIATE_TEST_SUITE_P(
    KeyForms, NormalizeHexKeyTable,
    ::testing::Values(
        KeyCase{"0123456789ABCDEF0123456789ABCDEF", "0123456789ABCDEF0123456789ABCDEF"},
        KeyCase{"0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF"},
        // Longer: only the first 32 digits count (44 digits as shipped).
        KeyCase{"0123456789ABCDEF0123456789ABCDEF0123456789AB", "0123456789ABCDEF0123456789ABCDEF"},
        // Shorter: filled with zero bytes.
        KeyCase{"", "00000000000000000000000000000000"}, KeyCase{"A1B2", "A1B20000000000000000000000000000"},
        // Odd length: a "0" is appended.
        KeyCase{"ABC", "ABC00000000000000000000000000000"}, KeyCase{"F", "F0000000000000000000000000000000"},
        // Reading stops at the first pair that is not two hex digits.
        KeyCase{"12zz3456789ABCDEF0123456789ABCDE", "12000000000000000000000000000000"},
        KeyCase{"1234567g9ABCDEF0", "12345600000000000000000000000000"},
        KeyCase{"zz34", "00000000000000000000000000000000"},
        KeyCase{"12 456789ABCDEF0123456789ABCDEF0", "12000000000000000000000000000000"}));

TEST(EncryptString, FirstBlockIsPlainAesUnderTheZeroVector) {
  // FIPS-197 C.1: with a zero vector the first CBC block is the plain cipher.
  EXPECT_EQ(
      toHex(EncryptBytes(fromHex("00112233445566778899aabbccddeeff"), "000102030405060708090a0b0c0d0e0f")),
      "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(EncryptString, PadsWithBlanksToWholeBlocks) {
  // Empty text gives no block at all, not a block of blanks.
  EXPECT_EQ(EncryptString("", kKey), "");
  // Three bytes and 13 blanks make one block, so the cipher text cannot tell padding from blanks
  // that were in the text.
  EXPECT_EQ(EncryptString("abc", kKey), EncryptString("abc             ", kKey));
  // Text that already fills its blocks gets no extra one: 16 bytes stay 16, while 17 grow to 32.
  EXPECT_EQ(EncryptString(std::string(16, 'x'), kKey).size(), 16u);
  EXPECT_EQ(EncryptString(std::string(17, 'x'), kKey).size(), 32u);
  EXPECT_EQ(EncryptString(std::string(17, 'x'), kKey),
            EncryptString(std::string(17, 'x') + std::string(15, ' '), kKey));
  EXPECT_EQ(EncryptString(std::string(32, 'x'), kKey).size(), 32u);
}

// Nothing random enters the cipher text. Other tests rely on this when they encrypt a text again
// and compare the results.
TEST(EncryptString, SameTextAndKeyGiveTheSameCipherText) {
  EXPECT_EQ(EncryptString("password", kKey), EncryptString("password", kKey));
  EXPECT_NE(EncryptString("password", kKey), EncryptString("password", kOtherKey));
  EXPECT_NE(EncryptString("password", kKey), EncryptString("passwore", kKey));
}

TEST(EncryptString, KeyFormsThatActAsTheSameKey) {
  const std::string reference = EncryptString("the same text", kKey);
  EXPECT_EQ(EncryptString("the same text", "0123456789abcdef0123456789abcdef"), reference);
  EXPECT_EQ(EncryptString("the same text", std::string(kKey) + "FFFFFFFFFFFF"), reference);
  EXPECT_EQ(EncryptString("the same text", std::string(kKey) + "not hex at all"), reference);
  // An odd digit count is completed on the right, so the last byte is C0 and not 0C.
  EXPECT_EQ(EncryptString("the same text", "ABC"), EncryptString("the same text", "ABC0"));
  EXPECT_EQ(EncryptString("the same text", "A1B2"), EncryptString("the same text", "A1B2000000000000"));
  EXPECT_EQ(EncryptString("the same text", "12zz3456"), EncryptString("the same text", "12"));
  // The bad pair "zz" ends the key instead of being skipped; skipping it would make this key equal
  // to "123456".
  EXPECT_NE(EncryptString("the same text", "12zz3456"), EncryptString("the same text", "123456"));
}

TEST(DecryptString, RoundTripTrimsBlanksAndControlsAtBothEnds) {
  EXPECT_EQ(DecryptString(EncryptString(" abc ", kKey), kKey), "abc");
  // Bytes up to 0x20 go at both ends, tabs and line breaks included, while the two blanks inside
  // the text stay. Text that needs its outer blanks does not survive the round trip.
  EXPECT_EQ(DecryptString(EncryptString("\t\r\n inner  blanks \x01\x1F", kKey), kKey), "inner  blanks");
  // Sixteen bytes carry no padding and the seventeen below carry 15 blanks; both must come back
  // whole.
  EXPECT_EQ(DecryptString(EncryptString("exactly sixteen!", kKey), kKey), "exactly sixteen!");
  EXPECT_EQ(DecryptString(EncryptString("seventeen bytes!!", kKey), kKey), "seventeen bytes!!");
  // Three blanks are padded to a full block of blanks, which decrypts and trims to "". Empty text
  // differs: its cipher text is empty and would be refused.
  EXPECT_EQ(DecryptString(EncryptString("   ", kKey), kKey), "");
  EXPECT_EQ(DecryptString(Unescape(Escape(EncryptString("user:42", kKey))), kKey), "user:42");
}

TEST(DecryptString, RefusesLengthsThatAreNotWholeBlocks) {
  // Zero is in the list although it is a multiple of 16: empty cipher text is refused as well.
  for (const std::size_t length : {0u, 1u, 15u, 17u, 31u, 33u}) {
    const std::string cipher(length, 'c');
    EXPECT_EQ(cipherFailure([&] { DecryptString(cipher, kKey); }), "Wrong message length.") << length;
    EXPECT_EQ(cipherFailure([&] { DecryptBytes(cipher, kKey); }), "Wrong message length.") << length;
  }
  // Three whole blocks of arbitrary bytes are accepted, since the refusal depends on the length
  // alone.
  EXPECT_EQ(cipherFailure([&] { DecryptString(std::string(48, 'c'), kKey); }), "");
}

// A caller cannot take the absence of an exception as proof that the key was right.
TEST(DecryptString, WrongKeyGivesOtherTextWithoutFailure) {
  const std::string cipher = EncryptString("correct horse battery", kKey);
  std::string text;
  // The lambda stores its answer in text, so one call shows both that nothing was thrown and what
  // came out.
  EXPECT_EQ(cipherFailure([&] { text = DecryptString(cipher, kOtherKey); }), "");
  EXPECT_NE(text, "correct horse battery");
  // Whatever bytes come out, the answer is valid UTF-8 of those bytes.
  EXPECT_EQ(toWindows1252(text), DecryptBytes(cipher, kOtherKey));
}

TEST(EncryptString, TextIsEncipheredAsWindows1252) {
  // "café" and "€5": é is byte 0xE9, € is byte 0x80 in the stored form.
  EXPECT_EQ(EncryptString("caf\xC3\xA9", kKey), EncryptBytes("caf\xE9", kKey));
  // The literal is split because a hexadecimal escape takes every hexadecimal digit that follows:
  // "\xAC5" would be read as one escape, out of range for a char.
  EXPECT_EQ(EncryptString("\xE2\x82\xAC"
                          "5",
                          kKey),
            EncryptBytes("\x80"
                         "5",
                         kKey));
  // Crossing the byte and text functions shows where the conversion happens: DecryptString turns
  // 0xE9 into the two UTF-8 bytes C3 A9, while DecryptBytes hands back the stored byte.
  EXPECT_EQ(DecryptString(EncryptBytes("caf\xE9", kKey), kKey), "caf\xC3\xA9");
  EXPECT_EQ(DecryptBytes(EncryptString("caf\xC3\xA9", kKey), kKey), "caf\xE9");
}

TEST(EncryptString, RefusesCharactersWindows1252CannotHold) {
  try {
    // The input is valid UTF-8, so it gets past decoding and fails only on the conversion, with a
    // message that names the character.
    EncryptString("\xCE\xA9mega", kKey);  // U+03A9
    FAIL() << "no error";
  } catch (const TextConversionError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The character U+03A9 cannot be stored: Windows-1252 has no such character.");
  }
  try {
    // In UTF-8 the byte 0xE9 opens a three-byte sequence, but the text ends there. This fails in
    // decoding, before any character is known, hence the different message.
    EncryptString("caf\xE9", kKey);  // a Windows-1252 byte, not UTF-8
    FAIL() << "no error";
  } catch (const TextConversionError& error) {
    EXPECT_EQ(std::string(error.what()), "The text is not valid UTF-8.");
  }
}

}  // namespace
}  // namespace quillmar::cipher
