/*
 * Drives TSilverCodeGen from a configured TLayoutDM and a temporary program folder of marker
 * templates. Init loads the page data, after which the generator fills markers to give C# page
 * code, XAML for one table or XAML for the whole page. Single fragments are compared with literal
 * text, whole C# pages with golden files. GenerateCSharp and GenerateXaml run the same builds and
 * write the result under the Data folder, so their tests also look at what remains there after a
 * failure. The fragments use a lone CR as line break, and the written files use CR LF.
 */
#include "silver/silver_code_gen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "silver/silver_text.h"
#include "silver_page.h"

namespace quillmar::silver {
namespace {

using namespace quillmar::silver::testing;

std::string readFile(const std::filesystem::path& file) { return quillmar::testing::TempFolder::read(file); }

// GoogleTest builds a new fixture for each test, so a test may reconfigure m_dm or put things into
// m_folder without affecting the others. Within one test, changes to m_dm last until they are
// overwritten.
class SilverCodeGenTest : public ::testing::Test {
 protected:
  SilverCodeGenTest() : m_folder(kMarkerTemplates) { configureSamplePage(m_dm); }

  // Init runs before the generator is handed out, so the page data is already loaded when a test
  // asks for a single fragment such as FillTable2 without building a page first.
  TSilverCodeGen generator() {
    TSilverCodeGen gen(m_dm, m_folder.path());
    gen.Init();
    return gen;
  }

