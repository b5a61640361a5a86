// The structure editor's headless pieces: name cleaning and counting, and the
// folder of structure files with hostile names, letter case and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../ini/temp_folder.h"
#include "../ui/read_only_folder.h"
#include "schema/grid_file.h"
#include "schema/structure_folder.h"
#include "schema/structure_names.h"

namespace {

using namespace quillmar::schema;
using quillmar::testing::ReadOnlyFolder;
using quillmar::testing::TempFolder;
namespace fs = std::filesystem;

// One typed text and the name SanitizeName must return for it; an empty expected value means that
// nothing usable is left.
struct SanitizeCase {
  std::string typed;
  std::string expected;
};

TEST(StructureNames, SanitizeName) {
  // Outer blanks go first, or Name would end in underscores. Inner blanks, control characters and
  // the listed punctuation become one underscore each. Leading digits are removed, and after them
  // leading underscores, in one pass: 9_a loses 9, then _, and gives a, while _9a has no leading
  // digit, loses only _ and stays 9a. The bytes of UTF-8 letters pass unchanged, as do the hyphen,
  // colon, semicolon and double quote, which are left to the refusal functions.
  const std::vector<SanitizeCase> cases = {
      {"2nd Order (rev.)", "nd_Order__rev__"},
      {"123", ""},
      {"", ""},
      {" \t Name \r\n", "Name"},
      {"007Agent", "Agent"},
      {"a-b:c;d\"e", "a-b:c;d\"e"},
      {"[]{}\\|')(*&^%$#@!.,/ x", "x"},
      {"a[b]c{d}e\\f|g'h)i(j*k&l^m%n$o#p@q!r.s,t/u v", "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t_u_v"},
      {"__lead", "lead"},
      {"_9a", "9a"},
      {"9_a", "a"},
      {"../x", "x"},
      {"/", ""},
      {"..", ""},
      {std::string("a\0b", 3), "a_b"},
      {"a\r\nb", "a__b"},
      {"a\tb\x7f"
       "c",
       "a_b_c"},
      {"Gr\xc3\xb6\xc3\x9f"
       "e",
       "Gr\xc3\xb6\xc3\x9f"
       "e"},
  };
  for (const SanitizeCase& c : cases) EXPECT_EQ(SanitizeName(c.typed), c.expected) << c.typed;
}

// Names the wizard's check would refuse, and names without a file of their
// own, are refused with the reason; others pass.
TEST(StructureNames, RefusedNamesSayWhy) {
  // Tail shared by the messages about illegal characters; the cases below put the characters that
  // were found in front of it.
  const std::string illegal =
      ", which no name of the service may hold (the illegal characters are: space . \" : ; } { [ ] ! @ $ % ^ "
      "& * ( ) ` #)";
  // The same cleaned name is judged twice, because a structure needs a file of its own and a
  // member does not.
  struct Case {
    std::string typed;
    std::string structureReason;  // empty: accepted
    std::string memberReason;
  };
  // Each illegal character is named once, in order of first appearance: a;b:c;d reports the
  // semicolon, then the colon, and not the second semicolon. The names 123 and .. clean to
  // nothing, which is refused for a structure but accepted for a member. UDS is refused for a
  // structure in either letter case.
  const std::vector<Case> cases = {
      {"Order:Line", "it holds \":\"" + illegal, "it holds \":\"" + illegal},
      {"a;b:c;d", "it holds \";\" and \":\"" + illegal, "it holds \";\" and \":\"" + illegal},
      {"Say\"Hi\"`now`:x", "it holds \"\"\", \"`\" and \":\"" + illegal,
       "it holds \"\"\", \"`\" and \":\"" + illegal},
      {"123",
       "nothing is left of it once leading digits and underscores are removed (blanks and [ ] { } \\ | ' "
       "( ) * & ^ % $ # @ ! . , / become \"_\")",
       ""},
      {"..",
       "nothing is left of it once leading digits and underscores are removed (blanks and [ ] { } \\ | ' "
       "( ) * & ^ % $ # @ ! . , / become \"_\")",
       ""},
      {"UDS", "its file would be UDS.dat, the list of the structures", ""},
      {"uds", "its file would be UDS.dat, the list of the structures", ""},
      {"Order-Line", "", ""},
      {"Gr\u00f6\u00dfe", "", ""},
      {"2nd Order (rev.)", "", ""},
  };
  for (const Case& c : cases) {
    // The refusals get the cleaned name, not the typed one. 2nd Order (rev.) holds a space and a
    // dot, both illegal, yet passes because they are underscores by then.
    const std::string name = SanitizeName(c.typed);
    EXPECT_EQ(StructureNameRefusal(name), c.structureReason) << c.typed;
    EXPECT_EQ(MemberNameRefusal(name), c.memberReason) << c.typed;
  }
}

TEST(StructureNames, ShownNameKeepsMessagesOnOneLine) {
  EXPECT_EQ(ShownName("a\tb\x7F"), "a?b?");
  // 199 one-byte letters and one two-byte letter make 201 bytes, so a cut at 200 would split that
  // letter. The cut moves back to 199, and the dots come on top of the limit.
  const std::string longName = std::string(199, 'x') + "\xC3\xA9" + "tail";
  EXPECT_EQ(ShownName(longName), std::string(199, 'x') + "...");
  // Exactly 200 bytes still fit, so nothing is cut and no dots are added.
  EXPECT_EQ(ShownName(std::string(200, 'y')), std::string(200, 'y'));
}

TEST(StructureNames, CountingAndNextFreeName) {
  const std::vector<std::string> names = {"UserDefined1", "userdefined2", "USERDEFINED1", "Other"};
  EXPECT_EQ(CountNameIgnoringCase(names, "UserDefined1"), 2);
  EXPECT_EQ(CountNameIgnoringCase(names, "userDEFINED2"), 1);
  EXPECT_EQ(CountNameIgnoringCase(names, "UserDefined"), 0);
  // The last argument says whether letter case is ignored. With true, userdefined2 blocks number 2
  // and the answer is 3; with false, only the exact UserDefined1 is taken, so 2 is free.
  EXPECT_EQ(NextFreeName("UserDefined", names, true), "UserDefined3");
  EXPECT_EQ(NextFreeName("UserDefined", names, false), "UserDefined2");
  EXPECT_EQ(NextFreeName("Member", {}, false), "Member1");
  // The lowest gap is filled, not the highest number plus one: Member3 exists, yet 2 is the
  // answer.
  EXPECT_EQ(NextFreeName("Member", {"Member1", "member2", "Member3"}, false), "Member2");
}

TEST(StructureFolderTest, CleanListDropsEmptyUnusableAndRepeatedNames) {
  // Lines are cleaned before they are judged and compared, so "uds " is dropped like UDS, and 123
  // like an empty line. Of names that differ only in case the first spelling stays, and the order
  // of the list is kept.
  const std::vector<std::string> lines = {"Shop", "",     "  ",         "shop", "123",   "../etc/passwd",
                                          "UDS",  "uds ", "Order Line", "A\r",  "Second"};
  const std::vector<std::string> expected = {"Shop", "etc_passwd", "Order_Line", "A", "Second"};
  EXPECT_EQ(CleanStructureList(lines), expected);
}

TEST(StructureFolderTest, UsableNames) {
  EXPECT_TRUE(IsUsableStructureName("Shop"));
  // Only fitness as a file name is asked here: the semicolon passes, although StructureNameRefusal
  // turns it down.
  EXPECT_TRUE(IsUsableStructureName("a-b;c"));
  EXPECT_TRUE(IsUsableStructureName(".."));  // its file "...dat" lies in the folder
  // The explicit length 3 keeps the zero byte in the name; without it the string would end after
  // the a.
  for (const std::string& bad :
       {std::string(), std::string("../x"), std::string("/"), std::string("a\\b"), std::string("a\0b", 3),
        std::string("a\nb"), std::string("UDS"), std::string("uDs")}) {
    EXPECT_FALSE(IsUsableStructureName(bad)) << bad;
  }
}

// googletest builds a new fixture object for each test, so no files carry over between tests.
// Data/UDS does not exist at the start; a test that needs it before the first save creates it.
class StructureFolderFiles : public ::testing::Test {
 protected:
  fs::path uds() const { return temp.path() / "Data" / "UDS"; }
  StructureFolder folder() const { return StructureFolder::OfProgram(temp.path()); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(uds())) names.push_back(entry.path().filename().string());
    // directory_iterator gives no defined order, so the names are sorted before they are compared
    // with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder temp;
};

TEST_F(StructureFolderFiles, WritesTheGridFileAndCreatesTheFolder) {
  // One member row plus the header row makes the 2 in the expected first line "5,2". SetCell takes
  // the column before the row.
  Grid grid = MakeStructureGrid(1);
  grid.SetCell(1, 1, "Member1");
  grid.SetCell(2, 1, "String");
  grid.SetCell(3, 1, "64");
  folder().SaveGrid("UserDefined1", grid);
  // The size comes first, then a width for each column, then the cells as column, row and text,
  // row by row. Empty cells get no line, so column 0 and the comment cell 4,1 are absent.
  EXPECT_EQ(TempFolder::read(uds() / "UserDefined1.dat"),
            "5,2\r\ncw 0,20\r\ncw 1,160\r\ncw 2,72\r\ncw 3,44\r\ncw 4,160\r\n"
            "1,0,Name\r\n2,0,Type\r\n3,0,Length\r\n4,0,Comment\r\n"
            "1,1,Member1\r\n2,1,String\r\n3,1,64\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"UserDefined1.dat"});  // no temporary file left

  folder().SaveList({"UserDefined1", "Shop"});
  EXPECT_EQ(TempFolder::read(uds() / "UDS.dat"), "UserDefined1\r\nShop\r\n");
  // Saving an empty list empties the file but does not delete it.
  folder().SaveList({});
  EXPECT_EQ(TempFolder::read(uds() / "UDS.dat"), "");
}

TEST_F(StructureFolderFiles, FindsFilesWithoutRegardToCase) {
  fs::create_directories(uds());
  temp.write("Data/UDS/uds.DAT", "Shop\r\n\r\nshop\r\nOrders\r\n");
  // This grid has no cw lines; column widths are not needed for loading.
  temp.write("Data/UDS/shop.dat", "5,2\r\n1,1,Item\r\n");
  const StructureFolder f = folder();
  EXPECT_EQ(f.ListFile(), uds() / "uds.DAT");
  EXPECT_EQ(f.LoadList(), (std::vector<std::string>{"Shop", "Orders"}));
  EXPECT_TRUE(f.GridFileExists("Shop"));
  // Orders stands in the list but has no grid file: the list does not prove that the file exists.
  EXPECT_FALSE(f.GridFileExists("Orders"));
  EXPECT_EQ(f.LoadGrid("SHOP").Cell(1, 1), "Item");

  // Writing replaces the file that is there instead of adding a second one.
  f.SaveGrid("Shop", MakeStructureGrid(1));
  f.SaveList({"Shop"});
  // Both saves keep the spelling found on disk. A second file differing only in case would make
  // later lookups ambiguous.
  EXPECT_EQ(entries(), (std::vector<std::string>{"shop.dat", "uds.DAT"}));
  EXPECT_EQ(TempFolder::read(uds() / "uds.DAT"), "Shop\r\n");
}

TEST_F(StructureFolderFiles, HostileNamesNeverLeaveTheFolder) {
  const StructureFolder f = folder();
  for (const std::string& name :
       {std::string("../x"), std::string("../../x"), std::string("/"), std::string("/tmp/x"),
        std::string("a\0b", 3), std::string("a\r\nb"), std::string("UDS"), std::string()}) {
    EXPECT_THROW(f.SaveGrid(name, MakeStructureGrid(1)), GridFileError) << name;
    EXPECT_THROW(f.LoadGrid(name), GridFileError) << name;
    // The question about existence answers false for an unusable name, where loading and saving
    // throw.
    EXPECT_FALSE(f.GridFileExists(name)) << name;
  }
  // These are the places that ../x and ../../x would reach from Data/UDS. The name UDS would stay
  // inside the folder but overwrite the structure list.
  EXPECT_FALSE(fs::exists(temp.path() / "Data" / "x.dat"));
  EXPECT_FALSE(fs::exists(temp.path() / "x.dat"));
  EXPECT_FALSE(fs::exists(uds() / "UDS.dat"));
}

TEST_F(StructureFolderFiles, ReadFailuresSayWhy) {
  // A directory with the name of a grid file makes the open fail for a different reason than a
  // missing file.
  fs::create_directories(uds() / "Dir.dat");
  temp.write("Data/UDS/Empty.dat", "0,0\r\n");
  temp.write("Data/UDS/Junk.dat", "no grid here");
  const StructureFolder f = folder();
  // Success comes back as "no error", so an unexpected load shows up as a text mismatch in the
  // comparisons below.
  const auto message = [&f](const std::string& name) {
    try {
      f.LoadGrid(name);
    } catch (const GridFileError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("Missing"), "Structure \"Missing\": Cannot open file " +
                                    (uds() / "Missing.dat").string() + " (No such file or directory)");
  EXPECT_EQ(message("Dir"),
            "Structure \"Dir\": Cannot open file " + (uds() / "Dir.dat").string() + " (Is a directory)");
  EXPECT_EQ(message("Empty"),
            "Structure \"Empty\": File contains no data or corrupt file " + (uds() / "Empty.dat").string());
  EXPECT_EQ(message("Junk"),
            "Structure \"Junk\": File contains no data or corrupt file " + (uds() / "Junk.dat").string());
}

TEST_F(StructureFolderFiles, ReadOnlyFolderFailsWithTheReasonAndKeepsTheFiles) {
  fs::create_directories(uds());
  // The text is shorter than what SaveGrid writes, so even a rewrite of the same cells would show
  // in the byte comparison at the end.
  const std::string oldGrid = "5,2\r\ncw 0,20\r\n1,1,Keep\r\n";
  temp.write("Data/UDS/Shop.dat", oldGrid);
  temp.write("Data/UDS/UDS.dat", "Shop\r\n");
  {
    // The guard lives only inside this block; the files are compared after it is gone.
    ReadOnlyFolder readOnly(temp.path(), uds());
    const StructureFolder f = folder();
    try {
      f.SaveGrid("Shop", MakeStructureGrid(3));
      ADD_FAILURE() << "saving into a read-only folder succeeded";
    } catch (const GridFileError& e) {
      // The message names the structure's own file, whatever step of the save failed.
      EXPECT_EQ(std::string(e.what()),
                "Cannot Create " + (uds() / "Shop.dat").string() + " (Permission denied)");
    }
    // An empty list would wipe UDS.dat if the save got through, which the comparison below would
    // reveal.
    EXPECT_THROW(f.SaveList({}), GridFileError);
    EXPECT_EQ(f.LoadGrid("Shop").Cell(1, 1), "Keep");
  }
  EXPECT_EQ(TempFolder::read(uds() / "Shop.dat"), oldGrid);
  EXPECT_EQ(TempFolder::read(uds() / "UDS.dat"), "Shop\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"Shop.dat", "UDS.dat"}));
}

}  // namespace
