// The shipped templates: the XAML of every layout is well-formed XML with
// the page's cells, captions and names, and the C# of every layout compiles
// (with mono's C# compiler, against stand-in declarations of the service
// proxy and the user-interface types), for a plain page and for pages whose
// names and captions try to break out; and a master/details page runs
// under mono against a stand-in of its web service over an SQLite database.

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "silver/silver_code_gen.h"
#include "silver/silver_text.h"
#include "silver_page.h"

namespace quillmar::silver {
namespace {

using namespace quillmar::silver::testing;

// What the generated code must find in the service proxy: per table its
// name as written in code and the key fields its record class offers.
struct ProxyTable {
  std::string name;
  std::vector<std::string> keys;
};

struct PageCase {
  std::string title;
  void (*configure)(TLayoutDM&);
  std::string codeNamespace;  // the namespace as written in code
  std::string service;        // the service name as written in code
  std::vector<ProxyTable> tables;
  // The namespace and service name as the XAML names them, when they differ
  // from the code's (no "@" before a keyword).
  std::string xamlNamespace = codeNamespace;
  std::string xamlService = service;
};

// Names and captions that try to end their literal, attribute or element,
// open a markup extension, hold line breaks, or look like a marker.
void configureHostilePage(TLayoutDM& dm) {
  configurePage(
      dm, {{{"Cust\"omers; } class X {",
             {"Id", "Na\"me\\",
              "Wh\xE2\x80\xA8"
              "en"},
             {"<b>\"Name\"</b>", "a'b & c\r\n// d", "{{__SILVER_NAMESPACE__}}"},
             {"60", "150", "90"},
             {"", "{0:d}", ""},
             true,
             false,
             "{Binding Path=Secret}"},
            {"Ord\\ers\r\n//",
             {"No", "Cust"},
             {"No.", "\"); Evil(); //"},
             {"40", "80"},
             {"", ""},
             false,
             true,
             "line1\r\nline2\t\x01"
             "end"},
            {"Lines</x>", {"Ord No"}, {"</TextBlock>"}, {"50"}, {""}, true, true, "{{__XAML_TAG__}} & more"}},
           {"Id\"+x", "Cust'; drop table x; --", "Ord No", "Ord\"No\\"},
           "</TextBlock><Evil a=\"1\"/>&amp; 'q'",
           "My.Evil\"} ns",
           "Svc\"/><x"});
}

// Names a metadata document can hold that try to end the string, statement
// or element they land in, or that C# takes only in their completed form: a
// leading digit, a keyword; each table from a server of another quoting.
void configureDocumentNamesPage(TLayoutDM& dm) {
  const std::string injected = "t\"+(puts(\"INJECTED\")*0)?\"t\":\"";
  const std::string deleting = "x\"; System.IO.File.Delete(\"a\"); \"";
  configurePage(
      dm, {{{injected,
             {deleting, "Name\nLine"},
             {"</TextBlock>", "a \"quoted\" & more"},
             {"60", "150"},
             {"", ""},
             true,
             true,
             injected,
             3},
            {"order-lines",
             {"line id", "1stKey", "class"},
             {"Line", "Key", "Class"},
             {"40", "80", "40"},
             {"", "", ""},
             true,
             false,
             "order-lines",
             0},
            {"default", {"Ord`No", "x\ny"}, {"No", "xy"}, {"50", "50"}, {"", ""}, true, true, "default", 2}},
           {deleting, "1stKey", "class", "x\ny"},
           "Lines </TextBlock> \" & \n new",
           "2024.default.Sales",
           "class"});
}

const std::vector<PageCase>& pageCases() {
  static const std::vector<PageCase> cases = {
      {"plain",
       configureSamplePage,
       "SilverlightApplication1",
       "VeskSampleService",
       {{"Customers", {"CustomerID"}}, {"Orders", {"OrderID"}}, {"OrderLines", {}}}},
      {"hostile",
       configureHostilePage,
       "My.Evil___ns",
       "Svc____x",
       {{"Cust_omers____class_X__", {"Id__x"}}, {"Ord_ers____", {"Ord_No"}}, {"Lines__x_", {}}}},
      {"document names",
       configureDocumentNamesPage,
       "_2024.@default.Sales",
       "@class",
       {{"t___puts__INJECTED___0___t___", {"x___System_IO_File_Delete__a_____"}},
        {"order_lines", {"@class"}},
        {"default", {}}},
       "_2024.default.Sales",
       "class"},
  };
  return cases;
}

// The attribute value as XML gives it back: the text with "{}"
// before a leading "{" and the pictures of the control characters XML
// cannot carry.
std::string expectedAttribute(const std::string& text) {
  std::string value = text.starts_with('{') ? "{}" : "";
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n') {
      value += c;
    } else {
      value += "\xE2\x90";
      value += static_cast<char>(0x80 + c);
    }
  }
  return value;
}