  TLayoutDM m_dm;
  ProgramFolder m_folder;
};

// Every marker of the page code in a template of one marker a line, for
// every layout: fragments, their tabs, their CR-separated lines and the
// comma between constructors, the detail fills, a marker written twice, and
// markers in lower case, unknown or unclosed left alone.
TEST_F(SilverCodeGenTest, PageCodeOfEveryLayout) {
  for (std::uint8_t layout = 0; layout < 4; ++layout) {
    TSilverCodeGen gen = generator();
    const auto golden =
        kSourceDir / "tests" / "silver" / "golden" / ("page_layout" + std::to_string(layout) + ".cs");
    EXPECT_EQ(gen.BuildPageCode(layout), readFile(golden)) << golden;
    // Init leaves the record at three tables, so this also shows that the build loads the data of
    // its own layout: after layout 3 the count has gone from 3 to 1.
    EXPECT_EQ(gen.PageData().TableCount, TSilverCodeGen::TableCount(layout));
  }
}

TEST_F(SilverCodeGenTest, DetailFillsFollowTheLayout) {
  TSilverCodeGen gen = generator();
  // A detail fill exists only where the layout has that detail table. Layout 3 has one table and
  // gets neither fill; layouts 1 and 2 have two tables and get no third fill.
  EXPECT_EQ(gen.FillTable2(3), "");
  EXPECT_EQ(gen.FillTable3(3), "");
  EXPECT_EQ(gen.FillTable3(1), "");
  EXPECT_EQ(gen.FillTable3(2), "");
  // The leading CR ends the line the marker stands on, so the code starts on a line of its own.
  // The doubling of single quotes happens when the generated page runs, on the key value of the
  // selected row, and not during generation.
  const std::string table2 =
      "\r"
      "\t\t\t\t\t\tCCustomersData data = (CCustomersData)item;\r"
      "\t\t\t\t\t\tstring key = data.CustomerID;\r"
      "\t\t\t\t\t\tVeskService.GetOrdersRecordCountAsync(\"\", \" where CustomerID='\" + key.Replace(\"'\", "
      "\"''\") + \"' \");\r"
      "\t\t\t\t\t\tVeskTable[1].VeskSql = \"Select * from Orders where CustomerID='\" + key.Replace(\"'\", "
      "\"''\") + \"' \";\r"
      "\t\t\t\t\t\tVeskSetPageData(1);\r";
  // The second table hangs on the first in these three layouts, and only its place on the page
  // differs, so the fill must be identical.
  for (const std::uint8_t layout : {0, 1, 2}) EXPECT_EQ(gen.FillTable2(layout), table2) << int{layout};
  EXPECT_EQ(
      gen.FillTable3(0),
      "\r"
      "\t\t\t\t\t\tCOrdersData data = (COrdersData)item2;\r"
      "\t\t\t\t\t\tstring key = data.OrderID;\r"
      "\t\t\t\t\t\tVeskService.GetOrderLinesRecordCountAsync(\"\", \" where OrderID='\" + key.Replace(\"'\", "
      "\"''\") + \"' \");\r"
      "\t\t\t\t\t\tVeskTable[2].VeskSql = \"Select * from OrderLines where OrderID='\" + key.Replace(\"'\", "
      "\"''\") + \"' \";\r"
      "\t\t\t\t\t\tVeskSetPageData(2);\r");
}

TEST_F(SilverCodeGenTest, ConstructorsOfTheSingleTableLayout) {
  TSilverCodeGen gen = generator();
  // The caption with a comma stays one array element because the stored list quotes it. The first
  // chosen field, CustomerID, becomes the initial sort column. No comma follows the closing
  // parenthesis, since there is no second constructor to separate.
  EXPECT_EQ(gen.ConstructTableParams(3),
            "\r"
            "\t\t\t\tnew VeskTableParams( \"Select CustomerID, CompanyName from Customers \",\r"
            "\t\t\t\tnew string[] { \"Customer\", \"Company, Inc.\" }, // Captions\r"
            "\t\t\t\tnew string[] { \"CustomerID\", \"CompanyName\" }, // Field names\r"
            "\t\t\t\tnew string[] { \"\", \"\" }, // Formatting\r"
            "\t\t\t\tnew int[] { 60, 150 }, // Column widths \r"
            "\t\t\t\t40, // Page size\r"
            "\t\t\t\t\"CustomerID\", // initial sort column\r"
            "\t\t\t\t\"\")  // Initial filter\r");
  EXPECT_EQ(gen.RecordCountFirstTable(3), "VeskService.GetCustomersRecordCountAsync(\"\", \"\");");
}

TEST_F(SilverCodeGenTest, ATableWithNoChosenFieldSelectsEveryColumn) {
  // With no fields chosen the select list falls back to *, the four arrays keep their places with
  // empty initialisers, and the sort column is an empty literal because there is no first field to
  // take it from.
  configureTable(m_dm, 0, {"Customers", {}, {}, {}, {}, true, true, "Customers"});
  TSilverCodeGen gen = generator();
  EXPECT_EQ(gen.ConstructTableParams(3),
            "\r"
            "\t\t\t\tnew VeskTableParams( \"Select * from Customers \",\r"
            "\t\t\t\tnew string[] {  }, // Captions\r"
            "\t\t\t\tnew string[] {  }, // Field names\r"
            "\t\t\t\tnew string[] {  }, // Formatting\r"
            "\t\t\t\tnew int[] {  }, // Column widths \r"
            "\t\t\t\t40, // Page size\r"
            "\t\t\t\t\"\", // initial sort column\r"
            "\t\t\t\t\"\")  // Initial filter\r");
}

// Names and captions that try to end the C# literal or statement they land
// in: literals are escaped, identifiers take their identifier form, names in
// the SQL of a literal are delimited (here in the standard quotes of a
// document that names no server type), and a value that looks like a marker
// is not filled.
TEST_F(SilverCodeGenTest, HostileNamesAndCaptionsStayInsideTheirPlaceInTheCode) {
  configureTable(m_dm, 0,
                 {"Cust\"omers; }",
                  {"Na\"me", "a\\b"},
                  {"x\"); Evil(); //", "{{__SILVER_NAMESPACE__}}"},
                  {"60", "150"},
                  {"\r\n", ""},
                  true,
                  true,
                  "Customers"});
  configureTable(m_dm, 1, {"Orders", {"OrderID"}, {"Order"}, {"60"}, {""}, true, true, "Orders"});
  // Relation field 0 is the key read from the master's record, so it lands as a C# member name.
  // Relation field 1 is the detail table's column, so it lands in the SQL of the where clause. The
  // two therefore need different treatment.
  m_dm.SetRelationField(0, "Id\"); Evil(); //");
  m_dm.SetRelationField(1, "Cust'\"x");
  m_dm.SetNamespace("App { class X");
  TSilverCodeGen gen = generator();
  // Two steps apply in order to a name in SQL. Na"me is first delimited with its inner quote
  // doubled, giving "Na""me", and then every quote is escaped for the C# literal, giving
  // \"Na\"\"me\". Escaping first would make the delimiting quotes end the literal. The field names
  // array holds the identifier form Na_me instead, while the sort column is SQL again.
  EXPECT_EQ(gen.ConstructTableParams(3),
            "\r"
            "\t\t\t\tnew VeskTableParams( \"Select \\\"Na\\\"\\\"me\\\", \\\"a\\\\b\\\" from "
            "\\\"Cust\\\"\\\"omers; }\\\" \",\r"
            "\t\t\t\tnew string[] { \"x\\\"); Evil(); //\", \"{{__SILVER_NAMESPACE__}}\" }, // Captions\r"
            "\t\t\t\tnew string[] { \"Na_me\", \"a_b\" }, // Field names\r"
            "\t\t\t\tnew string[] { \"\\r\\n\", \"\" }, // Formatting\r"
            "\t\t\t\tnew int[] { 60, 150 }, // Column widths \r"
            "\t\t\t\t40, // Page size\r"
            "\t\t\t\t\"\\\"Na\\\"\\\"me\\\"\", // initial sort column\r"
            "\t\t\t\t\"\")  // Initial filter\r");
  // Each character that an identifier cannot hold becomes one underscore. In the table name the
  // quote gives one, and the semicolon, blank and closing brace at the end give three.
  EXPECT_EQ(gen.RecordCountFirstTable(3), "VeskService.GetCust_omers___RecordCountAsync(\"\", \"\");");
  EXPECT_EQ(gen.FillTable2(1),
            "\r"
            "\t\t\t\t\t\tCCust_omers___Data data = (CCust_omers___Data)item;\r"
            "\t\t\t\t\t\tstring key = data.Id____Evil______;\r"
            "\t\t\t\t\t\tVeskService.GetOrdersRecordCountAsync(\"\", \" where \\\"Cust'\\\"\\\"x\\\"='\" + "
            "key.Replace(\"'\", \"''\") + \"' \");\r"
            "\t\t\t\t\t\tVeskTable[1].VeskSql = \"Select * from Orders where \\\"Cust'\\\"\\\"x\\\"='\" + "
            "key.Replace(\"'\", \"''\") + \"' \";\r"
            "\t\t\t\t\t\tVeskSetPageData(1);\r");
  const std::string code = gen.BuildPageCode(3);
  EXPECT_NE(code.find("namespace App___class_X; service VeskSampleService"), std::string::npos) << code;
  // The caption has the exact form of a marker the generator knows. Finding it unchanged shows
  // that inserted values are not searched for markers again.
  EXPECT_NE(code.find("\"{{__SILVER_NAMESPACE__}}\""), std::string::npos) << code;
}

struct DocumentNameCase {
  std::string title;
  std::int32_t serverType;
  std::string table, field, key, related;
  // Expected, without their tabs: lines 1, 3 and 7 of the table's
  // constructor, the name part of its proxy methods, lines 2 to 4 of the
  // detail fill.
  std::string select, fieldNames, sortColumn, namePart, keyLine, countLine, sqlLine;
};

// Names a metadata document can hold, each landing in the form of its place:
// a name part of an identifier, a member name completed for C# (a leading
// digit, a keyword), a binding path, a name in the SQL text of a literal
// delimited for its server (SQL Server [ ], MySQL ` `, Oracle " ") and then
// escaped for the literal. The table is its own detail table here, so its
// names fill both the constructor and the detail fill.
TEST_F(SilverCodeGenTest, DocumentNamesLandInTheFormOfTheirPlace) {
  // Server types 0 and 1 delimit with brackets, 2 with backquotes and 3 with double quotes. Only
  // the closing delimiter in use is doubled: x]y becomes [x]]y], but a]b between backquotes stays
  // as it is, and the name plain needs no delimiters. The expected lines are raw strings, so they
  // read as the generated C# does; the \n in them is a backslash and an n, the escaped form of the
  // line break in the name.
  const std::vector<DocumentNameCase> cases = {
      {"hyphen, blank, leading digit", 0, "order-lines", "line id", "1stKey", "customer id",
       R"cs(new VeskTableParams( "Select [line id] from [order-lines] ",)cs",
       R"cs(new string[] { "line_id" }, // Field names)cs", R"cs("[line id]", // initial sort column)cs",
       "order_lines", "string key = data._1stKey;",
       R"cs(VeskService.Getorder_linesRecordCountAsync("", " where [customer id]='" + key.Replace("'", "''") + "' ");)cs",
       R"cs(VeskTable[1].VeskSql = "Select * from [order-lines] where [customer id]='" + key.Replace("'", "''") + "' ";)cs"},
      {"quotes ending a literal, keyword, line break", 3, "t\"+(puts(\"INJECTED\")*0)?\"t\":\"",
       "x\"; System.IO.File.Delete(\"a\"); \"", "class", "x\ny",
       R"cs(new VeskTableParams( "Select \"x\"\"; System.IO.File.Delete(\"\"a\"\"); \"\"\" from \"t\"\"+(puts(\"\"INJECTED\"\")*0)?\"\"t\"\":\"\"\" ",)cs",
       R"cs(new string[] { "x___System_IO_File_Delete__a_____" }, // Field names)cs",
       R"cs("\"x\"\"; System.IO.File.Delete(\"\"a\"\"); \"\"\"", // initial sort column)cs",
       "t___puts__INJECTED___0___t___", "string key = data.@class;",
       R"cs(VeskService.Gett___puts__INJECTED___0___t___RecordCountAsync("", " where \"x\ny\"='" + key.Replace("'", "''") + "' ");)cs",
       R"cs(VeskTable[1].VeskSql = "Select * from \"t\"\"+(puts(\"\"INJECTED\"\")*0)?\"\"t\"\":\"\"\" where \"x\ny\"='" + key.Replace("'", "''") + "' ";)cs"},
      {"statement in a name, backquote, keyword", 2, "x\"; System.IO.File.Delete(\"a\"); \"", "Ord`No",
       "default", "a]b",
       R"cs(new VeskTableParams( "Select `Ord``No` from `x\"; System.IO.File.Delete(\"a\"); \"` ",)cs",
       R"cs(new string[] { "Ord_No" }, // Field names)cs", R"cs("`Ord``No`", // initial sort column)cs",
       "x___System_IO_File_Delete__a_____", "string key = data.@default;",
       R"cs(VeskService.Getx___System_IO_File_Delete__a_____RecordCountAsync("", " where `a]b`='" + key.Replace("'", "''") + "' ");)cs",
       R"cs(VeskTable[1].VeskSql = "Select * from `x\"; System.IO.File.Delete(\"a\"); \"` where `a]b`='" + key.Replace("'", "''") + "' ";)cs"},
      {"closing bracket, digits only, line break in a member", 1, "x]y", "2024", "Name\nLine", "plain",
       R"cs(new VeskTableParams( "Select [2024] from [x]]y] ",)cs",
       R"cs(new string[] { "_2024" }, // Field names)cs", R"cs("[2024]", // initial sort column)cs", "x_y",
       "string key = data.Name_Line;",
       R"cs(VeskService.Getx_yRecordCountAsync("", " where plain='" + key.Replace("'", "''") + "' ");)cs",
       R"cs(VeskTable[1].VeskSql = "Select * from [x]]y] where plain='" + key.Replace("'", "''") + "' ";)cs"},
  };
  // Cuts a fragment at each CR and drops whatever follows the last one. Fragments start with a CR,
  // so element 0 is empty and the first line of code is element 1. A constructor of eight lines
  // thus gives nine elements, and a detail fill of five lines gives six.
  const auto lines = [](const std::string& fragment) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = fragment.find('\r', start)) != std::string::npos; start = end + 1)
      result.push_back(fragment.substr(start, end - start));
    return result;
  };
  for (const DocumentNameCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Grids 0 and 1 get the same table, so one set of names reaches the constructor through grid 0
    // and the where clause through grid 1. The same table twice does not count as a name clash.
    for (const int grid : {0, 1})
      configureTable(m_dm, grid,
                     {c.table, {c.field}, {"Caption"}, {"60"}, {""}, true, true, c.table, c.serverType});
    m_dm.SetRelationField(0, c.key);
    m_dm.SetRelationField(1, c.related);
    TSilverCodeGen gen = generator();
    const std::vector<std::string> constructor = lines(gen.ConstructTableParams(3));
    // The size is asserted, not just expected, because the lines below index into the vector. A
    // failure here ends the whole test, including the cases still to come.
    ASSERT_EQ(constructor.size(), 9u);
    EXPECT_EQ(constructor[1], "\t\t\t\t" + c.select);
    EXPECT_EQ(constructor[3], "\t\t\t\t" + c.fieldNames);
    EXPECT_EQ(constructor[7], "\t\t\t\t" + c.sortColumn);
    // The name part appears three times in one line: in the event, in the type of its arguments
    // and in the handler. All three must take the same form for the generated names to match.
    EXPECT_EQ(lines(gen.SetupAsyncHandlers(3))[1],
              "\t\t\tVeskService.Get" + c.namePart + "RecordCountCompleted += new EventHandler<Get" +
                  c.namePart + "RecordCountCompletedEventArgs>(VeskService_Get" + c.namePart +
                  "RecordCountCompleted);");
    // Layout 1 is used because layout 3, which gave the constructor, has no detail table and so no
    // fill.
    const std::vector<std::string> fill = lines(gen.FillTable2(1));
    ASSERT_EQ(fill.size(), 6u);
    EXPECT_EQ(fill[1], "\t\t\t\t\t\tC" + c.namePart + "Data data = (C" + c.namePart + "Data)item;");
    EXPECT_EQ(fill[2], "\t\t\t\t\t\t" + c.keyLine);
    EXPECT_EQ(fill[3], "\t\t\t\t\t\t" + c.countLine);
    EXPECT_EQ(fill[4], "\t\t\t\t\t\t" + c.sqlLine);
  }
}

