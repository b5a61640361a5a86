// Tests of the schema reader's parts that need no server: the system-name
// test, the metadata document, the structure files, the DB2 directory and the
// small text rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lonsket/lonsket.h"
#include "schema/data_model.h"
#include "schema/database_fixer.h"
#include "schema/grid_file.h"
#include "schema/metadata_connection.h"
#include "schema/metadata_document.h"
#include "schema/schema_reader.h"
#include "schema/unzip_log.h"
#include "schema_test_support.h"

namespace quillmar::schema {
namespace {

using testing::readFile;
using testing::TempProgramFolder;
using testing::writeFile;

// --- system names -------------------------------------------------------------

TEST(IsSystemObjectTest, FollowsTheThreeRules) {
  // The cases pin three tests that suffice one by one: a name starting with "sys", one starting
  // with "dtproperties", or one holding a blank anywhere. Letter case counts, so "SysTable" and
  // "DTPROPERTIES" pass as ordinary names, and "dtpropertie" is one letter short of the prefix.
  struct Case {
    const char* name;
    bool system;
  };
  const Case cases[] = {
      {"sysdiagrams", true},  {"dtproperties", true},  {"Order Details", true},
      {"sys", true},          {"dtpropertiesX", true}, {" lead", true},
      {"SysTable", false},    {"DTPROPERTIES", false}, {"", false},
      {"dtpropertie", false}, {"Orders", false},       {"Order_Details", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSystemObject(c.name), c.system) << c.name;
  EXPECT_TRUE(SchemaReader::IsSystemObject("sysobjects"));
}

// --- text rules -----------------------------------------------------------------

TEST(UdsTypeToSqlTypeTest, MapsTheStructureTypes) {
  // The lookup is by exact spelling: "DatetTime" is accepted beside "DateTime", while "string" in
  // lower case finds nothing. A type with no match gives empty text instead of a failure, and the
  // structure reader passes that empty type on in its field.
  const std::pair<const char*, const char*> cases[] = {
      {"String", "varchar"},    {"Integer", "int"},        {"Float", "float"},
      {"DateTime", "datetime"}, {"DatetTime", "datetime"}, {"Boolean", "bit"},
      {"string", ""},           {"Currency", ""},          {"", ""},
  };
  for (const auto& [type, sql] : cases) EXPECT_EQ(UdsTypeToSqlType(type), sql) << type;
}

TEST(AdoFieldTypeToSqlTypeTest, MapsTheFieldTypes) {
  // Several field types share one SQL type: LargeInt narrows to int, and Currency and BCD become
  // float. A type without a mapping gives the word "unknown", unlike UdsTypeToSqlType, which gives
  // empty text.
  const std::pair<AdoFieldType, const char*> cases[] = {
      {AdoFieldType::String, "varchar"},     {AdoFieldType::Memo, "varchar"},
      {AdoFieldType::WideString, "varchar"}, {AdoFieldType::SmallInt, "int"},
      {AdoFieldType::Integer, "int"},        {AdoFieldType::LargeInt, "int"},
      {AdoFieldType::Boolean, "bit"},        {AdoFieldType::Float, "float"},
      {AdoFieldType::Currency, "float"},     {AdoFieldType::BCD, "float"},
      {AdoFieldType::Date, "datetime"},      {AdoFieldType::Time, "datetime"},
      {AdoFieldType::DateTime, "datetime"},  {AdoFieldType::AutoInc, "uniqueidentifier"},
      {AdoFieldType::FixedChar, "char"},     {AdoFieldType::Blob, "unknown"},
      {AdoFieldType::Guid, "unknown"},       {AdoFieldType::Bytes, "unknown"},
      {AdoFieldType::Unknown, "unknown"},
  };
  // The enumeration is cast to int so that a failed comparison can print which type it was; the
  // table above shows the SQL text only.
  for (const auto& [type, sql] : cases) EXPECT_EQ(AdoFieldTypeToSqlType(type), sql) << static_cast<int>(type);
}

TEST(SqlStringContentTest, DoublesQuotesAndForMySqlBackslashes) {
  // A quote is doubled for each client shown here, since that is how a quote is written inside an
  // SQL string literal.
  EXPECT_EQ(SqlStringContent("O'Brien's", MetadataConnection::kClientPostgres), "O''Brien''s");
  // The backslash stays single for PostgreSQL and is doubled for MySQL in the next check, because
  // MySQL by default reads it as an escape character inside a literal.
  EXPECT_EQ(SqlStringContent("a\\b'", MetadataConnection::kClientPostgres), "a\\b''");
  EXPECT_EQ(SqlStringContent("a\\b'", MetadataConnection::kClientMySql), "a\\\\b''");
  // Doubling the quote alone would give x\'' here: MySQL would take \' as an escaped quote and the
  // second quote as the end of the literal, so the rest would run as SQL. With the backslash
  // doubled too, the whole text stays inside the literal.
  EXPECT_EQ(SqlStringContent("x\\' or 1=1 -- ", MetadataConnection::kClientMySql), "x\\\\'' or 1=1 -- ");
  EXPECT_EQ(SqlStringContent("", MetadataConnection::kClientSqlServer), "");
}

TEST(ReplaceMarkerTest, LetterCaseCountsForMetadataScripts) {
  // The replacement holds the marker itself. Each occurrence is replaced once and the inserted
  // text is not searched again; a loop that restarted from the beginning would never end. The
  // lower-case marker at the end stays as it is.
  EXPECT_EQ(ReplaceMarker("a '{{__DB_NAME__}}' b '{{__DB_NAME__}}' {{__db_name__}}", "{{__DB_NAME__}}",
                          "x{{__DB_NAME__}}"),
            "a 'x{{__DB_NAME__}}' b 'x{{__DB_NAME__}}' {{__db_name__}}");
}

TEST(ReplaceMarkerIgnoringCaseTest, ReplacesEveryLetterCase) {
  // Upper, lower and mixed case all match in a single call, and the brackets around each marker
  // are left alone.
  EXPECT_EQ(ReplaceMarkerIgnoringCase("[{{__old_name__}}] [{{__OLD_NAME__}}] [{{__Old_Name__}}]",
                                      "{{__OLD_NAME__}}", "Sales Report"),
            "[Sales Report] [Sales Report] [Sales Report]");
}

TEST(SplitCommaTextTest, SplitsLikeTheCommaTextOfAStringList) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
  };
  // Blanks, tabs and line breaks around an item are dropped, and a blank between two words
  // separates them like a comma. Empty text gives no item at all, but "A," gives a second, empty
  // one. Double quotes keep a blank inside an item and a doubled quote stands for one quote; even
  // so, a quoted item loses its outer blanks, so " padded " becomes "padded".
  const Case cases[] = {
      {"", {}},
      {"SAMPLE", {"SAMPLE"}},
      {"SAMPLE, TOOLSDB", {"SAMPLE", "TOOLSDB"}},
      {"A,,B", {"A", "", "B"}},
      {"A,", {"A", ""}},
      {"A B", {"A", "B"}},
      {"  A ,\tB\r\n", {"A", "B"}},
      {"\"my db\",X", {"my db", "X"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\" padded \"", {"padded"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
}

// --- DB2 directory ----------------------------------------------------------------

TEST(LonsketTest, AnswersTheListedNames) {
  TempProgramFolder folder;
  const auto listing = folder.path() / "SQLDBDIR";
  // The listing mixes CR LF and bare LF on purpose. The line starting with # and the empty line
  // give no name, and the blanks around TOOLSDB are trimmed.
  writeFile(listing, "# catalogued databases\r\nSAMPLE\r\n\r\n  TOOLSDB  \nmy db\n\"q\"\n");
  // Names holding a blank or a quote are wrapped in quotes, with inner quotes doubled: "q" becomes
  // """q""". Without this the blank in my db would split it into two names on reading.
  EXPECT_EQ(std::string(pq7_get_db2_databases(listing.c_str())), "SAMPLE,TOOLSDB,\"my db\",\"\"\"q\"\"\"");
  // The second call checks that SplitCommaText undoes that quoting, so the writer of the list and
  // its reader must keep to the same rules.
  EXPECT_EQ(SplitCommaText(pq7_get_db2_databases(listing.c_str())),
            (std::vector<std::string>{"SAMPLE", "TOOLSDB", "my db", "\"q\""}));
}

TEST(LonsketTest, MissingListingOrNullPathGivesEmptyText) {
  // EXPECT_STREQ tells a null pointer from empty text, so both checks also prove that the function
  // returns a real, empty string when it has nothing to list.
  EXPECT_STREQ(pq7_get_db2_databases("/nonexistent/quillmar/SQLDBDIR"), "");
  EXPECT_STREQ(pq7_get_db2_databases(nullptr), "");
}

TEST(GetDb2DatabasesTest, ReadsTheListingUnderTheConfiguredPath) {
  TempProgramFolder folder;
  // The setting ends with a slash, and GetDb2Path is expected to return it letter for letter. The
  // listing is then found below it as DB2/SQLDBDIR/SQLDBDIR, where the last part is a file in a
  // folder of the same name.
  const std::string db2Path = (folder.path() / "ibm").string() + "/";
  writeFile(folder.path() / "Quillmar.settings", "[Settings]\r\nDb2Path=" + db2Path + "\r\n");
  writeFile(folder.path() / "ibm" / "DB2" / "SQLDBDIR" / "SQLDBDIR", "SAMPLE\nTOOLSDB\n");
  MetadataConnection connection(folder.path());
  SchemaReader reader(connection);
  EXPECT_EQ(reader.GetDb2Path(), db2Path);
  // The old entry must be gone afterwards: the call replaces the content of the array and does not
  // append to it.
  DatabasesArray databases{"stale"};
  reader.GetDb2Databases(databases);
  EXPECT_EQ(databases, (DatabasesArray{"SAMPLE", "TOOLSDB"}));
}

TEST(GetDb2DatabasesTest, NoSettingAndNoListingGiveNoNames) {
  TempProgramFolder folder;
  MetadataConnection connection(folder.path());
  SchemaReader reader(connection);
  // Without a settings file the path is empty text, not an error. The call below still has to
  // clear the stale entry although it finds no names.
  EXPECT_EQ(reader.GetDb2Path(), "");
  DatabasesArray databases{"stale"};
  reader.GetDb2Databases(databases);
  EXPECT_TRUE(databases.empty());
}

// --- grid files and UDS.dat ---------------------------------------------------------

TEST(GridFileTest, OneMemberStructureGivesTheKnownFileByteForByte) {
  // One member gives two rows, since row 0 holds the headings. SetCell takes the column first and
  // then the row, the same order as in the lines of the file.
  Grid grid = MakeStructureGrid(1);
  grid.SetCell(1, 1, "Member1");
  grid.SetCell(2, 1, "String");
  grid.SetCell(3, 1, "64");
  // An empty cell leaves no line in the file: the expected text ends with the Length cell "3,1,64"
  // and has no "4,1," after it. Column 0 has no cell lines either, though its width is written.
  grid.SetCell(4, 1, "");
  EXPECT_EQ(FormatGridFile(grid),
            "5,2\r\n"
            "cw 0,20\r\ncw 1,160\r\ncw 2,72\r\ncw 3,44\r\ncw 4,160\r\n"
            "1,0,Name\r\n2,0,Type\r\n3,0,Length\r\n4,0,Comment\r\n"
            "1,1,Member1\r\n2,1,String\r\n3,1,64\r\n");

  TempProgramFolder folder;
  const auto path = folder.path() / "Address.dat";
  SaveGridFile(path, grid);
  EXPECT_EQ(readFile(path), FormatGridFile(grid));
  const Grid read = LoadGridFile(path);
  EXPECT_EQ(read.ColumnCount(), 5);
  EXPECT_EQ(read.RowCount(), 2);
  // The cell set to empty text must compare equal to one that was missing from the file, or the
  // grid read back would differ from the one saved.
  EXPECT_EQ(read.CellsByRow(), grid.CellsByRow());
  // The width comes from the line "cw 1,160"; a grid built without widths has 64 in each column,
  // as the next test shows.
  EXPECT_EQ(read.ColumnWidth(1), 160);
}

TEST(GridFileTest, CellsWithLineBreaksAreEncodedAndReadBackAsTheirFirstLine) {
  Grid grid(5, 2);
  // A line break would end the cell's line in the file, so CR is written as TAB and LF as
  // backspace: "first\r\nsecond" becomes first, TAB, backspace, second. Cells are written by
  // position and not in the order they were set, so column 1 comes before column 4.
  grid.SetCell(4, 1, "first\r\nsecond");
  grid.SetCell(1, 1, "only\nLF");
  const std::string text = FormatGridFile(grid);
  EXPECT_EQ(text,
            "5,2\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\ncw 3,64\r\ncw 4,64\r\n"
            "1,1,only\bLF\r\n4,1,first\t\bsecond\r\n");
  const Grid read = ParseGridFile(text, "x");
  // The reader turns the TAB back into CR and cuts the cell there, so the second line is lost. The
  // other cell holds a bare LF and no CR, so nothing is cut and it returns whole.
  EXPECT_EQ(read.Cell(4, 1), "first");
  EXPECT_EQ(read.Cell(1, 1), "only\nLF");
}

TEST(GridFileTest, ReaderRules) {
  // With 3 columns and 2 rows the valid columns are 0 to 2 and the valid rows 0 and 1. A width for
  // column 7, cells outside that range and lines that cannot be parsed are skipped without failing
  // the whole file.
  const Grid grid = ParseGridFile(
      "3,2\r\n"
      "cw 1,99\r\ncw 7,5\r\ncwx\r\n"
      "1,1,tab\tstays\r\n"  // no BS: the TAB is kept
      "2,1,a\tb\bc\r\n"     // with a BS: TAB -> CR, cut there
      "0,0,x,y,z\r\n"       // the text keeps its commas
      "3,0,outside\r\n1,2,outside\r\n-1,0,neg\r\nbad line\r\n1,x,bad\r\n",
      "x");
  EXPECT_EQ(grid.ColumnWidth(1), 99);
  // Column 2 has no width line, so it keeps the default of 64.
  EXPECT_EQ(grid.ColumnWidth(2), 64);
  EXPECT_EQ(grid.Cell(1, 1), "tab\tstays");
  EXPECT_EQ(grid.Cell(2, 1), "a");
  EXPECT_EQ(grid.Cell(0, 0), "x,y,z");
  // Just the three accepted cell lines have left an entry; the skipped ones created none.
  EXPECT_EQ(grid.CellsByRow().size(), 3u);
}

TEST(GridFileTest, FilesWithoutCountsOrDataAreCorrupt) {
  // The first line must hold two numbers, and both must be at least 1. Each text breaks this in
  // one way: no line, one count, a zero, a letter, a negative number or an empty second count.
  for (const std::string text :
       {"", "\r\n", "5\r\n", "0,2\r\n", "5,0\r\n", "x,2\r\n", "-1,2\r\n", "5,\r\n"}) {
    try {
      // The second argument is used here just to name the file in the message, so nothing has to
      // exist at that path.
      ParseGridFile(text, "/p/S.dat");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const GridFileError& error) {
      EXPECT_STREQ(error.what(), "File contains no data or corrupt file /p/S.dat");
    }
  }
}

TEST(GridFileTest, MissingAndUncreatableFilesGiveTheComponentTexts) {
  TempProgramFolder folder;
  const auto missing = folder.path() / "none.dat";
  try {
    LoadGridFile(missing);
    ADD_FAILURE();
  } catch (const GridFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing.string());
  }
  // The folders "no" and "such" are not created, and SaveGridFile does not create them either.
  // Callers must make the folder first, as writeStructure does.
  const auto uncreatable = folder.path() / "no" / "such" / "x.dat";
  try {
    SaveGridFile(uncreatable, MakeStructureGrid(0));
    ADD_FAILURE();
  } catch (const GridFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot Create " + uncreatable.string());
  }
}

// Fixture with a program folder of its own for each test and a reader working on it. A test writes
// its structure files under Data/UDS and then asks the reader for them.
class UdsFilesTest : public ::testing::Test {
 protected:
  UdsFilesTest() : connection(folder.path()), reader(connection) {}
  // Writes one structure file. members[r][c] goes to column c + 1 and row r + 1, because row 0
  // holds the headings and column 0 is left empty. A member with fewer than four values leaves its
  // last cells unset, and an empty one leaves a row without any cell.
  void writeStructure(const std::string& name, const std::vector<std::vector<std::string>>& members) {
    Grid grid = MakeStructureGrid(static_cast<std::int32_t>(members.size()));
    for (std::size_t r = 0; r < members.size(); ++r) {
      for (std::size_t c = 0; c < members[r].size(); ++c) {
        grid.SetCell(static_cast<std::int32_t>(c + 1), static_cast<std::int32_t>(r + 1), members[r][c]);
      }
    }
    // SaveGridFile fails when the folder is missing, so it has to exist before the save. Calling
    // this again for a second structure does no harm.
    std::filesystem::create_directories(folder.path() / "Data" / "UDS");
    SaveGridFile(folder.path() / "Data" / "UDS" / (name + ".dat"), grid);
  }

  // The order of these three members matters: they are constructed from top to bottom, and
  // connection needs the path of folder while reader needs connection. Destruction runs the other
  // way, so the folder outlives both of its users.
  TempProgramFolder folder;
  MetadataConnection connection;
  SchemaReader reader;
};

TEST_F(UdsFilesTest, StructuresAreAppendedAfterTheLastTablesAndViews) {
  writeFile(folder.path() / "Data" / "UDS" / "UDS.dat", "Address\r\n\r\nPhone Book\r\nItem\r\n");
  // The two counts say how much of the model belongs to the database: 2 + 1 = 3 objects stay. The
  // five entries are cut to three, and the four lines of the list file are appended, which gives
  // the seven expected below.
  reader.LastTableCount = 2;
  reader.LastViewCount = 1;
  ArrayOfTables model(5);
  model[0].ObjName = "T1";
  model[3].ObjName = "cut away";
  reader.AppendUdsObjects(model);
  ASSERT_EQ(model.size(), 7u);
  EXPECT_EQ(model[0].ObjName, "T1");
  EXPECT_EQ(model[3].ObjName, "Address");
  EXPECT_EQ(model[3].ObjType, 'U');
  // The empty line in the list still takes a place, filled with a default record. This keeps the
  // entries of UdsNames in step with the model: name i belongs to model[3 + i].
  EXPECT_EQ(model[4], TableView_record{});
  EXPECT_EQ(model[5].ObjName, "Phone Book");
  EXPECT_EQ(model[6].ObjName, "Item");
  EXPECT_EQ(reader.UdsNames, (std::vector<std::string>{"Address", "", "Phone Book", "Item"}));
  EXPECT_EQ(reader.UdsListFile, folder.path() / "Data" / "UDS" / "UDS.dat");
}

TEST_F(UdsFilesTest, NoListFileLeavesTheModelAlone) {
  ArrayOfTables model(2);
  model[1].ObjName = "x";
  // Without UDS.dat the call must leave before it cuts the model, otherwise the entries already
  // present would be lost.
  reader.AppendUdsObjects(model);
  EXPECT_EQ(model.size(), 2u);
  EXPECT_EQ(model[1].ObjName, "x");
}

TEST_F(UdsFilesTest, MembersBecomeFields) {
  // The rows cover the uneven cases: a comment, rows without one, the odd spelling "DatetTime",
  // and a type without a mapping. Rank is kept as a field with an empty type, and the comment "the
  // street" does not reach the field.
  writeStructure("Address", {{"Street", "String", "64", "the street"},
                             {"Since", "DatetTime", "8"},
                             {"Rank", "Currency", "4"},
                             {"Active", "Boolean", "1"}});
  ArrayOfFields fields;
  // With true as third argument the fields are taken from the structure file Address.dat.
  reader.GetTableFields("any", "Address", true, fields);
  const ArrayOfFields expected{
      {"Street", "varchar", 64, false, false, ""},
      {"Since", "datetime", 8, false, false, ""},
      {"Rank", "", 4, false, false, ""},
      {"Active", "bit", 1, false, false, ""},
  };
  EXPECT_EQ(fields, expected);
}

// What the editor leaves when the only member is deleted (a row whose cells
// are all empty, the comment too or not) is no member: it blocks nothing.
TEST_F(UdsFilesTest, EmptiedMemberRowIsNoMember) {
  // One member without values: the file counts two rows but holds no cell for the second, so the
  // result must be an empty list and not a failure over the missing length.
  writeStructure("Emptied", {{}});
  // The row that holds nothing but a comment lies between two real members, which shows that
  // reading goes on after it and does not stop there.
  writeStructure("Partly",
                 {{"Street", "String", "64"}, {"", "", "", "a comment left"}, {"Zip", "Integer", "1"}});
  // The field already present must be gone after the call even though the structure gives no
  // fields to put in its place.
  ArrayOfFields fields{{"old", "int", 1, false, false, ""}};
  reader.LoadUdsFields("Emptied", fields);
  EXPECT_EQ(fields, ArrayOfFields{});
  reader.LoadUdsFields("Partly", fields);
  EXPECT_EQ(fields, (ArrayOfFields{{"Street", "varchar", 64, false, false, ""},
                                   {"Zip", "int", 1, false, false, ""}}));
}

// Every failure names the structure and its file, so that the user can
// mend it even when no database can be opened because of it.
TEST_F(UdsFilesTest, ReadingFailuresNameTheStructureAndItsFile) {
  const auto uds = folder.path() / "Data" / "UDS";
  // An empty length is an error once the member has a name, unlike in a row that is empty apart
  // from its comment. Members are counted from 1 in the message, so Zip is member 2.
  writeStructure("NoLength", {{"Street", "String", "64"}, {"Zip", "String", ""}});
  // The control character in the name appears as "?" in the expected message, so the text stays
  // printable on one line.
  writeStructure("Words", {{"Name\x01", "String", "many"}});
  writeFile(uds / "Junk.dat", "junk");
  struct Case {
    std::string structure;
    std::string message;
  };
  // The last two names are refused for what they are and not for a file that fails to open:
  // "../Secret" would lead out of the folder, and "UDS" would make the list file itself be read as
  // a structure.
  const std::vector<Case> cases = {
      {"NoLength", "Structure \"NoLength\": member 2 \"Zip\" of " + (uds / "NoLength.dat").string() +
                       ", Length: '' is not a valid integer value"},
      {"Words", "Structure \"Words\": member 1 \"Name?\" of " + (uds / "Words.dat").string() +
                    ", Length: 'many' is not a valid integer value"},
      {"Nothing", "Structure \"Nothing\": Cannot open file " + (uds / "Nothing.dat").string()},
      {"Junk", "Structure \"Junk\": File contains no data or corrupt file " + (uds / "Junk.dat").string()},
      {"../Secret", "Structure \"../Secret\" has no file in " + uds.string() +
                        ": it cannot name a file of the structure folder"},
      {"UDS", "Structure \"UDS\" has no file in " + uds.string() +
                  ": its file would be UDS.dat, the list of the structures"},
  };
  for (const Case& c : cases) {
    ArrayOfFields fields;
    try {
      reader.LoadUdsFields(c.structure, fields);
      ADD_FAILURE() << "no failure for " << c.structure;
    } catch (const ConversionError& error) {
      // Both exception types carry the same kind of message, and the test accepts either as long
      // as the text fits. An exception of another type would leave the loop and fail the test.
      EXPECT_EQ(std::string(error.what()), c.message);
    } catch (const GridFileError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// --- metadata document --------------------------------------------------------------

MetadataDocumentValues sampleValues() {
  // The values are picked for their effect on the document: the blank in the database name counts
  // as an illegal character, the empty OracleSID becomes an element without content, and the & in
  // the user must be escaped. LibraryName has no value here because the writer derives it as
  // ServiceName plus "Core".
  MetadataDocumentValues values;
  values.DatabaseName = "Shop DB";
  values.ServerIP = "10.0.0.5";
  values.OracleSID = "";
  values.ServerType = 2;
  values.UserID = "app&user";
  values.ServiceName = "ShopService";
  values.DefaultServiceURL = "http://localhost/shop";
  values.ServicePort = "8080";
  values.ServiceNamespace = "urn:shop";
  values.CodeVersion = "1.0";
  return values;
}

// Builds an object whose module name equals its name and whose class name is the name with a "C"
// in front, so "Orders" gives "COrders". The expected documents and models rely on this.
TableView_record object(char type, const std::string& name, std::int32_t id, bool selected, bool readOnly,
                        ArrayOfFields fields = {}) {
  TableView_record o;
  o.ObjType = type;
  o.ObjName = name;
  o.ObjModuleName = name;
  o.ObjClassName = "C" + name;
  o.ObjID = id;
  o.Selected = selected;
  o.ReadOnly = readOnly;
  o.Fields = std::move(fields);
  return o;
}

// Each entry that is missing from kSampleDocument stands for a rule. "Order Details" and
// "sysdiagrams" are system names, "Unselected" is not selected, and type 'X' has no container.
// Among the fields, "id" repeats "ID" apart from letter case. "Blank" has no type, yet it still
// uses up its name, so the later "blank" is dropped as well.
ArrayOfTables sampleModel() {
  return {
      object('T', "Orders", 0, true, false,
             {{"ID", "int", 0, true, true, ""},
              {"id", "int", 0, false, false, ""},
              {"Note", "varchar", 50, false, false, "a<b>&\"c'"},
              {"Price.Net", "float", 8, false, false, ""}}),
      object('T', "Order Details", 1, true, false, {{"A", "int", 0, false, false, ""}}),
      object('T', "sysdiagrams", 2, true, false),
      object('T', "Unselected", 3, false, false),
      object('V', "Sales-Report", 4, true, true,
             {{"Total", "float", 0, false, false, ""},
              {"Blank", "", 0, false, false, ""},
              {"blank", "varchar", 5, false, false, ""}}),
      object('T', "Archive", 5, true, true, {{"Year", "int", 0, false, false, ""}}),
      object('U', "Address", 6, true, false, {{"Street", "varchar", 64, false, false, "x"}}),
      object('X', "Odd", 7, true, false),
      object('T', "Weird$Name", 8, true, false),
  };
}

// The exact text expected for sampleValues and sampleModel. Views come first, then tables, then
// structures, whatever their order in the model, while ObjID keeps the model's number and so has
// gaps. True is written as -1 and false as 0. Archive is read-only but of type 'T', so it stays
// among the tables here.
const char* const kSampleDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<VntlClient>\r\n"
    "  <SQLServer>\r\n"
    "    <DatabaseName>Shop DB</DatabaseName>\r\n"
    "    <ServerIP>10.0.0.5</ServerIP>\r\n"
    "    <OracleSID/>\r\n"
    "    <ServerType>2</ServerType>\r\n"
    "    <UserID>app&amp;user</UserID>\r\n"
    "  </SQLServer>\r\n"
    "  <WebService>\r\n"
    "    <ServiceName>ShopService</ServiceName>\r\n"
    "    <LibraryName>ShopServiceCore</LibraryName>\r\n"
    "    <DefaultServiceURL>http://localhost/shop</DefaultServiceURL>\r\n"
    "    <ServicePort>8080</ServicePort>\r\n"
    "    <ServiceNamespace>urn:shop</ServiceNamespace>\r\n"
    "    <CodeVersion>1.0</CodeVersion>\r\n"
    "  </WebService>\r\n"
    "  <DatabaseViews>\r\n"
    "    <DataObj ObjType=\"V\" ObjName=\"Sales-Report\" ObjModuleName=\"Sales-Report\" "
    "ObjClassName=\"CSales-Report\" "
    "ObjID=\"4\" ReadOnly=\"-1\">\r\n"
    "      <FieldObj FieldName=\"Total\" FieldType=\"float\" FieldLength=\"0\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"\"/>\r\n"
    "    </DataObj>\r\n"
    "  </DatabaseViews>\r\n"
    "  <DatabaseTables>\r\n"
    "    <DataObj ObjType=\"T\" ObjName=\"Orders\" ObjModuleName=\"Orders\" ObjClassName=\"COrders\" "
    "ObjID=\"0\" "
    "ReadOnly=\"0\">\r\n"
    "      <FieldObj FieldName=\"ID\" FieldType=\"int\" FieldLength=\"0\" FieldPrimaryKey=\"-1\" "
    "FieldIdentity=\"-1\" FieldComment=\"\"/>\r\n"
    "      <FieldObj FieldName=\"Note\" FieldType=\"varchar\" FieldLength=\"50\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"a&lt;b&gt;&amp;&quot;c&apos;\"/>\r\n"
    "      <FieldObj FieldName=\"Price.Net\" FieldType=\"float\" FieldLength=\"8\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"\"/>\r\n"
    "    </DataObj>\r\n"
    "    <DataObj ObjType=\"T\" ObjName=\"Archive\" ObjModuleName=\"Archive\" ObjClassName=\"CArchive\" "
    "ObjID=\"5\" "
    "ReadOnly=\"-1\">\r\n"
    "      <FieldObj FieldName=\"Year\" FieldType=\"int\" FieldLength=\"0\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"\"/>\r\n"
    "    </DataObj>\r\n"
    "    <DataObj ObjType=\"T\" ObjName=\"Weird$Name\" ObjModuleName=\"Weird$Name\" "
    "ObjClassName=\"CWeird$Name\" "
    "ObjID=\"8\" ReadOnly=\"0\"/>\r\n"
    "  </DatabaseTables>\r\n"
    "  <DatabaseUserData>\r\n"
    "    <DataObj ObjType=\"U\" ObjName=\"Address\" ObjModuleName=\"Address\" ObjClassName=\"CAddress\" "
    "ObjID=\"6\" ReadOnly=\"0\">\r\n"
    "      <FieldObj FieldName=\"Street\" FieldType=\"varchar\" FieldLength=\"64\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"x\"/>\r\n"
    "    </DataObj>\r\n"
    "  </DatabaseUserData>\r\n"
    "</VntlClient>\r\n";

TEST(MetadataDocumentTest, WrittenDocumentHasTheExactBytes) {
  TempProgramFolder folder;
  const auto path = folder.path() / "Shop DB.Xml";
  // Longer or older content must not survive behind the new text, so the file is filled before it
  // is written.
  writeFile(path, "old content that must go");
  // The start value of 99 shows that the count is set afresh by the call and not added to what the
  // caller passes in.
  int illegal = 99;
  WriteMetadataXml(path, sampleValues(), sampleModel(), illegal);
  EXPECT_EQ(readFile(path), kSampleDocument);
  // The database name (blank), Price.Net and Weird$Name; not Sales-Report.
  EXPECT_EQ(illegal, 3);
}

TEST(MetadataDocumentTest, EmptyModelStillWritesTheThreeContainers) {
  MetadataDocumentValues values;
  values.ServiceName = "S";
  // As with the file version, the old value must be overwritten, here with 0 because there are no
  // names to complain about.
  int illegal = 5;
  const std::string text = MetadataDocumentText(values, {}, illegal);
  EXPECT_EQ(
      text,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VntlClient>\r\n  <SQLServer>\r\n    <DatabaseName/>\r\n"
      "    <ServerIP/>\r\n    <OracleSID/>\r\n    <ServerType>0</ServerType>\r\n    <UserID/>\r\n"
      "  </SQLServer>\r\n  <WebService>\r\n    <ServiceName>S</ServiceName>\r\n"
      "    <LibraryName>SCore</LibraryName>\r\n    <DefaultServiceURL/>\r\n    <ServicePort/>\r\n"
      "    <ServiceNamespace/>\r\n    <CodeVersion/>\r\n  </WebService>\r\n  <DatabaseViews/>\r\n"
      "  <DatabaseTables/>\r\n  <DatabaseUserData/>\r\n</VntlClient>\r\n");
  EXPECT_EQ(illegal, 0);
}

TEST(MetadataDocumentTest, IllegalCharactersCountOncePerName) {
  struct Case {
    const char* name;
    bool illegal;
  };
  // The cases marked true cover 20 characters, the blank among them. Minus, underscore and letters
  // outside ASCII are allowed, and so is an empty name.
  const Case cases[] = {{"Plain_Name", false}, {"With-Minus", false}, {"a.b", true}, {"a\"b", true},
                        {"a:b", true},         {"a;b", true},         {"a}b", true}, {"a{b", true},
                        {"a[b", true},         {"a]b", true},         {"a!b", true}, {"a@b", true},
                        {"a$b", true},         {"a%b", true},         {"a^b", true}, {"a&b", true},
                        {"a*b", true},         {"a(b", true},         {"a)b", true}, {"a`b", true},
                        {"a#b", true},         {"a b", true},         {"", false},   {"Ünïcødé", false}};
  for (const Case& c : cases) EXPECT_EQ(HoldsIllegalCharacter(c.name), c.illegal) << c.name;

  DocumentWriter writer;
  // WriteObjectNode adds to the count, unlike WriteMetadataXml and MetadataDocumentText, which set
  // it, so it has to start at 0 here.
  int illegal = 0;
  WriteObjectNode(writer, object('T', "a.b$c", 0, true, false, {{"x.y.z", "int", 0, false, false, ""}}),
                  illegal);
  // One for the object and one for its field: "a.b$c" holds two illegal characters and "x.y.z" two
  // dots, but a name counts once. The module and class names hold the same characters and are not
  // counted again.
  EXPECT_EQ(illegal, 2);
}

TEST(MetadataDocumentTest, SaveFailureRaisesAndKeepsTheCount) {
  TempProgramFolder folder;
  int illegal = 0;
  EXPECT_THROW(WriteMetadataXml(folder.path() / "missing" / "x.Xml", sampleValues(), sampleModel(), illegal),
               std::runtime_error);
  // The count must already be set when saving fails, so the caller can still report it after
  // catching the exception.
  EXPECT_EQ(illegal, 3);
}

TEST(MetadataDocumentTest, ReadingBackRenumbersAndTurnsReadOnlyObjectsIntoViews) {
  ArrayOfTables model;
  std::vector<std::string> log;
  ReadDataModelFromText(kSampleDocument, model, [&](const std::string& text) { log.push_back(text); });
  EXPECT_TRUE(log.empty());
  // The numbers in the file (4, 0, 5, 8, 6) are replaced by the position in the document, 0 to 4.
  // Objects read back are marked as selected, and Archive, a read-only table, has become type 'V'.
  ArrayOfTables expected{
      object('V', "Sales-Report", 0, true, true, {{"Total", "float", 0, false, false, ""}}),
      object('T', "Orders", 1, true, false,
             {{"ID", "int", 0, true, true, ""},
              {"Note", "varchar", 50, false, false, "a<b>&\"c'"},
              {"Price.Net", "float", 8, false, false, ""}}),
      object('V', "Archive", 2, true, true, {{"Year", "int", 0, false, false, ""}}),
      object('T', "Weird$Name", 3, true, false),
      object('U', "Address", 4, true, false, {{"Street", "varchar", 64, false, false, "x"}}),
  };
  EXPECT_EQ(model, expected);
}

TEST(MetadataDocumentTest, ReaderAcceptsAnyLetterCaseDepthAndBooleanSpelling) {
  // The objects sit one level deeper than usual, one field is nested in an extra element, and
  // names are written in mixed case. Numbers are varied as well: a negative length, a plus sign,
  // and 2 as a truth value.
  const std::string text =
      "<?xml version=\"1.0\"?><vntlclient><Group><databasetables>"
      "<dataobj objtype=\"Table\" objname=\"A\" readonly=\"0\">"
      "<fieldobj fieldname=\"f\" fieldlength=\"-1\" fieldprimarykey=\"TRUE\" fieldidentity=\"false\"/>"
      "<x><FieldObj FieldName=\"g\" FieldType=\"int\" FieldLength=\"+7\" FieldPrimaryKey=\"1\" "
      "FieldIdentity=\"2\"/></x>"
      "</dataobj>"
      "<DataObj ObjType=\"T\" ObjName=\"B\" ObjID=\"77\" ReadOnly=\"true\"/>"
      "<DataObj ObjType=\"U\" ObjName=\"C\" ReadOnly=\"-1\"/>"
      "<DataObj ObjType=\"T\" ObjName=\"D\" ReadOnly=\"1\"/>"
      "</databasetables></Group></vntlclient>";
  ArrayOfTables model;
  ReadDataModelFromText(text, model, nullptr);
  ASSERT_EQ(model.size(), 4u);
  EXPECT_EQ(model[0].ObjType, 'T');
  EXPECT_FALSE(model[0].ReadOnly);
  // The first field has no FieldType, which is allowed and gives empty text, and its length of -1
  // becomes 512. In the second, "+7" is read as 7, and both "1" and "2" count as true.
  const ArrayOfFields fields{{"f", "", 512, true, false, ""}, {"g", "int", 7, true, true, ""}};
  EXPECT_EQ(model[0].Fields, fields);
  // The three spellings "true", "-1" and "1" all mark an object as read-only, and each turns it
  // into a view, even the structure of type 'U'. B gets number 1 from its position, not the 77 in
  // its attribute.
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(model[i].ObjType, 'V') << i;
    EXPECT_TRUE(model[i].ReadOnly) << i;
    EXPECT_EQ(model[i].ObjID, static_cast<std::int32_t>(i));
  }
}

TEST(MetadataDocumentTest, BrokenDocumentsEmptyTheModelAndAreLogged) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Head and tail make the text well-formed, so in the cases built with them nothing but the
  // attribute under test can cause the failure.
  const std::string head = "<VntlClient><DatabaseTables>";
  const std::string tail = "</DatabaseTables></VntlClient>";
  // Holds the attributes of a good field except FieldLength, which each case using it either adds
  // with a bad value or leaves out.
  const std::string goodField = "FieldName=\"f\" FieldType=\"int\" FieldPrimaryKey=\"0\" FieldIdentity=\"0\"";
  const Case cases[] = {
      {"not well-formed", "<VntlClient><DataObj ObjType=\"T\" ReadOnly=\"0\"></VntlClient>"},
      {"empty text", ""},
      {"no ObjType", head + "<DataObj ObjName=\"A\" ReadOnly=\"0\"/>" + tail},
      {"empty ObjType", head + "<DataObj ObjType=\"\" ReadOnly=\"0\"/>" + tail},
      {"no ReadOnly", head + "<DataObj ObjType=\"T\"/>" + tail},
      {"ReadOnly yes", head + "<DataObj ObjType=\"T\" ReadOnly=\"yes\"/>" + tail},
      {"no FieldLength",
       head + "<DataObj ObjType=\"T\" ReadOnly=\"0\"><FieldObj " + goodField + "/></DataObj>" + tail},
      {"letters in FieldLength", head +
                                     "<DataObj ObjType=\"T\" ReadOnly=\"0\"><FieldObj FieldLength=\"12a\" " +
                                     goodField + "/></DataObj>" + tail},
      {"FieldLength too large",
       head + "<DataObj ObjType=\"T\" ReadOnly=\"0\"><FieldObj FieldLength=\"99999999999\" " + goodField +
           "/></DataObj>" + tail},
      {"no FieldIdentity", head +
                               "<DataObj ObjType=\"T\" ReadOnly=\"0\"><FieldObj FieldLength=\"1\" "
                               "FieldPrimaryKey=\"0\"/></DataObj>" +
                               tail},
      {"bad FieldPrimaryKey",
       head +
           "<DataObj ObjType=\"T\" ReadOnly=\"0\"><FieldObj FieldLength=\"1\" FieldPrimaryKey=\"maybe\" "
           "FieldIdentity=\"0\"/></DataObj>" +
           tail},
  };
  for (const Case& c : cases) {
    // The model starts with three entries because a failure has to empty it; a half-read or stale
    // model must not stay behind. One broken document gives one log entry.
    ArrayOfTables model(3);
    std::vector<std::string> log;
    ReadDataModelFromText(c.text, model, [&](const std::string& text) { log.push_back(text); });
    EXPECT_TRUE(model.empty()) << c.name;
    EXPECT_EQ(log.size(), 1u) << c.name;
  }
  ArrayOfTables model(2);
  // An empty std::function throws when called, so the reader has to check for it before it logs.
  ReadDataModelFromText("<broken", model, nullptr);  // no log: nothing is written
  EXPECT_TRUE(model.empty());
}

TEST(MetadataDocumentTest, TenMegabytesOfObjectsReadBack) {
  ArrayOfTables model;
  for (int i = 0; i < 4000; ++i) {
    ArrayOfFields fields;
    // 80000 fields of about 130 bytes each bring the text above ten million bytes.
    for (int f = 0; f < 20; ++f)
      fields.push_back({"Field_" + std::to_string(f), "varchar", f, false, false, "c"});
    // ObjID equals the position, so the renumbering done on reading changes nothing and whole
    // records can be compared at the end.
    model.push_back(object('T', "Table_" + std::to_string(i), i, true, false, std::move(fields)));
  }
  int illegal = 0;
  const std::string text = MetadataDocumentText(sampleValues(), model, illegal);
  // Guards the purpose of the test: should the written form get shorter, the test fails here
  // instead of passing with a small document.
  ASSERT_GT(text.size(), 10u * 1000 * 1000);
  ArrayOfTables read;
  ReadDataModelFromText(text, read, nullptr);
  ASSERT_EQ(read.size(), 4000u);
  EXPECT_EQ(read[3999], model[3999]);
}

TEST(MetadataDocumentTest, MissingFileLeavesTheModelAsPassed) {
  ArrayOfTables model(2);
  model[0].ObjName = "kept";
  bool logged = false;
  // A missing file is treated differently from a broken one: the model is kept and nothing is
  // logged, where a broken document would empty it.
  ReadDataModel("/nonexistent/quillmar/doc.Xml", model, [&](const std::string&) { logged = true; });
  EXPECT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].ObjName, "kept");
  EXPECT_FALSE(logged);
}

TEST(MetadataDocumentTest, FileRoundTripThroughTheDataModule) {
  TempProgramFolder folder;
  const auto path = folder.path() / "round.Xml";
  int illegal = 0;
  ArrayOfTables written = sampleModel();
  WriteMetadataXml(path, sampleValues(), written, illegal);
  MetadataConnection connection(folder.path());
  SchemaReader reader(connection);
  ArrayOfTables model;
  reader.LoadDataModel(path, model);
  ASSERT_EQ(model.size(), 5u);
  EXPECT_EQ(model[1].ObjName, "Orders");
  EXPECT_EQ(model[1].Fields.size(), 3u);
  // Written again, the read-only table Archive now goes with the views.
  int again = 0;
  // Reading has turned Archive from 'T' into 'V', and the writer sorts by type. The second
  // document is therefore not a copy of the first, and its order of objects differs.
  const std::string second = MetadataDocumentText(sampleValues(), model, again);
  ArrayOfTables reread;
  ReadDataModelFromText(second, reread, nullptr);
  std::vector<std::string> names;
  for (const TableView_record& o : reread) names.push_back(std::string(1, o.ObjType) + o.ObjName);
  EXPECT_EQ(names,
            (std::vector<std::string>{"VSales-Report", "VArchive", "TOrders", "TWeird$Name", "UAddress"}));
  // Orders has moved from place 1 to place 2 because Archive now comes before it; its fields must
  // be the same after two rounds.
  EXPECT_EQ(reread[2].Fields, model[1].Fields);
}

// --- names that XML readers would change or refuse ------------------------------

// What a command prints on its standard output, and its exit status.
std::pair<std::string, int> runCommand(const std::string& command) {
  // popen catches standard output alone. A caller that wants error messages as well has to add
  // 2>&1 to the command.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {{}, -1};
  std::string output;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
  // The output is read to its end before pclose waits for the command. The status has the form
  // that wait delivers, not the bare exit code, so callers should compare it with 0 only; -1 means
  // the command could not be started.
  return {output, pclose(pipe)};
}

TEST(MetadataDocumentTest, TabsAndLineBreaksInValuesAreWrittenAsCharacterReferences) {
  // An XML reader turns a literal TAB, CR or LF inside an attribute into a blank, so the writer
  // must use character references there. In element text TAB and LF survive as they are, but a
  // bare CR would be read as LF, so it alone is written as &#13;.
  DocumentWriter writer;
  writer.startElement("DatabaseTables");
  int illegal = 0;
  TableView_record table =
      object('T', "tab\tname", 0, true, false, {{"line\nfeed", "int", 0, false, false, "cr\rlf\r\nend"}});
  table.ObjModuleName = "mod\tule";
  WriteObjectNode(writer, table, illegal);
  writer.textElement("Text", "keep\tand\nkeep\rcr");
  writer.endElement();
  std::string text;
  text = writer.text();
  EXPECT_EQ(
      text,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<DatabaseTables>\r\n"
      "  <DataObj ObjType=\"T\" ObjName=\"tab&#9;name\" ObjModuleName=\"mod&#9;ule\" "
      "ObjClassName=\"Ctab&#9;name\" ObjID=\"0\" ReadOnly=\"0\">\r\n"
      "    <FieldObj FieldName=\"line&#10;feed\" FieldType=\"int\" FieldLength=\"0\" FieldPrimaryKey=\"0\" "
      "FieldIdentity=\"0\" FieldComment=\"cr&#13;lf&#13;&#10;end\"/>\r\n"
      "  </DataObj>\r\n"
      "  <Text>keep\tand\nkeep&#13;cr</Text>\r\n"
      "</DatabaseTables>\r\n");
  // TAB, CR and LF are no illegal characters; the names are written whole.
  EXPECT_EQ(illegal, 0);
}

TEST(MetadataDocumentTest, NamesWithTabsAndLineBreaksComeBackUnchanged) {
  // The list includes a name made of nothing but white space and one ending in a TAB, which would
  // be lost if a reader or writer trimmed values.
  const std::vector<std::string> names = {"tab\tname",    "line\nfeed", "carriage\rreturn",
                                          "both\r\nends", "\t\r\n",     "trailing\t"};
  ArrayOfTables model;
  for (std::size_t i = 0; i < names.size(); ++i) {
    model.push_back(object('T', names[i], static_cast<std::int32_t>(i), true, false,
                           {{names[i], "int", 1, false, false, names[i]}}));
  }
  TempProgramFolder folder;
  const auto path = folder.path() / "names.Xml";
  int illegal = 0;
  WriteMetadataXml(path, sampleValues(), model, illegal);

  ArrayOfTables read;
  ReadDataModel(path, read, nullptr);
  ASSERT_EQ(read.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(read[i].ObjName, names[i]) << i;
    // Had a TAB or line break come back as a blank, the name would count as a system name and the
    // table would be left out of the next document.
    EXPECT_FALSE(IsSystemObject(read[i].ObjName)) << i;
    ASSERT_EQ(read[i].Fields.size(), 1u) << i;
    EXPECT_EQ(read[i].Fields[0].FieldName, names[i]) << i;
    EXPECT_EQ(read[i].Fields[0].FieldComment, names[i]) << i;
  }
  // A reader of another make sees the same value.
  const auto [value, status] =
      runCommand("xmllint --xpath 'string(//DataObj[1]/@ObjName)' '" + path.string() + "'");
  // The test needs xmllint on the search path; without it the status is not 0 and the check fails
  // here.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, "tab\tname\n");  // xmllint ends its answer with a line break
}

TEST(MetadataDocumentTest, CharactersXmlCannotCarryGetAVisibleStandInAndCountAsIllegal) {
  struct Case {
    std::string name;
    std::string written;  // the attribute value in the file
  };
  // A control character below 0x20 other than TAB, CR and LF becomes the character at U+2400 plus
  // its code, so 0x1B is written as U+241B. Bytes that form no allowed UTF-8 character become
  // U+FFFD one by one: the two bytes of the cut sequence give two. The literals are split before
  // "b" because \x01b would be read as one escape, and the text with a NUL needs its length
  // stated.
  const Case cases[] = {
      {"a\x01"
       "b",
       "a\xE2\x90\x81"
       "b"},
      {std::string("nul\0x", 5), "nul\xE2\x90\x80x"},
      {"esc\x1B[2J", "esc\xE2\x90\x9B[2J"},
      {"unit\x1F", "unit\xE2\x90\x9F"},
      {"latin1 caf\xE9", "latin1 caf\xEF\xBF\xBD"},
      {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},            // a sequence cut short
      {"overlong\xC0\xAF", "overlong\xEF\xBF\xBD\xEF\xBF\xBD"},  // "/" in two bytes
      {"surrogate\xED\xA0\x80", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"nonchar\xEF\xBF\xBF", "nonchar\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"too big\xF4\x90\x80\x80", "too big\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(HoldsUnwritableCharacter(c.name)) << c.written;
    EXPECT_TRUE(HoldsIllegalCharacter(c.name)) << c.written;
    DocumentWriter writer;
    writer.startElement("C");
    int illegal = 0;
    WriteFieldNode(writer, {c.name, "int", 0, false, false, ""}, illegal);
    writer.endElement();
    // The field name is both unwritable and illegal, but it still counts once.
    EXPECT_EQ(illegal, 1) << c.written;
    EXPECT_EQ(writer.text(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<C>\r\n  <FieldObj FieldName=\"" + c.written +
                  "\" FieldType=\"int\" FieldLength=\"0\" FieldPrimaryKey=\"0\" FieldIdentity=\"0\" "
                  "FieldComment=\"\"/>\r\n</C>\r\n");
  }
  // Well-formed characters of every length are no stand-in's business.
  for (const std::string name : {"\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xEF\xBF\xBD", "\xF0\x90\x80\x80",
                                 "\xF4\x8F\xBF\xBF", "\x7F", "tab\t", "\r\n"}) {
    // The names are the limits of what is allowed: the first and last two-byte characters, the
    // first of three and of four bytes, and U+10FFFF as the very last. U+FFFD itself is valid when
    // it comes from the caller.
    EXPECT_FALSE(HoldsUnwritableCharacter(name)) << name;
  }
}

TEST(MetadataDocumentTest, DocumentWithHostileNamesIsWellFormedXml) {
  ArrayOfTables model;
  std::string everyControl;
  // All 32 control characters, the NUL included, are appended one by one; building the string from
  // a literal would stop at the NUL.
  for (int c = 0; c < 0x20; ++c) everyControl += static_cast<char>(c);
  const std::vector<std::string> names = {
      "a\x01"
      "b",
      everyControl,
      "caf\xE9",
      "x\xED\xA0\x80",
      "y\xEF\xBF\xBE",
      "]]>&<\"'",
      "plain"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    model.push_back(object('T', names[i], static_cast<std::int32_t>(i), true, false,
                           {{names[i], "int", 0, false, false, names[i]}}));
  }
  MetadataDocumentValues values = sampleValues();
  // All three values hold something XML cannot carry, but only the database name enters the count;
  // the user and the namespace are replaced without being counted.
  values.DatabaseName = "db\x02";
  values.UserID = everyControl;
  values.ServiceNamespace = "urn:\xFF";
  TempProgramFolder folder;
  const auto path = folder.path() / "hostile.Xml";
  int illegal = 0;
  WriteMetadataXml(path, values, model, illegal);
  // With --noout xmllint prints nothing for a well-formed document, and 2>&1 brings its complaints
  // into the output, so an empty output and status 0 together mean it was accepted.
  const auto [output, status] = runCommand("xmllint --noout '" + path.string() + "' 2>&1");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, "");
  // Six object names and six field names hold characters the document
  // cannot carry or one of the 20 ("]]>&<\"'" holds "&"; "plain" none), and
  // the database name one it cannot carry.
  EXPECT_EQ(illegal, 13);

  ArrayOfTables read;
  std::vector<std::string> log;
  ReadDataModel(path, read, [&](const std::string& text) { log.push_back(text); });
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(read.size(), names.size());
  // The replacement is not undone on reading: the name comes back with the visible character in
  // place of the control character. The markup characters in names[5] are escaped and do return
  // unchanged.
  EXPECT_EQ(read[0].ObjName,
            "a\xE2\x90\x81"
            "b");
  EXPECT_EQ(read[5].ObjName, "]]>&<\"'");
  EXPECT_EQ(read[6].ObjName, "plain");
}

// --- zip item failures -------------------------------------------------------------

TEST(UnzipItemFailureTest, NamesTheItemOnOneLogLine) {
  struct Case {
    std::string fileName;
    std::string text;
  };
  // Control characters and DEL are written as \x with two upper-case hex digits, so a line break
  // in an item name cannot start a second log line. The backslash is doubled; otherwise a name
  // that really holds the text \x0A would look the same as one with a line break. Letters outside
  // ASCII pass unchanged.
  const Case cases[] = {
      {"Project/Service.wsdl", "Error processing Project/Service.wsdl"},
      {"", "Error processing "},
      {"Ünïcødé 表.txt", "Error processing Ünïcødé 表.txt"},
      {"a\nError processing forged", "Error processing a\\x0AError processing forged"},
      {"cr\rtab\tnul" + std::string(1, '\0') + "del\x7F", "Error processing cr\\x0Dtab\\x09nul\\x00del\\x7F"},
      {"\x1B]0;title\x07", "Error processing \\x1B]0;title\\x07"},
      {"dir\\file", "Error processing dir\\\\file"},
      {"looks\\x0Aescaped", "Error processing looks\\\\x0Aescaped"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnzipItemFailureText(c.fileName), c.text);

  ::testing::internal::CaptureStdout();
  // The logging function must write the same escaped text to standard output, followed by a single
  // line break.
  LogUnzipItemFailure("x\ny.zip");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error processing x\\x0Ay.zip\n");
}

}  // namespace
}  // namespace quillmar::schema
