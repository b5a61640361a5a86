// The SQL builder window on the offscreen platform: loading a metadata
// document into the tables list and the panel's schema, building and copying
// the statement, the date equality rewrite, and value lists read through the
// client layer on the SQLite ODBC source of the test set-up.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db_env.h"
#include "xml_escape.h"
#include "qt_test_support.h"
#include "querypanel/sql_builder.h"
#include "ui/frm_query_builder.h"
#include "ui/app_context.h"
#include "ui/pellmor_dm.h"
#include "ui/query_panel/tk_query_panel.h"

namespace quillmar::ui {
namespace {

using querypanel::TCondition;
using namespace quillmar::testing;

struct FieldSpec {
  // Written through xmlEscaped, so a test may use characters that XML reserves.
  std::string name;
  // Goes into the document unescaped, so it has to be plain text; it is matched against the type
  // names in the fixture's ini file.
  std::string type;
  // Text, because it is copied as is into the FieldLength attribute. A field that leaves it out
  // shows up with size 10 in the expected schema, and "-1" comes through as -1.
  std::string length = "10";
};
struct ObjectSpec {
  std::string name;
  std::vector<FieldSpec> fields;
};

// Joins the document by hand with CRLF line ends. Database, object and field names are escaped,
// while serverType, type and length are not. Each object is written as a table (ObjType "T"), and
// an empty serverType gives an empty ServerType element, which one test relies on.
std::string documentText(const std::string& database, const std::string& serverType,
                         const std::vector<ObjectSpec>& objects) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VntlClient>\r\n  <SQLServer>\r\n";
  xml += "    <DatabaseName>" + xmlEscaped(database) + "</DatabaseName>\r\n";
  xml += "    <ServerType>" + serverType + "</ServerType>\r\n  </SQLServer>\r\n  <DatabaseTables>\r\n";
  // Numbers the objects from 0 in the order given, so Items, the sixth entry of kShop, gets ObjID
  // 5.
  int id = 0;
  for (const ObjectSpec& object : objects) {
    xml += "    <DataObj ObjType=\"T\" ObjName=\"" + xmlEscaped(object.name) +
           "\" ObjModuleName=\"m\" ObjClassName=\"c\" ObjID=\"" + std::to_string(id++) +
           "\" ReadOnly=\"0\">\r\n";
    for (const FieldSpec& field : object.fields) {
      xml += "      <FieldObj FieldName=\"" + xmlEscaped(field.name) + "\" FieldType=\"" + field.type +
             "\" FieldLength=\"" + field.length +
             "\" FieldPrimaryKey=\"0\" FieldIdentity=\"0\" FieldComment=\"\"/>\r\n";
    }
    xml += "    </DataObj>\r\n";
  }
  return xml + "  </DatabaseTables>\r\n</VntlClient>\r\n";
}

// A program folder with the type categories, the data module over it, and
// the window on a document of that folder.
class QueryBuilderTest : public ::testing::Test {
 protected:
  // The members, the window among them, are already constructed when this body runs. The ini file
  // is still in time because it is needed only once a document is loaded.
  QueryBuilderTest() {
    std::filesystem::create_directories(folder.path() / "Data");
    // Maps a type name to its category number. The numbers return as the last value of each
    // expected schema field: int gives 3, datetime gives 11. A type that is not listed, such as
    // no_such_type, is expected as 1, the same as varchar.
    folder.write(
        "Data/Tollery_DataTypes.ini",
        "[TLY_DT]\r\nvarchar=1\r\nint=3\r\nbit=5\r\nfloat=6\r\ndate=9\r\ndatetime=11\r\ntext=16\r\n");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // The default locale belongs to the whole process, so it is put back for the tests that follow,
  // also after a test that changed it itself.
  ~QueryBuilderTest() override { QLocale::setDefault(QLocale::c()); }

  // Uses the same file name for each call, so a second load in one test replaces the document. The
  // file name is independent of the database name inside it. SetProjectFile must come first, as
  // LoadProject takes no path of its own.
  void load(const std::string& database, const std::string& serverType,
            const std::vector<ObjectSpec>& objects) {
    const auto path = folder.write("Shop.xml", documentText(database, serverType, objects));
    window.SetProjectFile(QString::fromStdString(path.string()));
    window.LoadProject();
  }

  // The widgets are found by object name, so these names have to match the ones the window gives
  // its children.
  QComboBox* tables() const { return window.findChild<QComboBox*>("cbTables"); }
  QString memo() const { return window.findChild<QPlainTextEdit*>("SQLMemo")->toPlainText(); }
  void click(const char* name) { window.findChild<QPushButton*>(name)->click(); }
  // Builds the query of the one condition; the dialogs that came up.
  std::vector<SeenDialog> buildWith(const TCondition& condition) {
    // Drops the conditions of the previous case, so that a loop over cases gets one condition per
    // statement.
    panel().ClearQuery();
    panel().AddCondition({}, condition);
    // Has to exist before the click, because a modal box keeps click() from returning until it is
    // answered. The dialogs are returned as a copy and so outlive the watcher.
    ModalWatcher watcher;
    click("btnBuildSql");
    return watcher.seen();
  }
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is emitted by hand to act like a real pick. The index counts the entries of the list, not the
  // objects of the document.
  void chooseTable(int index) {
    tables()->setCurrentIndex(index);
    emit tables()->activated(index);
  }
  TKQueryPanel& panel() { return *window.QPanel(); }

  // Keep the order of these three members: context is built from the folder's path and window from
  // context. Destruction runs the other way, so the window goes first and the folder last.
  TempFolder folder;
  // The window's context makes the document reader over the folder when the
  // window first asks for a type category.
  AppContext context{ProgramPaths::inFolder(folder.path())};
  TfrmQueryBuilder window{nullptr, context};
};

// Two has only two fields and sysLog starts with lower-case "sys"; the tests expect neither in the
// tables list. SYSThing and Sys2 have three fields and are listed, so three fields are enough and
// the prefix is compared with its case. Items is therefore entry 3 of the list but object 5 of the
// document.
const std::vector<ObjectSpec> kShop{
    {"Two", {{"a", "int"}, {"b", "int"}}},
    {"Orders",
     {{"OrderID", "int", "4"},
      {"Note", "text", "-1"},
      {"ShipDate", "date"},
      {"OrderDate", "datetime"},
      {"Received", "datetime"},
      {"Paid", "bit"},
      {"Odd", "no_such_type"}}},
    {"sysLog", {{"a", "int"}, {"b", "int"}, {"c", "int"}}},
    {"SYSThing", {{"a", "int"}, {"b", "int"}, {"c", "int"}}},
    {"Sys2", {{"a", "int"}, {"b", "int"}, {"c", "varchar"}}},
    {"Items", {{"ItemID", "int"}, {"Name", "varchar", "40"}, {"Price", "float"}, {"Qty", "int"}}},
};

TEST_F(QueryBuilderTest, WindowLayout) {
  EXPECT_EQ(window.windowTitle(), "Simple Query Builder");
  // Checked without showing the window, so the size has to be set during construction.
  EXPECT_EQ(window.size(), QSize(935, 560));
  EXPECT_EQ(window.findChild<QPushButton*>("btnBuildSql")->text(), "&Build SQL");
  EXPECT_EQ(window.findChild<QPushButton*>("btnCopySql")->text(), "&Copy to Clipboard");
}

TEST_F(QueryBuilderTest, TablesListAndSchemaComeFromTheDocument) {
  load("QuillmarSample", "5", kShop);
  QStringList listed;
  for (int i = 0; i < tables()->count(); ++i) listed << tables()->itemText(i);
  EXPECT_EQ(listed, (QStringList{"Orders", "SYSThing", "Sys2", "Items"}));
  EXPECT_EQ(tables()->currentText(), "Orders");
  EXPECT_EQ(window.DatabaseName(), "QuillmarSample");
  // FindTable counts through the whole document, including the objects the list leaves out, and
  // compares names with their case: "items" is not found.
  EXPECT_EQ(window.FindTable("Items"), 5);
  EXPECT_EQ(window.FindTable("items"), -1);
  EXPECT_EQ(window.FindTable("Nope"), -1);

  const querypanel::TKDBStructure& schema = window.KDBStructure1();
  EXPECT_EQ(schema.DatabaseNames(), std::vector<std::string>{"QuillmarSample"});
  // The schema holds just the chosen table, not the whole document. This is an ASSERT because the
  // next lines read element 0.
  ASSERT_EQ(schema.Tables().size(), 1u);
  EXPECT_EQ(schema.Tables()[0].Name, "Orders");
  const querypanel::TDBFieldList expected{{"OrderID", 4, 3},     {"Note", -1, 16},     {"ShipDate", 10, 9},
                                          {"OrderDate", 10, 11}, {"Received", 10, 11}, {"Paid", 10, 5},
                                          {"Odd", 10, 1}};
  EXPECT_EQ(schema.Tables()[0].Fields, expected);
  EXPECT_TRUE(schema.Links().empty());
}

TEST_F(QueryBuilderTest, MissingDocumentGivesNothingAndBuildFailsWithTheMessage) {
  window.SetProjectFile(QString::fromStdString((folder.path() / "Missing.xml").string()));
  window.LoadProject();
  EXPECT_EQ(tables()->count(), 0);
  EXPECT_EQ(window.DatabaseName(), "");
  EXPECT_TRUE(window.KDBStructure1().Tables().empty());
  // Marker texts: a failed build must leave both the memo and the clipboard as they were, not
  // empty them.
  window.findChild<QPlainTextEdit*>("SQLMemo")->setPlainText("kept");
  QApplication::clipboard()->setText("kept too");
  ModalWatcher watcher;
  for (const char* button : {"btnBuildSql", "btnCopySql"}) click(button);
  // One watcher covers both clicks, so two dialogs mean one for each button.
  ASSERT_EQ(watcher.seen().size(), 2u);
  for (const auto& seen : watcher.seen()) {
    EXPECT_EQ(seen.title, "SQL Builder");
    EXPECT_EQ(seen.text,
              "Error building query string. Please check the query conditions and values and try again.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
  }
  EXPECT_EQ(memo(), "kept");
  EXPECT_EQ(QApplication::clipboard()->text(), "kept too");
}

TEST_F(QueryBuilderTest, BothButtonsBuildShowAndCopy) {
  load("QuillmarSample", "5", kShop);
  panel().SetResultFields({"OrderID", "Note"});
  panel().AddCondition({}, TCondition{"OrderID", "GreaterThan", {"10"}});
  panel().AddCondition({}, TCondition{"Note", "Contains", {"O'Brien"}});
  // Values are put in quotes even for an int field ('10'), and a quote inside a value is doubled:
  // O'Brien becomes O''Brien between the % signs.
  const QString expected =
      "SELECT DISTINCT Orders.OrderID, Orders.Note\nFROM Orders\nWHERE Orders.OrderID >'10' AND Orders.Note "
      "like "
      "'%O''Brien%'";
  for (const char* button : {"btnBuildSql", "btnCopySql"}) {
    SCOPED_TRACE(button);
    // Reset for each button, so the second one cannot pass on what the first one left behind.
    window.findChild<QPlainTextEdit*>("SQLMemo")->setPlainText("old");
    QApplication::clipboard()->setText("old");
    ModalWatcher watcher;
    click(button);
    EXPECT_TRUE(watcher.seen().empty());
    EXPECT_EQ(memo(), expected);
    QString copied = expected;
    // The memo separates lines with a bare line feed; the clipboard gets CRLF and one more CRLF at
    // the end.
    copied.replace("\n", "\r\n");
    EXPECT_EQ(QApplication::clipboard()->text(), copied + "\r\n");
  }
  // An incomplete condition fails the build; memo and clipboard stay.
  panel().AddCondition({}, TCondition{"Paid", "Equal", {}});
  ModalWatcher watcher;
  click("btnBuildSql");
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(memo(), expected);
}

TEST_F(QueryBuilderTest, AnotherTableOrAnotherShowingStartsAnEmptyQuery) {
  load("QuillmarSample", "5", kShop);
  panel().SetResultFields({"OrderID"});
  panel().AddCondition({}, TCondition{"OrderID", "IsNull", {}});
  // Entry 3 of the list is Items: Orders, SYSThing, Sys2, Items.
  chooseTable(3);
  EXPECT_TRUE(panel().Query().IsEmpty());
  // The root item of the tree stays; only its children go.
  EXPECT_EQ(panel().ConditionTree()->topLevelItem(0)->childCount(), 0);
  ASSERT_EQ(window.KDBStructure1().Tables().size(), 1u);
  EXPECT_EQ(window.KDBStructure1().Tables()[0].Name, "Items");
  panel().AddCondition({}, TCondition{"Name", "StartsWith", {"A"}});
  click("btnBuildSql");
  // The star shows that the result fields were dropped too, as OrderID had been chosen before the
  // table changed.
  EXPECT_EQ(memo(), "SELECT DISTINCT *\nFROM Items\nWHERE Items.Name like 'A%'");

  // Showing the window reloads the document and chooses the first table.
  window.show();
  EXPECT_EQ(tables()->currentText(), "Orders");
  EXPECT_TRUE(panel().Query().IsEmpty());
  window.hide();
}

TEST_F(QueryBuilderTest, DateEqualityBecomesADayRange) {
  load("QuillmarSample", "5", kShop);
  struct Case {
    TCondition condition;
    const char* where;
  };
  // Equal on a datetime field (category 11) becomes a range from the value as given up to the next
  // midnight: 1/15/2007 10:30 AM ends before 1/16/2007 12:00 AM, and 12/31/2007 rolls over to
  // 1/1/2008. The second field name has no table prefix. Other operators stay as they are, and so
  // does ShipDate, whose category is 9.
  const std::vector<Case> cases{
      {{"OrderDate", "Equal", {"1/15/2007 10:30 AM"}},
       "WHERE (Orders.OrderDate >= '1/15/2007 10:30 AM' AND OrderDate < '1/16/2007 12:00 AM')"},
      {{"Received", "Equal", {"12/31/2007 9:00 PM"}},
       "WHERE (Orders.Received >= '12/31/2007 9:00 PM' AND Received < '1/1/2008 12:00 AM')"},
      {{"OrderDate", "NotEqual", {"1/15/2007 10:30 AM"}}, "WHERE Orders.OrderDate <> '1/15/2007 10:30 AM'"},
      {{"OrderDate", "GreaterOrEqual", {"1/15/2007 10:30 AM"}},
       "WHERE Orders.OrderDate >= '1/15/2007 10:30 AM'"},
      {{"OrderDate", "Between", {"1/15/2007 1:00 AM", "1/16/2007 1:00 AM"}},
       "WHERE Orders.OrderDate between '1/15/2007 1:00 AM' and '1/16/2007 1:00 AM'"},
      {{"ShipDate", "Equal", {"1/15/2007"}}, "WHERE Orders.ShipDate = '1/15/2007'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_TRUE(buildWith(c.condition).empty());
    EXPECT_EQ(memo().section('\n', 2), c.where);
  }
  // An unreadable date part fails the build with the message box.
  for (const char* value : {"15/1/2007 10:30 AM", "tomorrow noon", "1/15/2007"}) {
    // The month comes first, so 15/1/2007 has no valid month. 1/15/2007 lacks the time: it works
    // for the date field above but not for a datetime field.
    EXPECT_EQ(buildWith(TCondition{"OrderDate", "Equal", {value}}).size(), 1u) << value;
  }
}

TEST_F(QueryBuilderTest, DatesAreReadInThePanelsFormatWhateverTheLocale) {
  load("QuillmarSample", "5", kShop);
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    SCOPED_TRACE(locale.name().toStdString());
    // German writes dates with dots and the day first, so reading or writing through the default
    // locale would change the result. The fixture's destructor resets it.
    QLocale::setDefault(locale);
    EXPECT_TRUE(buildWith(TCondition{"OrderDate", "Equal", {"12/31/2007 9:00 PM"}}).empty());
    EXPECT_EQ(memo().section('\n', 2).toStdString(),
              "WHERE (Orders.OrderDate >= '12/31/2007 9:00 PM' AND OrderDate < '1/1/2008 12:00 AM')");
  }
}

TEST_F(QueryBuilderTest, OnlyTheDateFieldsOwnConditionIsRewritten) {
  load("QuillmarSample", "5", kShop);
  struct Case {
    TCondition condition;
    const char* where;
  };
  // The values contain text that looks like an equality on OrderDate. A rewrite that searched the
  // finished statement for that pattern would change the quoted values, so each has to come
  // through untouched, also when the condition is on OrderDate itself but with another operator.
  const std::vector<Case> cases{
      {{"Note", "Contains", {"x.OrderDate = 5"}}, "WHERE Orders.Note like '%x.OrderDate = 5%'"},
      {{"Note", "Contains", {"x.OrderDate = 1/15/2007 y"}},
       "WHERE Orders.Note like '%x.OrderDate = 1/15/2007 y%'"},
      {{"OrderDate", "NotEqual", {"1/15/2007 OrderDate = 1/15/2007 y"}},
       "WHERE Orders.OrderDate <> '1/15/2007 OrderDate = 1/15/2007 y'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_TRUE(buildWith(c.condition).empty());
    EXPECT_EQ(memo().section('\n', 2).toStdString(), c.where);
  }
}

TEST_F(QueryBuilderTest, HostileNamesAreQuotedForTheServer) {
  // Three fields, so that the table gets into the list and is chosen on loading.
  const std::vector<ObjectSpec> hostile{
      {"Order `Details",
       {{"Unit Price", "float"}, {"x`; DROP TABLE t; --", "varchar"}, {"Ship Date", "datetime"}}}};
  load("QuillmarSample", "2", hostile);
  panel().SetResultFields({"Unit Price"});
  panel().AddCondition({}, TCondition{"x`; DROP TABLE t; --", "InList", {"a'b", "c"}});
  panel().AddCondition({}, TCondition{"Ship Date", "Equal", {"1/15/2007 10:30 AM"}});
  click("btnBuildSql");
  // Server type 2 quotes names with backticks and doubles a backtick inside them: Order `Details
  // becomes `Order ``Details`. The field name without prefix in the date range is quoted as well.
  EXPECT_EQ(
      memo(),
      "SELECT DISTINCT `Order ``Details`.`Unit Price`\nFROM `Order ``Details`\nWHERE `Order "
      "``Details`.`x``; DROP TABLE t; --` in ('a''b', 'c') AND (`Order ``Details`.`Ship Date` >= '1/15/2007 "
      "10:30 AM' AND `Ship Date` < '1/16/2007 12:00 AM')");
  // With an empty server type the quotes are double quotes and the backtick is an ordinary
  // character, left single. Loading again also clears the two conditions, hence no WHERE line.
  load("QuillmarSample", "", hostile);
  panel().SetResultFields({"Unit Price"});
  click("btnBuildSql");
  EXPECT_EQ(memo(), "SELECT DISTINCT \"Order `Details\".\"Unit Price\"\nFROM \"Order `Details\"");
}

// Value lists run on the data source named by the document's database name.
class QueryBuilderValuesTest : public QueryBuilderTest {
 protected:
  std::vector<std::string> values;
  std::vector<std::string> captions;
  void run(const std::string& sql) {
    // Starts both lists with an entry, so a query that fails or finds no rows must be seen to
    // clear them.
    values = {"stale"};
    captions = {"stale"};
    querypanel::TKDBInfo sender;
    // Calls the window's handler directly, without going through the panel.
    window.KDBInfo1GetSQLValues(sender, sql, values, captions);
  }
};

TEST_F(QueryBuilderValuesTest, ColumnsRowsAndFailures) {
  QUILLMAR_REQUIRE_SERVER(quillmar::testing::TestServer::OdbcSqlite, login);
  // The ODBC source name from login serves as the document's database name, which is how the
  // window finds where to run the query.
  load(login.dbString, "5", kShop);
  struct Case {
    std::string sql;
    std::vector<std::string> values;
    std::vector<std::string> captions;
  };
  // Builds 500 columns, c0 to c499, of which only the first two count: v0 as the value and v1 as
  // the caption.
  std::string wide = "SELECT 'v0' AS c0";
  for (int i = 1; i < 500; ++i) wide += ", 'v" + std::to_string(i) + "' AS c" + std::to_string(i);
  // Column one gives the values and column two the captions; further columns are ignored. A single
  // column, a failing statement and an empty result each leave both lists empty.
  const std::vector<Case> cases{
      {"SELECT 'a', 'A' UNION ALL SELECT 'b', 'B'", {"a", "b"}, {"A", "B"}},
      {"SELECT 'a', 'A', 'x' UNION ALL SELECT 'b', 'B', 'y'", {"a", "b"}, {"A", "B"}},
      {wide, {"v0"}, {"v1"}},
      {"SELECT 'only one column'", {}, {}},
      {"SELECT nope FROM no_such_table", {}, {}},
      {"SELECT CustomerID, CompanyName FROM Customers WHERE 1 = 0", {}, {}},
      {"SELECT DISTINCT Country, Country FROM Customers ORDER BY Country",
       {"Austria", "France", "Germany"},
       {"Austria", "France", "Germany"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.substr(0, 60));
    run(c.sql);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(captions, c.captions);
  }
  // No override cursor may be left over, also after the statement that failed.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QueryBuilderValuesTest, DatabaseNamesThatAreNoDataSourceReadNothing) {
  QUILLMAR_REQUIRE_SERVER(quillmar::testing::TestServer::OdbcSqlite, login);
  // Apart from the first two, these contain the real source name inside connection string syntax.
  // The name has to be taken as a whole, not read as keywords, a further setting or a braced
  // value.
  for (const std::string& name :
       {std::string("NoSuchSourceQuillmar"), std::string(""), "DSN=" + login.dbString,
        login.dbString + ";Database=/tmp/x.db", "{" + login.dbString + "}"}) {
    SCOPED_TRACE(name);
    load(name, "5", kShop);
    // This form of query gives a row on the real source, so empty lists here come from the name
    // alone.
    run("SELECT 'a', 'A'");
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(captions.empty());
  }
}

TEST_F(QueryBuilderValuesTest, ValueBoxOffersTheFieldsValues) {
  QUILLMAR_REQUIRE_SERVER(quillmar::testing::TestServer::OdbcSqlite, login);
  load(login.dbString, "5",
       {{"Customers", {{"CustomerID", "varchar"}, {"CompanyName", "varchar"}, {"Country", "varchar"}}}});
  // Starts without values; the returned path leads to both the tree item and the condition behind
  // it.
  const TKQueryPanel::NodePath path = panel().AddCondition({}, TCondition{"Country", "InList", {}});
  QTreeWidgetItem* item = panel().ItemOf(path);
  ASSERT_NE(item, nullptr);
  auto* box = panel()
                  .ConditionTree()
                  ->itemWidget(item, TKQueryPanel::kValueColumn)
                  ->findChild<QComboBox*>("cbValue1");
  ASSERT_NE(box, nullptr);
  box->showPopup();
  QStringList offered;
  for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
  EXPECT_EQ(offered, (QStringList{"Austria", "France", "Germany"}));
  box->hidePopup();
  // Picks Austria and then Germany. For InList a second pick is added to the values instead of
  // replacing the first. Both rounds use the same box pointer, so a pick must not replace the
  // editor widget.
  for (int index : {0, 2}) {
    box->showPopup();
    box->setCurrentIndex(index);
    emit box->activated(index);
    box->hidePopup();
  }
  EXPECT_EQ(panel().Node(path)->Condition.Values, (std::vector<std::string>{"Austria", "Germany"}));
  click("btnBuildSql");
  EXPECT_EQ(memo(), "SELECT DISTINCT *\nFROM Customers\nWHERE Customers.Country in ('Austria', 'Germany')");
}

}  // namespace
}  // namespace quillmar::ui