// Two different tables of a layout whose names take the same form in the
// code would share its proxy methods and record class: the generation is
// refused with a message that names both and says how to rename one. The
// same table twice, or a clash outside the layout, is no clash.
TEST_F(SilverCodeGenTest, TwoTablesWhoseNamesTakeTheSameFormInTheCodeAreRefused) {
  configureTable(m_dm, 0, {"order-lines", {"ID"}, {"ID"}, {"60"}, {""}, true, true, "Lines"});
  configureTable(m_dm, 2, {"order lines", {"ID"}, {"ID"}, {"60"}, {""}, true, true, "Lines"});
  // Grids 0 and 2 now hold the clashing names and grid 1 keeps its sample table. Layout 0 shows
  // all three grids and so meets the clash, while layout 1 stops at grid 1 and does not.
  TSilverCodeGen gen = generator();
  // The exception is caught by hand because its full message is compared. ADD_FAILURE is reached
  // only when the build returns without throwing.
  try {
    gen.BuildPageCode(0);
    ADD_FAILURE() << "no error";
  } catch (const PageValueError& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "The tables \"order-lines\" and \"order lines\" of the page both take the name order_lines in the "
        "code. Rename one of them in the database so that the two names differ in their letters, digits or "
        "\"_\", and read the schema again.");
  }
  EXPECT_NO_THROW(gen.BuildPageCode(1));
  // Both grids of layout 1 now hold the identical name. Sharing one form in the code is allowed
  // then, since both grids mean the same table.
  configureTable(m_dm, 1, {"order-lines", {"ID"}, {"ID"}, {"60"}, {""}, true, true, "Lines"});
  EXPECT_NO_THROW(gen.BuildPageCode(1));
}

