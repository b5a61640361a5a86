/*
 * Runs IniFile against real files: each test puts text into a TempFolder, makes calls on it and
 * compares the returned values, the section lists or the exact bytes left on disk. Comparing the
 * whole file after a write shows that garbage lines, comments, line endings and a leading byte
 * order mark survive it. The failed-write tests check the complete error text, whose quoting and
 * escaping the MessageText test pins separately.
 */
#include "ini/ini_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ini/message_text.h"
#include "temp_folder.h"

namespace {

using namespace quillmar::ini;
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

// One lookup in kMessyFile. An expected value of "<default>", a text the file does not hold, means
// the lookup must fall back.
struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST(IniFileRead, WindowsProfileRules) {
  TempFolder folder;
  IniFile ini(folder.write("messy.ini", kMessyFile));
  // UserID occurs three times across the two login sections, so "sa" settles two rules at once:
  // "second" would mean that the last key wins, "third" that the later [login] section replaces
  // the first.
  const std::vector<ReadCase> cases = {
      {"LOGIN", "userid", "sa"},          // case and blanks ignored, first key wins
      {"Login", "Quoted", "  padded  "},  // matching quotes removed
      {"Login", "Single", "x"},
      {"Login", "Half", "\"open"},  // an unmatched quote stays
      {"gui", "LEFT", "10"},
      {"Login", "Only", "<default>"},  // only the first section of a name counts
      {"Login", "garbage without an equals sign", "<default>"},
      {"Missing", "UserID", "<default>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << "[" << c.section << "] " << c.key;
  }
}

TEST(IniFileRead, MissingFileReadsAsEmpty) {
  TempFolder folder;
  IniFile ini(folder.path() / "none.ini");
  EXPECT_EQ(ini.ReadString("GUI", "Left", "d"), "d");
  // The defaults here and below differ from 0 and false, so a reader that answered zero values for
  // a missing file would fail.
  EXPECT_EQ(ini.ReadInteger("GUI", "Left", 7), 7);
  EXPECT_TRUE(ini.ReadBool("GUI", "Saved", true));
  EXPECT_FALSE(ini.SectionExists("GUI"));
  EXPECT_TRUE(ini.ReadSections().empty());
}

// Each text is read both as an integer and as a boolean. Text that is not a whole number in range
// gives the default and no partial result: "12abc" is -99 and not 12, and 99999999999, too large
// for a 32-bit int, does not wrap. "$1F" and "0x10" are hexadecimal: 1*16+15 = 31 and 1*16 = 16.
TEST(IniFileRead, IntegersAndBooleans) {
  struct Case {
    const char* text;
    int integer;   // with default -99
    bool boolean;  // with default true
  };
  const std::vector<Case> cases = {
      {"12", 12, true},
      {"-3", -3, true},
      {"+4", 4, true},
      {"0", 0, false},
      {"$1F", 31, true},
      {"0x10", 16, true},
      {"abc", -99, true},
      {"12abc", -99, true},
      {"", -99, true},
      {"99999999999", -99, true},
      {"2147483647", 2147483647, true},
      {" 5 ", 5, true},
  };
  TempFolder folder;
  std::string content = "[N]\n";
  // Row i becomes key Ki, so "$1F" in row 4 is stored as "K4=$1F". The loop below builds the same
  // names, which ties each key to its row.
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
  ini.WriteString("login", "UserID", "new");     // replaced, file spelling kept
  ini.WriteString("Login", "Password", "%41B");  // appended before the blank line
  ini.WriteInteger("Extra", "Count", -5);        // new section at the end
  // [GUI] is no longer the last section by now, so the key has to go to the end of its own section
  // and not to the end of the file. True is stored as 1.
  ini.WriteBool("GUI", "Saved", true);
  // The empty line before [Extra] comes from the writer, as the original text ended right after
  // "Left=1". The percent sign in the password is stored as it was given.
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
  // A second object has to take the value from disk while the first is still alive, so the write
  // cannot be waiting for a destructor or a flush.
  EXPECT_EQ(IniFile(file).ReadString("LOGIN", "USERID", ""), "new");
}

TEST(IniFileWrite, NewFileAndCrLfFile) {
  TempFolder folder;
  IniFile fresh(folder.path() / "fresh.ini");
  // The first section of a new file gets no empty line before it, unlike [Extra] in the test
  // above.
  fresh.WriteString("GUI", "Left", "4");
  fresh.WriteString("GUI", "Top", "5");
  EXPECT_EQ(TempFolder::read(fresh.FileName()), "[GUI]\nLeft=4\nTop=5\n");

  // The last line has no line ending. The write must first complete "x=1" with the file's own
  // \r\n, or the new key would run on as "x=1Y=2".
  const auto crlf = folder.write("crlf.ini", "[A]\r\nx=1");
  IniFile(crlf).WriteString("a", "Y", "2");
  EXPECT_EQ(TempFolder::read(crlf), "[A]\r\nx=1\r\nY=2\r\n");
}

// The message of a failed write, or "" when the write went through.
std::string writeFailure(IniFile& ini, const std::string& section, const std::string& key,
                         const std::string& value) {
  // Only IniFileError is turned into text; an exception of another type leaves the helper and
  // fails the test.
  try {
    ini.WriteString(section, key, value);
    return "";
  } catch (const IniFileError& e) {
    return e.what();
  }
}

TEST(IniFileWrite, UnwritableFileThrowsWithItsNameAndTheReason) {
  TempFolder folder;
  // A folder where the file should be: no one can write it, root included.
  // The second one sits in a folder whose name holds a line break.
  std::filesystem::create_directories(folder.path() / "blocked.ini");
  std::filesystem::create_directories(folder.path() / "line\nbreak" / "blocked.ini");
  IniFile plain(folder.path() / "blocked.ini");
  EXPECT_EQ(writeFailure(plain, "GUI", "Left", "1"),
            "Unable to write to \"" + (folder.path() / "blocked.ini").string() + "\": Is a directory");
  IniFile broken(folder.path() / "line\nbreak" / "blocked.ini");
  // The expected text holds a backslash and the letter n where the path holds a real line break,
  // so the message stays on one line.
  EXPECT_EQ(writeFailure(broken, "GUI", "Left", "1"),
            "Unable to write to \"" + folder.path().string() + "/line\\nbreak/blocked.ini\": Is a directory");
  // The writer does not create missing parent folders; the system's reason is passed on instead.
  IniFile missingFolder(folder.path() / "absent" / "x.ini");
  EXPECT_EQ(writeFailure(missingFolder, "GUI", "Left", "1"),
            "Unable to write to \"" + (folder.path() / "absent" / "x.ini").string() +
                "\": No such file or directory");
}

// A line break written as given would add lines to the file: "ann\r\nPassword=x" would read back
// as a second key Password, and "LOGIN]\n[Other" would open another section. A lone \r, a lone \n
// and a break at the very end are refused as well.
TEST(IniFileWrite, LineBreaksInNamesAndValuesAreRefused) {
  struct Case {
    std::string section;
    std::string key;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"LOGIN", "UserID", "ann\r\nPassword=x"}, {"LOGIN", "UserID", "ann\nPassword=x"},
      {"LOGIN", "UserID", "ann\rPassword=x"},   {"LOGIN", "UserID", "trailing\n"},
      {"LOGIN", "UserID\nPassword", "x"},       {"LOGIN]\n[Other", "UserID", "x"},
  };
  const std::string before = "[LOGIN]\r\nUserID=old\r\n";
  for (const Case& c : cases) {
    // Each case gets a folder and file of its own, so the outcome of one cannot colour the next.
    TempFolder folder;
    const auto file = folder.write("v.ini", before);
    IniFile ini(file);
    EXPECT_EQ(
        writeFailure(ini, c.section, c.key, c.value),
        "Unable to write to \"" + file.string() + "\": a section name, key name or value holds a line break")
        << quotedForMessage(c.value);
    // The refusal must come before the file is touched: the old bytes remain, and the object that
    // refused the write does not know the key either.
    EXPECT_EQ(TempFolder::read(file), before);
    EXPECT_FALSE(ini.ValueExists("LOGIN", "Password"));
  }
  // Other control characters are values like any other.
  TempFolder folder;
  IniFile ini(folder.path() / "tab.ini");
  ini.WriteString("LOGIN", "UserID", "a\tb\x01c");
  EXPECT_EQ(ini.ReadString("LOGIN", "UserID", ""), "a\tb\x01c");
}

TEST(IniFileRead, ByteOrderMarkBeforeTheFirstSection) {
  TempFolder folder;
  const auto file = folder.write("bom.ini", "\xEF\xBB\xBF[LOGIN]\r\nUserID=ann\r\n[GUI]\r\nLeft=3\r\n");
  IniFile ini(file);
  // If the mark counted as part of the line, "[LOGIN]" would not start with a bracket and the
  // lookup would give the default.
  EXPECT_EQ(ini.ReadString("LOGIN", "UserID", "<default>"), "ann");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"LOGIN", "GUI"}));
  // The key must join the existing section behind the mark; a second [Login] at the end would mean
  // that the writer had not recognised it.
  ini.WriteString("Login", "Password", "%41");
  EXPECT_EQ(TempFolder::read(file),
            "\xEF\xBB\xBF[LOGIN]\r\nUserID=ann\r\nPassword=%41\r\n[GUI]\r\nLeft=3\r\n");
  // A mark elsewhere is text like any other.
  const auto inner = folder.write("inner.ini", "[A]\n\xEF\xBB\xBF[B]\nx=1\n");
  EXPECT_EQ(IniFile(inner).ReadSections(), (std::vector<std::string>{"A"}));
}

