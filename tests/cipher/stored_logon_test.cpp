/*
 * Checks how a logon is written to an ini file and how its password is read back. WriteStoredLogon
 * takes the plain values, the password and a function that supplies the cipher key, and stores the
 * password as EncryptToStored gives it; ReadStoredPassword reverses that with the same kind of
 * function. The failure tests fix what the file holds after a line break, a missing key or a
 * password that cannot be enciphered, and the three outcomes differ.
 */
#include "cipher/stored_logon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "../ini/temp_folder.h"
#include "cipher/cipher_error.h"
#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "cipher/stored_form.h"
#include "text/windows1252.h"

namespace quillmar::cipher {
namespace {

constexpr const char* kKey = "0123456789ABCDEF0123456789ABCDEF";

std::string configured() { return kKey; }
// Throws when it is called, so a missing key shows up only at the moment the key is asked for.
std::string missing() { throw CipherError("No cipher key is configured."); }

TEST(StoredForm, IsTheEscapedEncryptionAndReadsBack) {
  for (const std::string text : {"", "secret", "  padded  ", "caf\xC3\xA9 % +"}) {
    const std::string stored = EncryptToStored(text, kKey);
    EXPECT_EQ(stored, Escape(EncryptString(text, kKey))) << text;
    EXPECT_EQ(
        stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-.@_%"),
        std::string::npos);
    // Empty text is stored as empty text, which DecryptString refuses because it holds no whole
    // block.
    if (!text.empty()) {
      EXPECT_EQ(DecryptStored(stored, kKey), DecryptString(Unescape(stored), kKey));
    }
  }
  EXPECT_EQ(DecryptStored(EncryptToStored("  padded  ", kKey), kKey), "padded");
  // "plain" has no escapes and so stands for five bytes, which is not a whole number of 16-byte
  // blocks.
  EXPECT_THROW(DecryptStored("plain", kKey), CipherError);
}

class StoredLogonTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  // Initialised from folder, so it has to stay declared after it.
  std::filesystem::path file = folder.path() / "vordex.ini";
};

TEST_F(StoredLogonTest, WritesThePlainValuesThenTheStoredPassword) {
  ini::IniFile ini(file);
  WriteStoredLogon(ini, "LOGIN", {{"SERVER_IP", "db.example", "server name"}, {"UserID", "sa", "login name"}},
                   "Password", "pa ss%", configured);
  EXPECT_EQ(ini.ReadSection("LOGIN"), (std::vector<std::string>{"SERVER_IP", "UserID", "Password"}));
  EXPECT_EQ(ini.ReadString("LOGIN", "UserID", ""), "sa");
  const std::string stored = ini.ReadString("LOGIN", "Password", "");
  EXPECT_EQ(stored, EncryptToStored("pa ss%", kKey));
  EXPECT_EQ(ReadStoredPassword(stored, configured), "pa ss%");
}

TEST_F(StoredLogonTest, AStoredTextThatDoesNotDecryptOrNoKeyGivesTheTextAsStored) {
  const std::string stored = EncryptToStored("secret", kKey);
  EXPECT_EQ(ReadStoredPassword(stored, missing), stored);
  // The text comes back with "%41" intact: the fallback is the stored text itself, not its
  // unescaped form.
  EXPECT_EQ(ReadStoredPassword("plain%41text", configured), "plain%41text");
  EXPECT_EQ(ReadStoredPassword("", configured), "");
}

TEST_F(StoredLogonTest, ALineBreakInAnyValueIsRefusedBeforeAnythingIsWritten) {
  for (const char* bad : {"a\nb", "a\rb", "\r\n"}) {
    ini::IniFile ini(file);
    try {
      // The bad value comes second on purpose. If values were checked one at a time while writing,
      // "X" would already have created the file.
      WriteStoredLogon(ini, "DnmrLogin", {{"X", "fine", "first"}, {"UID", bad, "logon id"}}, "PWD", "p",
                       configured);
      FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
      // The message names the value by its description, the third member, not by its ini key
      // "UID".
      EXPECT_EQ(std::string(e.what()), "The logon id holds a line break");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST_F(StoredLogonTest, WithoutAKeyThePasswordStoredBeforeIsRemoved) {
  ini::IniFile ini(file);
  WriteStoredLogon(ini, "DnmrLogin", {{"UID", "ann", "logon id"}}, "PWD", "anns secret", configured);
  ASSERT_TRUE(ini.ValueExists("DnmrLogin", "PWD"));
  try {
    // The new user name is written although the call throws. The old password has to go, or the
    // file would pair "bob" with the password of "ann".
    WriteStoredLogon(ini, "DnmrLogin", {{"UID", "bob", "logon id"}}, "PWD", "bobs secret", missing);
    FAIL() << "no error";
  } catch (const CipherError& e) {
    EXPECT_EQ(std::string(e.what()),
              "No cipher key is configured. The password was not stored; the one stored before was removed.");
  }
  EXPECT_EQ(ini.ReadSection("DnmrLogin"), std::vector<std::string>{"UID"});
  EXPECT_EQ(ini.ReadString("DnmrLogin", "UID", ""), "bob");
}

TEST_F(StoredLogonTest, APasswordTheCipherCannotHoldChangesNothing) {
  ini::IniFile ini(file);
  WriteStoredLogon(ini, "DnmrLogin", {{"UID", "ann", "logon id"}}, "PWD", "old", configured);
  const std::string before = testing::TempFolder::read(file);
  // The bytes are U+03A9, which Windows-1252 lacks. Unlike a missing key, this refusal comes
  // before any write, so "ann" and the old password both stay.
  EXPECT_THROW(
      WriteStoredLogon(ini, "DnmrLogin", {{"UID", "bob", "logon id"}}, "PWD", "\xCE\xA9", configured),
      windows1252::TextConversionError);
  EXPECT_EQ(testing::TempFolder::read(file), before);
}

}  // namespace
}  // namespace quillmar::cipher