TEST_F(SilverCodeGenTest, AColumnWidthThatIsNoWholeNumberIsRefused) {
  // Widths are written as bare numbers into an int array, where no quoting could contain other
  // text. The whole entry must therefore be a number: a numeric start as in 12px, two numbers with
  // a blank between them and an empty entry are all refused.
  for (const std::string width : {"60); Evil(", "", "12px", "1 2"}) {
    configureTable(m_dm, 0, {"Customers", {"ID"}, {"ID"}, {width}, {""}, true, true, "Customers"});
    TSilverCodeGen gen = generator();
    try {
      gen.BuildPageCode(3);
      ADD_FAILURE() << width << ": no error";
    } catch (const PageValueError& e) {
      EXPECT_EQ(std::string(e.what()),
                "The column width \"" + width + "\" of the table Customers is not a whole number.");
    }
  }
}

// The table number counts from 1 here, as BuildTableXaml takes it, unlike the grid index of
// TLayoutDM, which counts from 0.
struct TablePartCase {
  std::uint8_t layout;
  int table;
  std::string text;
};

TEST_F(SilverCodeGenTest, TablePartsOfEveryLayout) {
  const std::string tail = "ns=SilverlightApplication1 service=VeskSampleService lower={{__xaml_tag__}}\r\n";
  // For table k the part holds sp1 = 2k - 1, sp2 = 2k and tag = k - 1, so table 2 has 3, 4 and 1
  // whatever the layout. Only the cell changes with the layout. The filter and navigation flags of
  // a table come out as Visible or Collapsed.
  const std::vector<TablePartCase> cases = {
      {0, 1,
       "caption=Harnwick\r\nindex=1 sp1=1 sp2=2\r\ncell=1,1,2,1\r\ngrid caption=Customers tag=0\r\n"
       "filter=Visible nav=Visible\r\n" +
           tail},
      {0, 2,
       "caption=Harnwick\r\nindex=2 sp1=3 sp2=4\r\ncell=1,2,1,1\r\ngrid caption=Orders tag=1\r\n"
       "filter=Collapsed nav=Collapsed\r\n" +
           tail},
      {0, 3,
       "caption=Harnwick\r\nindex=3 sp1=5 sp2=6\r\ncell=2,2,1,1\r\ngrid caption=Lines tag=2\r\n"
       "filter=Visible nav=Collapsed\r\n" +
           tail},
      {1, 1,
       "caption=Harnwick\r\nindex=1 sp1=1 sp2=2\r\ncell=1,2,1,1\r\ngrid caption=Customers tag=0\r\n"
       "filter=Visible nav=Visible\r\n" +
           tail},
      {1, 2,
       "caption=Harnwick\r\nindex=2 sp1=3 sp2=4\r\ncell=2,2,1,1\r\ngrid caption=Orders tag=1\r\n"
       "filter=Collapsed nav=Collapsed\r\n" +
           tail},
      {2, 1,
       "caption=Harnwick\r\nindex=1 sp1=1 sp2=2\r\ncell=1,1,2,1\r\ngrid caption=Customers tag=0\r\n"
       "filter=Visible nav=Visible\r\n" +
           tail},
      {2, 2,
       "caption=Harnwick\r\nindex=2 sp1=3 sp2=4\r\ncell=1,2,2,1\r\ngrid caption=Orders tag=1\r\n"
       "filter=Collapsed nav=Collapsed\r\n" +
           tail},
      {3, 1,
       "caption=Harnwick\r\nindex=1 sp1=1 sp2=2\r\ncell=1,2,2,1\r\ngrid caption=Customers tag=0\r\n"
       "filter=Visible nav=Visible\r\n" +
           tail},
  };
  for (const TablePartCase& c : cases) {
    TSilverCodeGen gen = generator();
    EXPECT_EQ(gen.BuildTableXaml(c.layout, c.table), c.text) << int{c.layout} << "/" << c.table;
  }
  TSilverCodeGen gen = generator();
  // Valid numbers are 1 to 3 for layout 0, so 0 and 4 are the nearest ones outside the range on
  // either side.
  EXPECT_THROW(gen.BuildTableXaml(0, 0), std::out_of_range);
  EXPECT_THROW(gen.BuildTableXaml(0, 4), std::out_of_range);
}