TEST(IniFileWrite, NewFilesAreOwnerOnlyExistingFilesKeepTheirMode) {
  TempFolder folder;
  // The umask belongs to the whole process, so the old one is kept and put back after the writes.
  // Under 022 an ordinarily created file would get 0644, so the 0600 expected below must come from
  // the writer.
  const mode_t previous = ::umask(022);
  IniFile fresh(folder.path() / "vordex.ini");
  fresh.WriteString("LOGIN", "Password", "%41");
  const auto existing = folder.write("shared.ini", "[A]\n");
  std::filesystem::permissions(existing, std::filesystem::perms(0644));
  IniFile(existing).WriteString("A", "x", "1");
  ::umask(previous);
  EXPECT_EQ(std::filesystem::status(fresh.FileName()).permissions(), std::filesystem::perms(0600));
  // A writer that swapped in a new file without carrying the mode over would leave 0600 here.
  EXPECT_EQ(std::filesystem::status(existing).permissions(), std::filesystem::perms(0644));
}

TEST(MessageText, QuotesAndEscapesControlCharacters) {
  // The explicit length 5 keeps the zero byte, at which a plain C string would end. Bytes from
  // 0x80 up pass unchanged even when they are not valid UTF-8, as the lone \xE9 shows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\"\""},
      {"/opt/quillmar/vordex.ini", "\"/opt/quillmar/vordex.ini\""},
      {"a\r\nb", "\"a\\r\\nb\""},
      {"tab\there", "\"tab\\there\""},
      {std::string("nul\0x", 5), "\"nul\\x00x\""},
      {"\x1B[31m\x7F", "\"\\x1B[31m\\x7F\""},
      {"say \"hi\" C:\\dir", "\"say \\\"hi\\\" C:\\\\dir\""},
      {"caf\xC3\xA9 \xE9", "\"caf\xC3\xA9 \xE9\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(quotedForMessage(text), expected);
  EXPECT_EQ(quotedPath(std::filesystem::path("/x\ny")), "\"/x\\ny\"");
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
  // [one] differs from [One] only in case, so it is listed once, in its first spelling. Empty is
  // listed although it has no keys.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"One", "Empty", "Two"}));
  // The garbage line is no key, and "A=dup" repeats "a" in another case, so neither shows up.
  EXPECT_EQ(ini.ReadSection("ONE"), (std::vector<std::string>{"a", "B"}));
  // Values come back as key=value without the blanks around the equals sign: "B = two" becomes
  // "B=two".
  EXPECT_EQ(ini.ReadSectionValues("one"), (std::vector<std::string>{"a=1", "B=two"}));
  EXPECT_TRUE(ini.SectionExists("two"));
  EXPECT_FALSE(ini.SectionExists("Empty"));  // a section without keys does not count
  EXPECT_TRUE(ini.ValueExists("One", "b"));
  EXPECT_FALSE(ini.ValueExists("One", "c"));

  // Just the first match goes: "a=1" is removed and "A=dup" stays, which makes the duplicate the
  // value read from then on.
  ini.DeleteKey("one", "A");
  ini.EraseSection("Two");
  // Deleting from a section that does not exist neither throws nor changes the file.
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
  // Unlike DeleteKey, this removes every section of the name, [One] and the later [one], together
  // with their garbage lines.
  ini.EraseSection("ONE");
  EXPECT_EQ(TempFolder::read(file), "[Empty]\n; nothing\n");
}

}  // namespace
