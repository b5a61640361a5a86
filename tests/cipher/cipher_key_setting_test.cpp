// The cipher key setting: environment variable, settings file, refusals.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cipher/cipher_error.h"
#include "cipher/cipher_key_setting.h"

namespace quillmar::cipher {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKey32 = "00112233445566778899AABBCCDDEEFF";
// Only the first 32 characters have to be hexadecimal digits. The tests expect this longer,
// mixed-case text back unchanged, neither cut to 32 digits nor turned to upper case.
constexpr const char* kKey44 = "00112233445566778899aabbccddeeff0123456789AB";

// Gives each test its own folder and the path of a settings file that does not exist until write()
// is called, so a test that skips write() runs against a missing file.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and names the real folder only after the call.
    std::string pattern = (fs::temp_directory_path() / "quillmar-cipher-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    m_file = m_folder / kSettingsFileName;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  void write(const std::string& content) {
    // Binary mode keeps "\r\n" and the byte order mark as given. Opening truncates, so a later
    // call replaces the earlier content.
    std::ofstream out(m_file, std::ios::binary);
    out << content;
  }

  // Returns the refusal text, or "" when the key is accepted; the key itself is dropped.
  std::string failure(const char* environmentValue) {
    try {
      cipherKeyFrom(environmentValue, m_file);
    } catch (const CipherError& error) {
      return error.what();
    }
    return "";
  }

  fs::path m_folder;
  fs::path m_file;
};

TEST_F(SettingsFileTest, ReadsValuesWithWindowsProfileRules) {
  // The value expected below is the first live CipherKey after "[ settings ]": names match in any
  // case, blanks around names and values are dropped, the quotes are removed, and the later
  // "second occurrence" is ignored.
  write(
      "\xEF\xBB\xBF; settings of the program\r\n"
      "[Other]\r\n"
      "CipherKey=not this one\r\n"
      "  [ settings ]  \r\n"
      "; CipherKey=commented out\r\n"
      "DownloadBase = https://example.invalid/dl \r\n"
      "cipherkey = \"" +
      std::string(kKey32) +
      "\"\r\n"
      "CipherKey=second occurrence\r\n"
      "[Last]\r\n"
      "Flag=1\r\n");
  EXPECT_EQ(readSettingsValue(m_file, "Settings", "CipherKey"), std::optional<std::string>(kKey32));
  EXPECT_EQ(readSettingsValue(m_file, "SETTINGS", "downloadbase"),
            std::optional<std::string>("https://example.invalid/dl"));
  EXPECT_EQ(readSettingsValue(m_file, "Other", "CipherKey"), std::optional<std::string>("not this one"));
  EXPECT_EQ(readSettingsValue(m_file, "Last", "Flag"), std::optional<std::string>("1"));
  // Flag exists only under [Last], so a lookup must not run on past the next section header. A
  // missing key, section or file gives nullopt, not an empty string or an exception.
  EXPECT_EQ(readSettingsValue(m_file, "Settings", "Flag"), std::nullopt);
  EXPECT_EQ(readSettingsValue(m_file, "Missing", "CipherKey"), std::nullopt);
  EXPECT_EQ(readSettingsValue(m_folder / "absent.settings", "Settings", "CipherKey"), std::nullopt);
}

TEST_F(SettingsFileTest, EnvironmentValueWinsOverTheFile) {
  write("[Settings]\nCipherKey=" + std::string(kKey32) + "\n");
  EXPECT_EQ(cipherKeyFrom(kKey44, m_file), kKey44);
  EXPECT_EQ(cipherKeyFrom(nullptr, m_file), kKey32);
  // An empty environment value counts as unset, so the file is still consulted.
  EXPECT_EQ(cipherKeyFrom("", m_file), kKey32);
}

TEST_F(SettingsFileTest, NoKeyIsAClearError) {
  const std::string expected =
      "No cipher key is configured: set the environment variable QUILLMAR_CIPHER_KEY or the key CipherKey in "
      "section [Settings] of \"" +
      m_file.string() + "\".";
  EXPECT_EQ(failure(nullptr), expected);  // no file
  // "CipherKey=" counts as no key at all, so it gives this message and not the one about 32
  // hexadecimal digits.
  write("[Settings]\nCipherKey=\n");
  EXPECT_EQ(failure(""), expected);  // empty value
  write("[Elsewhere]\nCipherKey=" + std::string(kKey32) + "\n");
  EXPECT_EQ(failure(nullptr), expected);  // wrong section
}

TEST_F(SettingsFileTest, NoKeyMessageKeepsALineBreakOfThePathOnOneLine) {
  const fs::path folder = m_folder / "a\r\nb";
  // Only the folder is made, without a settings file in it, so the lookup ends in the message that
  // quotes the path.
  fs::create_directories(folder);
  try {
    cipherKeyFrom(nullptr, folder / kSettingsFileName);
    FAIL() << "no error";
  } catch (const CipherError& error) {
    EXPECT_EQ(std::string(error.what()),
              "No cipher key is configured: set the environment variable QUILLMAR_CIPHER_KEY or the key "
              "CipherKey in section [Settings] of \"" +
                  m_folder.string() + "/a\\r\\nb/Quillmar.settings\".");
  }
}

TEST_F(SettingsFileTest, RefusesKeysThatDoNotBeginWithThirtyTwoHexDigits) {
  const std::string expected = "The configured cipher key does not begin with 32 hexadecimal digits.";
  EXPECT_EQ(failure("ABC"), expected);
  EXPECT_EQ(failure("00112233445566778899AABBCCDDEEF"), expected);   // 31 digits
  EXPECT_EQ(failure("00112233445566778899AABBCCDDEEFG"), expected);  // a letter past F
  // There are 32 hexadecimal digits in all, but the dash is the fifth character: separators are
  // not skipped.
  EXPECT_EQ(failure("0011-2233445566778899AABBCCDDEEFF"), expected);
  EXPECT_EQ(failure(kKey44), "");
  EXPECT_EQ(failure("00112233445566778899AABBCCDDEEFF trailing words"), "");
}

TEST(CipherKeySetting, ReadsTheEnvironmentVariableAndTheFileBesideTheProgram) {
  // The last argument, 1, replaces a value that the environment may already hold.
  ASSERT_EQ(setenv(kCipherKeyVariable, kKey44, 1), 0);
  EXPECT_EQ(CipherKeySetting(), kKey44);
  // Removed again so that the key does not reach tests that run later in the same process.
  ASSERT_EQ(unsetenv(kCipherKeyVariable), 0);
  // This test program holds the cipher code itself, so the settings file is
  // looked for beside the executable.
  EXPECT_EQ(moduleFilePath(), fs::read_symlink("/proc/self/exe"));
  EXPECT_EQ(settingsFilePath(), fs::read_symlink("/proc/self/exe").parent_path() / "Quillmar.settings");
}

}  // namespace
}  // namespace quillmar::cipher