TEST_F(SilverCodeGenTest, PageXamlJoinsTheTablePartsInOrder) {
  TSilverCodeGen gen = generator();
  std::string parts;
  for (int k = 1; k <= 3; ++k) parts += gen.BuildTableXaml(0, k);
  // The layout template's lone CR, LF and missing last line break all come
  // out as CR LF; the parts follow the indentation of their marker's line
  // and the line after them is empty.
  EXPECT_EQ(gen.BuildXaml(0), "layout 3Tables: Harnwick\r\n  " + parts +
                                  "\r\nns=SilverlightApplication1 service=VeskSampleService\r\n");
  // With one table the marker takes a single part, but the indentation before it and the empty
  // line after it stay the same as with three.
  const std::string single = gen.BuildTableXaml(3, 1);
  EXPECT_EQ(gen.BuildXaml(3), "layout 1Table: Harnwick\r\n  " + single +
                                  "\r\nns=SilverlightApplication1 service=VeskSampleService\r\n");
  // The first line of each layout template names its kind, which tells that layout 1 read the
  // horizontal template and layout 2 the vertical one.
  EXPECT_NE(gen.BuildXaml(1).find("layout 2TablesH: "), std::string::npos);
  EXPECT_NE(gen.BuildXaml(2).find("layout 2TablesV: "), std::string::npos);
}