TEST(SilverTemplatesTest, XamlOfEveryLayoutIsWellFormed) {
  for (const PageCase& page : pageCases()) {
    TLayoutDM dm;
    page.configure(dm);
    ProgramFolder folder(kShippedTemplates);
    for (std::uint8_t layout = 0; layout < 4; ++layout) {
      SCOPED_TRACE(page.title + " page, layout " + std::to_string(layout));
      TSilverCodeGen gen(dm, folder.path());
      gen.Init();
      const std::string xaml = gen.BuildXaml(layout);
      pugi::xml_document document;
      const pugi::xml_parse_result parsed = document.load_buffer(xaml.data(), xaml.size());
      ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << "\n" << xaml;

      const pugi::xml_node root = document.document_element();
      EXPECT_STREQ(root.name(), "UserControl");
      EXPECT_EQ(std::string(root.attribute("x:Class").value()), page.xamlNamespace + ".VeskPage");
      EXPECT_EQ(std::string(root.attribute("xmlns:local").value()), "clr-namespace:" + page.xamlNamespace);
      EXPECT_EQ(std::string(root.attribute("Tag").value()), page.xamlService);
      XamlPageData data;
      dm.GetPageData(layout, data);
      EXPECT_EQ(std::string(root.find_node([](pugi::xml_node n) {
                                  return std::string(n.attribute("x:Name").value()) == "VeskMainCaption";
                                })
                                .attribute("Text")
                                .value()),
                expectedAttribute(data.MainCaption));

      const int tables = TSilverCodeGen::TableCount(layout);
      EXPECT_EQ(static_cast<int>(root.select_nodes("//sdk:DataGrid").size()), tables);
      for (int k = 1; k <= tables; ++k) {
        const std::string index = std::to_string(k);
        const pugi::xml_node border =
            root.select_node(("//Border[@x:Name='VeskTable" + index + "']").c_str()).node();
        ASSERT_TRUE(border) << index;
        const GridCell& cell = data.GridPos[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(border.attribute("Grid.Row").as_int(), cell.Row);
        EXPECT_EQ(border.attribute("Grid.Column").as_int(), cell.Col);
        EXPECT_EQ(border.attribute("Grid.RowSpan").as_int(), cell.RowSpan);
        EXPECT_EQ(border.attribute("Grid.ColumnSpan").as_int(), cell.ColSpan);
        const pugi::xml_node caption =
            border.select_node(("//TextBlock[@x:Name='VeskCaption" + index + "']").c_str()).node();
        EXPECT_EQ(std::string(caption.attribute("Text").value()),
                  expectedAttribute(data.GridCaptions[static_cast<std::size_t>(k - 1)]));
        const pugi::xml_node grid =
            border.select_node(("//sdk:DataGrid[@x:Name='VeskGrid" + index + "']").c_str()).node();
        EXPECT_EQ(grid.attribute("Tag").as_int(-1), k - 1);
        EXPECT_TRUE(
            border.select_node(("//StackPanel[@x:Name='VeskSp" + std::to_string(2 * k) + "']").c_str()));
      }
    }
  }
}

// The stand-in proxy of the page's web service, in the namespace the page
// code imports, and the part of the page class its XAML would generate.
std::string proxyDeclarations(const PageCase& page) {
  std::string text = "namespace " + page.codeNamespace + "." + page.service + "\n{\n";
  text += "\tpublic class " + page.service + "SoapClient\n\t{\n";
  for (const ProxyTable& table : page.tables) {
    const std::string& t = table.name;
    text += "\t\tpublic event System.EventHandler<Get" + t + "RecordCountCompletedEventArgs> Get" + t +
            "RecordCountCompleted;\n";
    text += "\t\tpublic event System.EventHandler<Get" + t + "RecordSetCompletedEventArgs> Get" + t +
            "RecordSetCompleted;\n";
    text += "\t\tpublic void Get" + t + "RecordCountAsync(string session, string filter) { Get" + t +
            "RecordCountCompleted(this, null); }\n";
    text += "\t\tpublic void Get" + t +
            "RecordSetAsync(string session, string sql, int start, int count) { Get" + t +
            "RecordSetCompleted(this, null); }\n";
  }
  text += "\t}\n";
  for (const ProxyTable& table : page.tables) {
    const std::string& t = table.name;
    text += "\tpublic class C" + t + "Data\n\t{\n";
    for (const std::string& key : table.keys) text += "\t\tpublic string " + key + ";\n";
    text += "\t}\n";
    text += "\tpublic class Get" + t +
            "RecordCountCompletedEventArgs : System.EventArgs { public int Result; }\n";
    text +=
        "\tpublic class Get" + t +
        "RecordSetCompletedEventArgs : System.EventArgs { public System.Collections.Generic.IEnumerable<C" +
        t + "Data> Result; }\n";
  }
  text += "}\n\nnamespace " + page.codeNamespace +
          "\n{\n\tpublic partial class VeskPage\n\t{\n\t\tvoid InitializeComponent() {}\n\t}\n}\n";
  return text;
}

// The program of that name on PATH, empty when there is none.
std::filesystem::path findProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
    if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

std::filesystem::path findCompiler() { return findProgram("mcs"); }

// Runs the shell command (every path in it is ours, single-quoted) with its
// output in the log file; answers whether it ended with 0.
bool runCommand(const std::string& command, const std::filesystem::path& log) {
  const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SilverTemplatesTest, CSharpOfEveryLayoutCompiles) {
  const std::filesystem::path compiler = findCompiler();
  if (compiler.empty())
    GTEST_SKIP() << "mcs (Debian package mono-mcs) is not installed: the C# was not compiled";
  for (const PageCase& page : pageCases()) {
    TLayoutDM dm;
    page.configure(dm);
    ProgramFolder folder(kShippedTemplates);
    for (std::uint8_t layout = 0; layout < 4; ++layout) {
      SCOPED_TRACE(page.title + " page, layout " + std::to_string(layout));
      const std::string code = GenerateCSharp(dm, folder.path(), layout);
      // The folder is ours (mkdtemp under the temporary folder): its name
      // holds no character the shell would read.
      const std::filesystem::path work = folder.path() / ("cs" + std::to_string(layout));
      std::filesystem::create_directories(work);
      std::ofstream(work / "page.cs", std::ios::binary) << code;
      std::ofstream(work / "proxy.cs", std::ios::binary) << proxyDeclarations(page);
      std::filesystem::copy_file(kSourceDir / "tests" / "silver" / "fixtures" / "ui_stand_ins.cs",
                                 work / "ui_stand_ins.cs");
      const std::string command = "'" + compiler.string() + "' -nologo -target:library -out:'" +
                                  (work / "page.dll").string() + "' '" + (work / "page.cs").string() + "' '" +
                                  (work / "proxy.cs").string() + "' '" + (work / "ui_stand_ins.cs").string() +
                                  "' > '" + (work / "mcs.log").string() + "' 2>&1";
      const int status = std::system(command.c_str());
      ASSERT_NE(status, -1);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << quillmar::testing::TempFolder::read(work / "mcs.log") << "\n"
          << code;
      EXPECT_TRUE(std::filesystem::exists(work / "page.dll"));
    }
  }
}

// The shop of the run below: three customers, and 100 order lines of which
// customer C2 has 3 ("A-1", "A-2", "B-1") and C1 the other 97, all "A-...".
// The lines' table name holds a blank and a "where" that the page must not
// take for the where clause of its query.
std::string shopDatabaseScript() {
  std::string script =
      "create table Customers (CustomerID text, CompanyName text);\n"
      "insert into Customers values ('C1', 'First'), ('C2', 'Second'), ('C3', 'Third');\n"
      "create table [order-lines where shipped] ([line id] text, [customer id] text, Quantity integer);\n"
      "insert into [order-lines where shipped] values ('A-1', 'C2', 1), ('A-2', 'C2', 2), ('B-1', 'C2', "
      "3);\n";
  for (int line = 100; line < 197; ++line)
    script += "insert into [order-lines where shipped] values ('A-" + std::to_string(line) + "', 'C1', 1);\n";
  return script;
}

struct QuotingCase {
  std::int32_t serverType;
  std::string open, close;  // the server's delimiters of a name
};

// The generated master/details page compiled with the stand-in of its web
// service (fixtures/shop_service.cs) and run under mono over an SQLite
// database: choosing a customer counts and shows only that customer's lines,
// and typing into the detail table's filter box narrows them further; every
// statement runs, with the names of the detail table quoted for its server
// (SQLite takes all three quotings) and still naming the real table.
// Before, the detail table's rows were counted without the master key (100
// rows: 5 pages for 3) and the filter added a second where clause.
TEST(SilverTemplatesTest, TheDetailTableKeepsTheMasterKeyInItsCountAndItsFilter) {
  const std::filesystem::path compiler = findCompiler();
  const std::filesystem::path runtime = findProgram("mono");
  const std::filesystem::path sqlite = findProgram("sqlite3");
  if (compiler.empty() || runtime.empty() || sqlite.empty())
    GTEST_SKIP() << "mcs, mono (Debian package mono-mcs) or sqlite3 is not installed: the page was not run";
  for (const QuotingCase& quoting :
       {QuotingCase{0, "[", "]"}, QuotingCase{2, "`", "`"}, QuotingCase{3, "\"", "\""}}) {
    SCOPED_TRACE("server type " + std::to_string(quoting.serverType));
    const auto q = [&](const std::string& name) { return quoting.open + name + quoting.close; };
    TLayoutDM dm;
    configureTable(dm, 0,
                   {"Customers",
                    {"CustomerID", "CompanyName"},
                    {"Customer", "Company"},
                    {"60", "150"},
                    {"", ""},
                    true,
                    true,
                    "Customers",
                    quoting.serverType});
    configureTable(dm, 1,
                   {"order-lines where shipped",
                    {"line id", "customer id", "Quantity"},
                    {"Line", "Customer", "Quantity"},
                    {"60", "60", "60"},
                    {"", "", ""},
                    true,
                    true,
                    "Lines",
                    quoting.serverType});
    dm.SetRelationField(0, "CustomerID");
    dm.SetRelationField(1, "customer id");
    dm.SetNamespace("Shop.Pages");
    dm.SetServiceName("ShopService");
    dm.SetPageSize(0, 40);
    dm.SetPageSize(1, 20);

    ProgramFolder folder(kShippedTemplates);
    const std::string code = GenerateCSharp(dm, folder.path(), 1);
    const std::filesystem::path work = folder.path() / "run";
    std::filesystem::create_directories(work);
    std::ofstream(work / "page.cs", std::ios::binary) << code;
    std::ofstream(work / "shop.sql", std::ios::binary) << shopDatabaseScript();
    for (const char* file : {"ui_stand_ins.cs", "shop_service.cs"})
      std::filesystem::copy_file(kSourceDir / "tests" / "silver" / "fixtures" / file, work / file);
    const std::string w = work.string();
    ASSERT_TRUE(runCommand("'" + sqlite.string() + "' '" + w + "/shop.db' < '" + w + "/shop.sql'",
                           work / "sqlite.log"))
        << quillmar::testing::TempFolder::read(work / "sqlite.log");
    ASSERT_TRUE(runCommand("'" + compiler.string() + "' -nologo -out:'" + w + "/page.exe' '" + w +
                               "/page.cs' '" + w + "/shop_service.cs' '" + w + "/ui_stand_ins.cs'",
                           work / "mcs.log"))
        << quillmar::testing::TempFolder::read(work / "mcs.log") << "\n"
        << code;
    EXPECT_TRUE(
        runCommand("cd '" + w + "' && '" + runtime.string() + "' page.exe shop.db C2 A", work / "run.log"));

    const std::string key = " where " + q("customer id") + "='C2' ";
    const std::string lines = "Select * from " + q("order-lines where shipped") + key;
    const std::string filter = " and " + q("line id") + " like 'A%'";
    const std::string orderBy = " order by " + q("line id");
    const std::string customers = "Select CustomerID, CompanyName from Customers  order by CustomerID 0 40";
    EXPECT_EQ(quillmar::testing::TempFolder::read(work / "run.log"),
              "count Customers \n"
              "set Customers " +
                  customers +
                  "\n"
                  "customers pages=1 rows=3\n"
                  // The count the detail fill asks for, then the page's own.
                  "count lines " +
                  key +
                  "\n"
                  "count lines " +
                  key +
                  "\n"
                  "set lines " +
                  lines + orderBy +
                  " 0 20\n"
                  "set lines " +
                  lines + orderBy +
                  " 0 20\n"
                  "lines pages=1 rows=3\n"
                  "count lines " +
                  key + filter +
                  "\n"
                  "set lines " +
                  lines + filter + orderBy +
                  " 0 20\n"
                  "filtered pages=1 rows=2\n");
  }
}

}  // namespace
}  // namespace quillmar::silver
