/*
 * Checks how Settings answers from the file Quillmar.settings in the folder it is given, and how
 * the program's ini path and folder are derived. The settings tests write the file, if they need
 * one, before they build the object, then compare the named getters and value() with the text.
 * Nothing throws for a missing file or key: the answer is an empty string.
 */
#include "ini/settings.h"

#include <gtest/gtest.h>

#include "ini/program_files.h"
#include "temp_folder.h"

namespace {

using quillmar::ini::Settings;
using quillmar::testing::TempFolder;

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder.
class SettingsTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(SettingsTest, MissingFileReadsEmpty) {
  Settings settings(folder.path());
  EXPECT_EQ(settings.FileName(), folder.path() / "Quillmar.settings");
  EXPECT_EQ(settings.value("CipherKey"), "");
  EXPECT_EQ(settings.makerWebUrl(), "");
  EXPECT_EQ(settings.db2Path(), "");
}

TEST_F(SettingsTest, ReadsEveryKeyOfItsSection) {
  // [Other] comes first and also holds MakerWebUrl, so a reader that ignored sections would answer
  // "wrong section". The lower-case "[settings]" and "cipherkey" show that case does not matter.
  folder.write("Quillmar.settings",
               "[Other]\n"
               "MakerWebUrl=wrong section\n"
               "[settings]\n"
               "cipherkey=00112233445566778899AABBCCDDEEFF\n"
               "DefaultDatabasePassword=secret\n"
               "ServerUrlBootstrap=http://127.0.0.1:8080/ServerUrl.ini\n"
               "DownloadBase=http://127.0.0.1:8080\n"
               "MakerWebUrl=http://example.invalid/\n"
               "MakerMailUrl=support@example.invalid\n"
               "MakerVideoUrl=http://example.invalid/video\n"
               "Db2Path=/opt/db2\n");
  Settings settings(folder.path());
  EXPECT_EQ(settings.value("CipherKey"), "00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(settings.defaultDatabasePassword(), "secret");
  EXPECT_EQ(settings.serverUrlBootstrap(), "http://127.0.0.1:8080/ServerUrl.ini");
  EXPECT_EQ(settings.downloadBase(), "http://127.0.0.1:8080");
  EXPECT_EQ(settings.makerWebUrl(), "http://example.invalid/");
  EXPECT_EQ(settings.makerMailUrl(), "support@example.invalid");
  EXPECT_EQ(settings.makerVideoUrl(), "http://example.invalid/video");
  EXPECT_EQ(settings.db2Path(), "/opt/db2");
  EXPECT_EQ(settings.value("Unknown"), "");
}

TEST(ProgramFiles, IniFileBesideTheProgram) {
  // A name without an extension gets .ini added, while .exe is replaced, so both forms lead to the
  // same file.
  EXPECT_EQ(quillmar::ini::programIniFile("/opt/q/bin/vordex"), "/opt/q/bin/vordex.ini");
  EXPECT_EQ(quillmar::ini::programIniFile("/opt/q/bin/vordex.exe"), "/opt/q/bin/vordex.ini");
  // The test binary runs from the build's program folder.
  EXPECT_EQ(quillmar::ini::programFile().filename(), "ini_test");
  EXPECT_EQ(quillmar::ini::programFolder(), quillmar::ini::programFile().parent_path());
}

}  // namespace