TEST_F(SilverCodeGenTest, InitReadsLayoutZeroAndNamesTheTemplateFolder) {
  // Built without the helper so that the module can be moved to layout 3 between construction and
  // Init. Init must still request layout 0 and so see all three tables.
  TSilverCodeGen gen(m_dm, m_folder.path());
  XamlPageData page;
  m_dm.GetPageData(3, page);
  gen.Init();
  EXPECT_EQ(gen.PageData().TableCount, 3);
  EXPECT_EQ(gen.PageData().TableNames[2], "OrderLines");
  // Appending an empty name gives the path a trailing separator. Path comparison tells the two
  // forms apart, so the separator is part of what is expected.
  EXPECT_EQ(gen.TemplateFolder(), m_folder.path() / "Data" / "Silver" / "");
  EXPECT_EQ(TSilverCodeGen::TableCount(0), 3);
  EXPECT_EQ(TSilverCodeGen::TableCount(1), 2);
  EXPECT_EQ(TSilverCodeGen::TableCount(2), 2);
  EXPECT_EQ(TSilverCodeGen::TableCount(3), 1);
  // The module ignores an unknown layout without a sign, but a build has no template or table
  // count for it and throws.
  EXPECT_THROW(gen.BuildPageCode(4), std::out_of_range);
}

