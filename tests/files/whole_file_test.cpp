/*
 * Exercises reading, replacing and listing files against a real temporary folder, with links,
 * pipes and folders among the plain files. Reads and replacements report 0 or an errno value, and
 * each test then looks at what was left in the output string or on disk. Every test makes its own
 * folder, so none depends on another.
 */
#include "files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "../ini/temp_folder.h"
#include "files/folder_files.h"

namespace quillmar::files {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The mask drops the file type bits of st_mode and keeps the permissions with the set-id and
// sticky bits.
mode_t modeOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(ReadWholeFile, ReadsEveryByte) {
  const TempFolder folder;
  // The length of 7 is given because the text holds a zero byte, at which a plain C string would
  // end.
  const std::string content("a\r\nb\0c\xFF", 7);
  const auto file = folder.write("f.bin", content);
  std::string bytes = "left over";
  EXPECT_EQ(ReadWholeFile(file, bytes), 0);
  EXPECT_EQ(bytes, content);
  EXPECT_EQ(ReadWholeFile(folder.write("empty", ""), bytes), 0);
  EXPECT_EQ(bytes, "");
}

TEST(ReadWholeFile, RefusesWhatIsNoPlainFileAndSaysWhy) {
  const TempFolder folder;
  const auto pipe = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto target = folder.write("target", "text");
  const auto link = folder.path() / "link";
  fs::create_symlink(target, link);
  struct Case {
    fs::path path;
    ReadLimits limits;
    int error;
  };
  const Case cases[] = {
      {folder.path() / "missing", {}, ENOENT},
      {folder.path(), {}, EISDIR},
      {pipe, {}, EINVAL},  // refused at once: a read would wait for a writer
      {link, {.followLink = false}, ELOOP},
      {target, {.maxBytes = 3}, EFBIG},  // one byte over
  };
  for (const Case& c : cases) {
    // Starting from "old" proves that a refused read clears the string instead of leaving earlier
    // content in it.
    std::string bytes = "old";
    EXPECT_EQ(ReadWholeFile(c.path, bytes, c.limits), c.error) << c.path;
    EXPECT_EQ(bytes, "") << c.path;
  }
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(link, bytes), 0);  // links are followed by default
  EXPECT_EQ(bytes, "text");
  // The limit is inclusive: the 4 bytes of "text" pass with 4 and fail with 3 in the table above.
  // Refusing links does not matter here, as the target is a plain file.
  EXPECT_EQ(ReadWholeFile(target, bytes, {.maxBytes = 4, .followLink = false}), 0);  // exactly the limit
  EXPECT_EQ(bytes, "text");
}

TEST(ReplaceFileText, ReplacesTheTextAndKeepsThePermissions) {
  const TempFolder folder;
  const auto file = folder.write("f.txt", "old text that is longer");
  // 0640 differs from the 0644 that a new file gets below, so the later check can tell kept
  // permissions from default ones.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  EXPECT_EQ(ReplaceFileText(file, "new"), 0);
  EXPECT_EQ(TempFolder::read(file), "new");
  EXPECT_EQ(modeOf(file), 0640u);

  const auto fresh = folder.path() / "fresh.txt";
  EXPECT_EQ(ReplaceFileText(fresh, "x", {.sync = true}), 0);
  EXPECT_EQ(modeOf(fresh), 0644u);
  // A mode that is passed explicitly wins over the one the existing file has, here 0644.
  EXPECT_EQ(ReplaceFileText(fresh, "y", {.mode = 0600}), 0);
  EXPECT_EQ(modeOf(fresh), 0600u);
  EXPECT_EQ(TempFolder::read(fresh), "y");
}

TEST(ReplaceFileText, ReplacesALinkInsteadOfWritingThroughIt) {
  const TempFolder folder;
  const auto target = folder.write("target", "kept");
  const auto link = folder.path() / "link";
  fs::create_symlink(target, link);
  EXPECT_EQ(ReplaceFileText(link, "new"), 0);
  // is_symlink looks at the entry itself, so this shows that the link was replaced by a file.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(TempFolder::read(link), "new");
  EXPECT_EQ(TempFolder::read(target), "kept");
}

TEST(ReplaceFileText, AFailureLeavesNothingBehind) {
  const TempFolder folder;
  // A missing parent folder is reported and not created. The listing at the end would show it.
  EXPECT_EQ(ReplaceFileText(folder.path() / "no-folder" / "f", "x"), ENOENT);
  // A folder cannot be renamed over: the temporary file goes again.
  fs::create_directory(folder.path() / "dir");
  EXPECT_NE(ReplaceFileText(folder.path() / "dir", "x"), 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
  // The whole folder is compared, so a leftover temporary file fails the test whatever its name
  // is.
  EXPECT_EQ(names, std::vector<std::string>{"dir"});
}

TEST(ListPlainFiles, OrdersAcceptedPlainFilesByNameWithoutRegardToCase) {
  const TempFolder folder;
  // A.xml and a.xml are equal without regard to case, and the expected order puts the capital
  // first. Both can exist only on a file system that tells case apart.
  for (const char* name : {"b.xml", "A.xml", "a.xml", "c.txt", "C.XML"}) folder.write(name, "");
  fs::create_directory(folder.path() / "d.xml");
  const auto pipe = folder.path() / "e.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  int entries = 0;
  const auto names = ListPlainFiles(
      folder.path(), [](std::string_view name) { return !name.ends_with(".txt"); }, [&] { ++entries; });
  EXPECT_EQ(names, (std::vector<std::string>{"A.xml", "a.xml", "b.xml", "C.XML"}));
  // The callback runs for every entry, not only for accepted ones: five files, the folder and the
  // pipe make 7, of which four are listed.
  EXPECT_EQ(entries, 7);
  EXPECT_TRUE(ListPlainFiles(folder.path() / "missing", [](std::string_view) { return true; }).empty());
}

}  // namespace
}  // namespace quillmar::files
