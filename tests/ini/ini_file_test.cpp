#include "ini/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

using quillmar::ini::IniFile;
using quillmar::ini::IniFileError;
using quillmar::testing::TempFolder;

// A file of the kind users and older versions leave behind: text before the
// first section, comments, garbage lines, odd spacing and letter case, a
// repeated section and a repeated key.
const std::string kMessyFile =
    "stray text before any section\n"
    "; comment\n"
    "  [ Login ]  \n"
    "garbage without an equals sign\n"
    "=no key\n"
    "  UserID =  sa  \n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "userid=second\n"
    "# another comment\n"
    "[GUI]\n"
    "Left=10\n"
    "[login]\n"
    "UserID=third\n"
    "Only=in second section\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST(IniFileRead, WindowsProfileRules) {
  TempFolder folder;
  IniFile ini(folder.write("messy.ini", kMessyFile));
  const std::vector<ReadCase> cases = {
      {"LOGIN", "userid", "sa"},          // case and blanks ignored, first key wins
      {"Login", "Quoted", "  padded  "},  // matching quotes removed
      {"Login", "Single", "x"},
      {"Login", "Half", "\"open"},        // an unmatched quote stays
      {"gui", "LEFT", "10"},
      {"Login", "Only", "<default>"},     // only the first section of a name counts
      {"Login", "garbage without an equals sign", "<default>"},
      {"Missing", "UserID", "<default>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
        << "[" << c.section << "] " << c.key;
  }
}

TEST(IniFileRead, MissingFileReadsAsEmpty) {
  TempFolder folder;
  IniFile ini(folder.path() / "none.ini");
  EXPECT_EQ(ini.ReadString("GUI", "Left", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("GUI", "Left", 7), 7);
  EXPECT_TRUE(ini.ReadBool("GUI", "Saved", true));
  EXPECT_FALSE(ini.SectionExists("GUI"));
  EXPECT_TRUE(ini.ReadSections().empty());
}

TEST(IniFileRead, IntegersAndBooleans) {
  struct Case {
    const char* text;
    int integer;  // with default -99
    bool boolean;  // with default true
  };
  const std::vector<Case> cases = {
      {"12", 12, true},       {"-3", -3, true},       {"+4", 4, true},
      {"0", 0, false},        {"$1F", 31, true},      {"0x10", 16, true},
      {"abc", -99, true},     {"12abc", -99, true},   {"", -99, true},
      {"99999999999", -99, true}, {"2147483647", 2147483647, true}, {" 5 ", 5, true},
  };
  TempFolder folder;
  std::string content = "[N]\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    content += "K" + std::to_string(i) + "=" + cases[i].text + "\n";
  }
  IniFile ini(folder.write("n.ini", content));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string key = "K" + std::to_string(i);
    EXPECT_EQ(ini.ReadInteger("N", key, -99), cases[i].integer) << "\"" << cases[i].text << "\"";
    EXPECT_EQ(ini.ReadBool("N", key, true), cases[i].boolean) << "\"" << cases[i].text << "\"";
  }
}

TEST(IniFileWrite, KeepsOtherLinesAndStoresAtOnce) {
  TempFolder folder;
  const auto file = folder.write("w.ini",
                                 "top garbage\n"
                                 "[LOGIN]\n"
                                 "junk line\n"
                                 "userid=old\n"
                                 "\n"
                                 "[GUI]\n"
                                 "Left=1\n");
  IniFile ini(file);
  ini.WriteString("login", "UserID", "new");      // replaced, file spelling kept
  ini.WriteString("Login", "Password", "%41B");   // appended before the blank line
  ini.WriteInteger("Extra", "Count", -5);         // new section at the end
  ini.WriteBool("GUI", "Saved", true);
  EXPECT_EQ(TempFolder::read(file),
            "top garbage\n"
            "[LOGIN]\n"
            "junk line\n"
            "userid=new\n"
            "Password=%41B\n"
            "\n"
            "[GUI]\n"
            "Left=1\n"
            "Saved=1\n"
            "\n"
            "[Extra]\n"
            "Count=-5\n");
  EXPECT_EQ(IniFile(file).ReadString("LOGIN", "USERID", ""), "new");
}

TEST(IniFileWrite, NewFileAndCrLfFile) {
  TempFolder folder;
  IniFile fresh(folder.path() / "fresh.ini");
  fresh.WriteString("GUI", "Left", "4");
  fresh.WriteString("GUI", "Top", "5");
  EXPECT_EQ(TempFolder::read(fresh.FileName()), "[GUI]\nLeft=4\nTop=5\n");

  const auto crlf = folder.write("crlf.ini", "[A]\r\nx=1");
  IniFile(crlf).WriteString("a", "Y", "2");
  EXPECT_EQ(TempFolder::read(crlf), "[A]\r\nx=1\r\nY=2\r\n");
}

TEST(IniFileWrite, UnwritableFileThrowsWithItsName) {
  TempFolder folder;
  // A folder where the file should be: no one can write it, root included.
  std::filesystem::create_directory(folder.path() / "blocked.ini");
  IniFile ini(folder.path() / "blocked.ini");
  try {
    ini.WriteString("GUI", "Left", "1");
    FAIL() << "no error";
  } catch (const IniFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + (folder.path() / "blocked.ini").string());
  }
}

TEST(IniFileSections, ListingErasingDeleting) {
  TempFolder folder;
  const auto file = folder.write("s.ini",
                                 "[One]\n"
                                 "a=1\n"
                                 "garbage\n"
                                 "B = two\n"
                                 "A=dup\n"
                                 "[Empty]\n"
                                 "; nothing\n"
                                 "[one]\n"
                                 "c=3\n"
                                 "[Two]\n"
                                 "x=y\n");
  IniFile ini(file);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"One", "Empty", "Two"}));
  EXPECT_EQ(ini.ReadSection("ONE"), (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(ini.ReadSectionValues("one"), (std::vector<std::string>{"a=1", "B=two"}));
  EXPECT_TRUE(ini.SectionExists("two"));
  EXPECT_FALSE(ini.SectionExists("Empty"));  // a section without keys does not count
  EXPECT_TRUE(ini.ValueExists("One", "b"));
  EXPECT_FALSE(ini.ValueExists("One", "c"));

  ini.DeleteKey("one", "A");
  ini.EraseSection("Two");
  ini.DeleteKey("Missing", "x");
  EXPECT_EQ(TempFolder::read(file),
            "[One]\n"
            "garbage\n"
            "B = two\n"
            "A=dup\n"
            "[Empty]\n"
            "; nothing\n"
            "[one]\n"
            "c=3\n");
  ini.EraseSection("ONE");
  EXPECT_EQ(TempFolder::read(file), "[Empty]\n; nothing\n");
}

}  // namespace