struct MissingTemplateCase {
  std::string file;
  std::uint8_t layout;
  bool xaml;
};

// A template that cannot be read ends the action with the file's name; the
// previous output stays as it was.
TEST_F(SilverCodeGenTest, AMissingTemplateFailsAndKeepsThePreviousOutput) {
  // Each template is paired with a layout and a kind of build that reads it; a layout template
  // matters only to its own layout, so another pairing would find nothing missing.
  const std::vector<MissingTemplateCase> cases = {
      {"VeskPage.cs", 0, false},  {"VeskTable.Xaml", 3, true}, {"3Tables.Xaml", 0, true},
      {"2TablesH.Xaml", 1, true}, {"2TablesV.Xaml", 2, true},  {"1Table.Xaml", 3, true},
  };
  for (const MissingTemplateCase& c : cases) {
    // Every case gets its own folder, since removing a template from a shared one would make later
    // cases fail on the wrong file.
    ProgramFolder folder(kMarkerTemplates);
    const auto output = folder.path() / "Data" / (c.xaml ? "XamlCode.Xaml" : "SilverCode.cs");
    { std::ofstream(output, std::ios::binary) << "previous\r\n"; }
    std::filesystem::remove(folder.templateFolder() / c.file);
    try {
      c.xaml ? GenerateXaml(m_dm, folder.path(), c.layout) : GenerateCSharp(m_dm, folder.path(), c.layout);
      ADD_FAILURE() << c.file << ": no error";
    } catch (const TemplateFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + (folder.templateFolder() / c.file).string());
    }
    EXPECT_EQ(readFile(output), "previous\r\n") << c.file;
    // Counts the entries of the Data folder. A temporary file left by the failed action would make
    // it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "Data"),
                            std::filesystem::directory_iterator()),
              2)
        << c.file << ": the Silver folder and the output, nothing left behind";
  }
}

// An output that cannot be replaced (here a folder stands in its place)
// ends the action with the file's name and leaves no new file behind.
TEST_F(SilverCodeGenTest, AnOutputThatCannotBeWrittenFailsAndLeavesNothingBehind) {
  const auto output = m_folder.path() / "Data" / "SilverCode.cs";
  // A folder at the output path blocks the replacement whatever rights the test runs with, which a
  // write-protected file would not do for a privileged user.
  std::filesystem::create_directory(output);
  try {
    GenerateCSharp(m_dm, m_folder.path(), 3);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // Only the start of the message is compared, so text after the file name may vary.
    EXPECT_TRUE(std::string(e.what()).starts_with("Cannot create file " + output.string())) << e.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(output));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path() / "Data"),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(SilverCodeGenTest, TheOutputFilesHoldTheLinesWithCrLf) {
  // The stream is a temporary, so it is closed and its text is on disk at the end of this
  // statement, before the generation replaces the file.
  std::ofstream(m_folder.path() / "Data" / "SilverCode.cs", std::ios::binary) << "previous";
  const std::string code = GenerateCSharp(m_dm, m_folder.path(), 3);
  EXPECT_EQ(readFile(m_folder.path() / "Data" / "SilverCode.cs"), code);
  TSilverCodeGen gen = generator();
  // BuildPageCode still holds the lone CRs of the fragments. TemplateLines turns them into CR LF,
  // and that converted text is both written and returned.
  EXPECT_EQ(code, TemplateLines(gen.BuildPageCode(3)));
  // Equal positions mean that the first CR in the text is already followed by an LF.
  EXPECT_EQ(code.find('\r', 0), code.find("\r\n", 0));
  // The two tabs before the marker are left alone on their line, because the constructor fragment
  // begins with a line break; its own first line then starts with four tabs.
  EXPECT_NE(code.find("\r\n\t\t\r\n\t\t\t\tnew VeskTableParams( "), std::string::npos);

  const std::string xaml = GenerateXaml(m_dm, m_folder.path(), 1);
  EXPECT_EQ(readFile(m_folder.path() / "Data" / "XamlCode.Xaml"), xaml);
  // No conversion is needed here, as BuildXaml already returns its lines with CR LF.
  EXPECT_EQ(xaml, gen.BuildXaml(1));
}

struct CodeOptionsCase {
  std::string codeNamespace, serviceName;
  std::string refusal;
};

// The message of the PageValueError a build ends with; "no error" when it
// ends without one.
std::string refusalOf(const std::function<void()>& build) {
  try {
    build();
  } catch (const PageValueError& e) {
    return e.what();
  }
  return "no error";
}

// A namespace or service name that the code options dialog refuses gives C#
// that does not compile ("using .;", "namespace" with no name, "SoapClient
// VeskService = new SoapClient()" out of an empty service name); however
// the page got it, every build refuses it with the dialog's reason, and
// neither output file is written.
TEST_F(SilverCodeGenTest, ANamespaceOrServiceNameTheCodeOptionsRefuseIsRefusedWithTheirReason) {
  const std::string emptyNamespace =
      "The namespace is empty: the generated page code declares its classes in a namespace, such as "
      "SilverlightApplication1.";
  const std::string emptyService =
      "The service name is empty: the generated page code reaches the web service through a proxy named "
      "after it, such as VeskSampleService.";
  // Blanks alone count as empty, and a dot at the end leaves an empty part just as two dots in a
  // row do. When both values are empty, the reason given is that of the namespace, so it is
  // checked before the service name.
  const std::vector<CodeOptionsCase> cases = {
      {"", "VeskSampleService", emptyNamespace},
      {"   ", "VeskSampleService", emptyNamespace},
      {"Shop..Pages", "VeskSampleService",
       "The namespace \"Shop..Pages\" has an empty part: each part between the dots names a namespace of the "
       "generated page code."},
      {"Shop.", "VeskSampleService",
       "The namespace \"Shop.\" has an empty part: each part between the dots names a namespace of the "
       "generated page code."},
      {"SilverlightApplication1", "", emptyService},
      {"SilverlightApplication1", "  ", emptyService},
      {"", "", emptyNamespace},
  };
  for (const CodeOptionsCase& c : cases) {
    SCOPED_TRACE("namespace \"" + c.codeNamespace + "\", service name \"" + c.serviceName + "\"");
    // The dialog refuses the same values for the same reason.
    EXPECT_EQ(CodeOptionsProblem(c.codeNamespace, c.serviceName), c.refusal);
    m_dm.SetNamespace(c.codeNamespace);
    m_dm.SetServiceName(c.serviceName);
    ProgramFolder folder(kMarkerTemplates);
    const auto csharp = folder.path() / "Data" / "SilverCode.cs";
    const auto xaml = folder.path() / "Data" / "XamlCode.Xaml";
    // Both outputs exist beforehand with known text, so a refused build that truncated or replaced
    // one of them would show in the comparison after the loop over the layouts.
    std::ofstream(csharp, std::ios::binary) << "previous code\r\n";
    std::ofstream(xaml, std::ios::binary) << "previous xaml\r\n";
    for (std::uint8_t layout = 0; layout < 4; ++layout) {
      SCOPED_TRACE("layout " + std::to_string(layout));
      TSilverCodeGen gen(m_dm, folder.path());
      // Init accepts the names without complaint, as an exception here would escape the test. The
      // refusal belongs to the builds, each of which has to make it on its own.
      gen.Init();
      EXPECT_EQ(refusalOf([&] { gen.BuildPageCode(layout); }), c.refusal);
      EXPECT_EQ(refusalOf([&] { gen.BuildXaml(layout); }), c.refusal);
      // Table 1 is used because it is the only one that all four layouts have.
      EXPECT_EQ(refusalOf([&] { gen.BuildTableXaml(layout, 1); }), c.refusal);
      EXPECT_EQ(refusalOf([&] { GenerateCSharp(m_dm, folder.path(), layout); }), c.refusal);
      EXPECT_EQ(refusalOf([&] { GenerateXaml(m_dm, folder.path(), layout); }), c.refusal);
    }
    EXPECT_EQ(readFile(csharp), "previous code\r\n");
    EXPECT_EQ(readFile(xaml), "previous xaml\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "Data"),
                            std::filesystem::directory_iterator()),
              3)
        << "the Silver folder and the two outputs, nothing left behind";
  }
  // Names the dialog takes are generated as before.
  m_dm.SetNamespace("Shop.Pages");
  // The loop leaves the last pair of refused names in m_dm, so both must be set again before the
  // generator is made.
  m_dm.SetServiceName("ShopService");
  TSilverCodeGen gen = generator();
  EXPECT_NE(gen.BuildPageCode(3).find("namespace Shop.Pages; service ShopService"), std::string::npos);
  EXPECT_NE(gen.BuildXaml(3).find("ns=Shop.Pages service=ShopService"), std::string::npos);
}

}  // namespace
}  // namespace quillmar::silver
