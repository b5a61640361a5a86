// The new-service wizard's window, database and object pages, on the
// offscreen platform against a real MariaDB server (fixture databases made
// here) and the sample SQLite database behind its ODBC data source.
#include "ui/frm_app_wiz.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "qt_test_support.h"
#include "wizard_databases.h"
#include "schema/grid_file.h"
#include "db_env.h"
#include "db_statements.h"
#include "sqlapi/sqlapi.h"
#include "ui/frm_replace.h"
#include "ui/gui.h"
#include "test_program.h"
#include "ui/startup.h"
#include "codegen/wizard_names.h"

namespace {

namespace ui = quillmar::ui;
using namespace quillmar::testing;

// Item role under which the lists keep the index of a row's image; the tests compare this number
// instead of an icon. In the database list 1 is the fix mark and 0 no mark. In the table list a
// writable table has 0, while a view and a read-only table have 1.
constexpr int kImageIndexRole = Qt::UserRole + 1;

// Per process, so that runs from several build folders do not share them.
const std::string kPrefix = "qmwiz_" + std::to_string(getpid());
// The fixture databases below are made once for the suite in SetUpTestSuite and dropped in
// TearDownTestSuite. Both functions repeat the same list of names, so a new database has to be
// added to both.
const std::string kMain = kPrefix + "_main";
const std::string kIllegal = kPrefix + "_illegal";
// The blank sits in the database name itself, while its one table is legal, so a failing name
// check can come from nothing but the database name.
const std::string kBlankName = kPrefix + " blank";
// Its dollar passes as part of a database name, although the same character fails in a column
// name. Several tests use this database as one whose own names pass the check.
const std::string kDollarName = kPrefix + "_$";
// Gets no tables. It is absent from the wizard's list unless a user-defined structure exists,
// which makes it the fixture for both cases.
const std::string kEmpty = kPrefix + "_empty";
const std::string kMany = kPrefix + "_many";
// Longer than the list shows, with markup in it.
const std::string kLongMarkup = kPrefix + "_<i>a_rather_long_name_cut_in_the_list";
// Table numbers run from 10000 to 10999, so the names have equal length and their text order is
// also their number order.
constexpr int kManyTables = 1000;

// The table names of the illegal-name database, one per illegal character
// other than the blank (a blank makes a table name a system name, which is
// never checked); the blank and the dollar are tried in column names.
std::vector<std::string> illegalTableNames() {
  // Puts the character between two letters, so '.' gives "t.x" and the character is neither first
  // nor last in the name.
  std::vector<std::string> names;
  for (const char c : quillmar::codegen::kIllegalNameCharacters) {
    // A table with a blank in its name would not appear in the wizard's list, so no test could
    // tick it there.
    if (c != ' ') names.push_back(std::string("t") + c + "x");
  }
  return names;
}

// Fixture for the wizard tests. The databases are shared by the suite, while each test gets its
// own program folder and a freshly started program. A test first changes files in the folder if it
// needs to, then calls open() and choose(), works the wizard through trigger(), toggle() and the
// buttons, and reads the outcome from rows(), messages(), the generator's model or the check
// document.
class AppWizTest : public ::testing::Test {
 protected:
  // Without a configured MySQL server s_login stays null and nothing is created; SetUp then meets
  // the null at the start of each test.
  static void SetUpTestSuite() {
    const auto login = quillmar::testing::serverLogin(TestServer::MySql);
    if (!login) return;
    s_login = std::make_unique<ServerLogin>(*login);
    std::vector<std::string> databases;
    for (const std::string& name : {kMain, kIllegal, kBlankName, kDollarName, kEmpty, kMany, kLongMarkup}) {
      // The drop clears what an interrupted earlier run with the same process id may have left,
      // since CREATE DATABASE fails on a name that exists. Back quotes are needed for the names
      // with a blank, a dollar or markup.
      databases.push_back("DROP DATABASE IF EXISTS " + backQuoted(name));
      databases.push_back("CREATE DATABASE " + backQuoted(name) + " CHARACTER SET utf8mb4");
    }
    runStatements(*s_login, databases);
    // Logs in to the given database before running the statements, so that the CREATE statements
    // can use bare table names.
    const auto fill = [](const std::string& database, const std::vector<std::string>& statements) {
      runStatements(databaseLogin(*s_login, database), statements);
    };
    // Mixed case and underscores give the naming menu something to change, the table with a blank
    // triggers the fix mark, and the view checks the type column and the read-only button.
    fill(kMain, {"CREATE TABLE customer_ORDERS (id int PRIMARY KEY, order_total decimal(10,2))",
                 "CREATE TABLE Ab_cD_ef (x int)", "CREATE TABLE `has blank` (y int)",
                 "CREATE VIEW order_view AS SELECT id FROM customer_ORDERS"});
    // Besides one clean table, two tables carry a legal name and one illegal column name each,
    // which shows that the check looks into columns too.
    std::vector<std::string> illegal = {"CREATE TABLE ok_table (id int)",
                                        "CREATE TABLE blank_col (`a b` int)",
                                        "CREATE TABLE dollar_col (`price$` int)"};
    // Adds a table for each illegal character; their columns are clean, so the table name alone
    // makes the check fail.
    for (const std::string& name : illegalTableNames())
      illegal.push_back("CREATE TABLE " + backQuoted(name) + " (id int)");
    fill(kIllegal, illegal);
    fill(kBlankName, {"CREATE TABLE t1 (id int)"});
    fill(kDollarName, {"CREATE TABLE t1 (id int)"});
    fill(kLongMarkup, {"CREATE TABLE t1 (id int)"});
    // The thousand statements go to the server in one fill() call, under a single login.
    std::vector<std::string> many;
    for (int i = 0; i < kManyTables; ++i)
      many.push_back("CREATE TABLE t" + std::to_string(10000 + i) + " (id int)");
    fill(kMany, many);
  }

  static void TearDownTestSuite() {
    // A null login means that SetUpTestSuite made nothing, so there is nothing to drop.
    if (!s_login) return;
    std::vector<std::string> drops;
    // Has to hold the same names as the list in SetUpTestSuite; a database left out here would
    // stay on the server after the run.
    for (const std::string& name : {kMain, kIllegal, kBlankName, kDollarName, kEmpty, kMany, kLongMarkup}) {
      drops.push_back("DROP DATABASE IF EXISTS " + backQuoted(name));
    }
    runStatements(*s_login, drops);
    s_login.reset();
  }

  // The program's data and settings are in the folder before the program starts, and the wizard is
  // fetched after the start because it belongs to the running program.
  void SetUp() override {
    QUILLMAR_REQUIRE_LOGIN(s_login);
    copyProgramData(QUILLMAR_SOURCE_DATA_DIR, folder.path());
    folder.write("Quillmar.settings", "[Settings]\nCipherKey=00112233445566778899AABBCCDDEEFF\n");
    m_startup = quillmar::testing::TestStartup::started(folder.paths());
    wizard = quillmar::testing::program().appWiz();
    ASSERT_NE(wizard, nullptr);
  }

  // GoogleTest calls this even when SetUp stopped early, so the wizard may still be null. The
  // wizard is hidden before the program that holds it is shut down.
  void TearDown() override {
    m_watcher.reset();
    if (wizard != nullptr) wizard->hide();
    m_startup.reset();
  }

  // Opens the wizard (not modally, so that the test can work it); the
  // database login that it shows is answered with the given login.
  void open(int serverType, const std::string& password, std::string user = {}) {
    // An empty user means the server login's own user; a test passes another name to have the
    // login refused.
    if (user.empty()) user = s_login->user;
    // The watcher must exist before show(), because showing the wizard brings up the login dialog
    // and something has to answer it. The values are captured by copy, since the watcher lives on
    // after open() has returned. A second open() replaces the watcher.
    m_watcher.emplace([this, serverType, password, user](QWidget* dialog) {
      if (dialog->objectName() == "frmLogin") {
        // An Access file has no server address.
        typeDatabaseLogin(dialog, serverType, serverType != 5 ? serverHost(*s_login) : std::string(), user,
                          password);
        return;
      }
      // Reads m_answer at the moment a dialog appears, so a test can set or exchange it after
      // open(). An answer that returns false may still look at the dialog; it is then closed in
      // the default way.
      if (m_answer && m_answer(dialog)) return;
      ModalWatcher::defaultAnswer(dialog);
    });
    // The login is answered within this call: the tests use the filled lists as soon as open()
    // returns, without waiting.
    wizard->show();
  }
  // 2 is the server type of MySQL in the login dialog; the ODBC test passes 5.
  void openMySql() { open(2, s_login->password); }

  // Finds a child widget by object name and type. ASSERT macros cannot be used in a function that
  // returns a value, so a wrong name is recorded as a nonfatal failure that carries the name.
  template <typename T>
  T* control(const char* name) const {
    T* widget = wizard->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QListWidget* databases() const { return control<QListWidget>("lvDatabases"); }
  QTreeWidget* tables() const { return control<QTreeWidget>("lvTables"); }
  QTreeWidget* structures() const { return control<QTreeWidget>("lvUDDS"); }
  QPushButton* next() const { return control<QPushButton>("btnNext"); }
  QPushButton* back() const { return control<QPushButton>("btnBack"); }
  // Fires a menu entry by its action name without opening the menu. The ASSERT leaves this
  // function and not the calling test.
  void trigger(const char* action) const {
    QAction* entry = wizard->findChild<QAction*>(action);
    ASSERT_NE(entry, nullptr) << action;
    entry->trigger();
  }

  // Returns null for a database that is not listed and records no failure, so a test can also
  // check for absence. The match is exact because the fixture names share a prefix.
  QListWidgetItem* databaseEntry(const std::string& name) const {
    const auto found = databases()->findItems(QString::fromStdString(name), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }
  void choose(const std::string& name) {
    QListWidgetItem* entry = databaseEntry(name);
    ASSERT_NE(entry, nullptr) << name;
    // Changing the current item is what makes the wizard build its generator and fill the lists;
    // setting the item that is already current emits no change.
    databases()->setCurrentItem(entry);
    // Confirms that the wizard took over the choice, so that later checks do not run against the
    // previous database.
    ASSERT_EQ(wizard->DatabaseName(), name);
  }

  // Every row of a list: caption, name, class, module, type, check state.
  static std::vector<std::string> rows(const QTreeWidget* list) {
    // Builds one string per row, so that a whole list can be compared at once. With the ID 3 the
    // view reads "3|order_view|Corder_view|order_view|V|x", where the final mark is "x" for a
    // ticked box and "-" for any other state.
    std::vector<std::string> result;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = list->topLevelItem(i);
      std::string line;
      for (int column = 0; column < 5; ++column) line += row->text(column).toStdString() + "|";
      line += row->checkState(0) == Qt::Checked ? "x" : "-";
      result.push_back(line);
    }
    return result;
  }
  // Searches by the Name column, which the naming menu leaves as it is, so a row is found under
  // its database name after its class and module were renamed. After a refill the tests call this
  // again instead of keeping the old item pointer.
  QTreeWidgetItem* row(const QTreeWidget* list, const std::string& name) const {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(1).toStdString() == name) return list->topLevelItem(i);
    }
    // The failure names the row that was looked for, and the null return only satisfies the
    // signature.
    ADD_FAILURE() << "no row " << name;
    return nullptr;
  }
  // Toggles a row's check box as the user does, with the space key.
  static void toggle(QTreeWidget* list, QTreeWidgetItem* item) {
    // The space key acts on the current item of the list, so focus and current item are set first.
    // As a side effect the row becomes the current one, as it would for a user. One call flips the
    // box, so the result depends on the state before.
    list->setFocus();
    list->setCurrentItem(item);
    QTest::keyClick(list->viewport(), Qt::Key_Space);
  }
  // Takes the ID from the row's first column and asks the generator's model, which shows whether a
  // tick reached the generator and not just the list. It needs a generator, so a database must
  // have been chosen successfully.
  bool generatorSelected(const QTreeWidgetItem* item) const {
    return wizard->CodeGen()->Model.IsSelected(item->text(0).toInt());
  }
  // The message boxes seen so far, by text.
  std::vector<QString> messages() const {
    // Collects the message dialogs alone. Failures reported as "ExceptionReport" are left out, and
    // tests that expect one look at the watcher's list directly.
    std::vector<QString> texts;
    for (const auto& seen : m_watcher->seen()) {
      if (seen.objectName == "MessageDialog") texts.push_back(seen.text);
    }
    return texts;
  }
  // Path of the document that the name check leaves behind when it passes, for example
  // "vntlProjects/shop.Xml" for a database "shop". After a failed check the tests expect no such
  // file.
  std::filesystem::path checkDocument(const std::string& database) const {
    return folder.path() / "vntlProjects" / (database + ".Xml");
  }
  void writeStructures(const std::vector<std::string>& names) {
    // Writes the index file UDS.dat with the names and one grid file per structure, each with a
    // single Integer member "x". Calling it again replaces the index, so the second list of names
    // counts. The wizard picks the files up when a database is chosen or the structure editor is
    // closed.
    const auto uds = folder.path() / "Data" / "UDS";
    std::filesystem::create_directories(uds);
    quillmar::schema::WriteTextLines(uds / "UDS.dat", names);
    for (const std::string& name : names) {
      quillmar::schema::Grid grid = quillmar::schema::MakeStructureGrid(1);
      grid.SetCell(1, 1, "x");
      grid.SetCell(2, 1, "Integer");
      grid.SetCell(3, 1, "4");
      quillmar::schema::SaveGridFile(uds / (name + ".dat"), grid);
    }
  }

  // Shared by the tests of the suite; null when no server is configured.
  static std::unique_ptr<ServerLogin> s_login;
  // Declared before the other members and thus destroyed after them, so the files outlast the
  // watcher and the started program.
  ProgramFolder folder;
  // Not owned: the program holds the wizard, and the pointer is valid only while m_startup keeps
  // the program running.
  ui::TfrmAppWiz* wizard = nullptr;
  // Answers a dialog other than the login; false leaves it to the default.
  std::function<bool(QWidget*)> m_answer;
  // Empty until a test opens the wizard. Its list of seen dialogs is what messages() reads, so
  // messages() may be called only after open() or emplace().
  std::optional<ModalWatcher> m_watcher;

 private:
  std::unique_ptr<quillmar::testing::TestStartup> m_startup;
};

std::unique_ptr<ServerLogin> AppWizTest::s_login;

// Does not call open(): the captions, menus and headers are in place before any login.
TEST_F(AppWizTest, WindowAndPages) {
  EXPECT_EQ(wizard->windowTitle(), "Dunmere");
  EXPECT_TRUE(wizard->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(wizard->windowFlags() & Qt::WindowMinimizeButtonHint);
  const auto* pages = control<QStackedWidget>("pcWizard");
  ASSERT_EQ(pages->count(), 4);
  std::vector<std::string> captions;
  std::vector<std::string> headings;
  for (int i = 0; i < 4; ++i) {
    captions.push_back(pages->widget(i)->windowTitle().toStdString());
    // Searches below the page, not below the wizard, because each page has a label of this name.
    headings.push_back(pages->widget(i)->findChild<QLabel*>("lblHeading")->text().toStdString());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Select Database", "Select Tables & Views",
                                                "Specify Service Parameters", "Submit"}));
  EXPECT_EQ(headings, (std::vector<std::string>{
                          "Select database", "Specify tables, views, and user defined data structures ",
                          "Sepcify web service parameters",
                          "You are couple of clicks away from creating your web application"}));
  // The doubled ampersand is Qt's escape for a literal one; the button shows "Classes & Modules".
  EXPECT_EQ(control<QToolButton>("btnNaming")->text(), "Classes && Modules");
  std::vector<std::string> naming;
  for (const QAction* action : control<QToolButton>("btnNaming")->menu()->actions()) {
    naming.push_back(action->text().toStdString());
  }
  EXPECT_EQ(naming, (std::vector<std::string>{"Capitalize and Remove _", "Uppercase All", "Lowercase All",
                                              "Capitalize First Letter", "Capitalize After _", "Remove _",
                                              "Remove String ...", "Replace String ...", "Reset Names"}));
  std::vector<std::string> select;
  for (const QAction* action : control<QToolButton>("btnSelect")->menu()->actions()) {
    // Separators are written as "-", so their place in the menu is checked along with the entries.
    select.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  EXPECT_EQ(select, (std::vector<std::string>{"All Tables, Views, and User Defined", "None", "-",
                                              "Deselect All User Defined "}));
  std::vector<std::string> headers;
  // The same five columns, in the same order, that rows() joins into a line.
  for (int i = 0; i < 5; ++i) headers.push_back(tables()->headerItem()->text(i).toStdString());
  EXPECT_EQ(headers, (std::vector<std::string>{"ID", "Name", "Class", "Module", "Type"}));
}

TEST_F(AppWizTest, CancelledLoginClosesTheWizard) {
  m_watcher.emplace();  // rejects the login
  wizard->show();
  // Runs the event loop for a moment, so that whatever the rejected login has queued is handled
  // before the visibility is checked.
  QTest::qWait(50);
  EXPECT_FALSE(wizard->isVisible());
  ASSERT_FALSE(m_watcher->seen().empty());
  EXPECT_EQ(m_watcher->seen().front().objectName, "frmLogin");
}

TEST_F(AppWizTest, ListsTheDatabasesWithObjectsAndMarksThoseNeedingAFix) {
  openMySql();
  EXPECT_EQ(wizard->currentPage(), 0);
  EXPECT_FALSE(next()->isEnabled());
  EXPECT_FALSE(back()->isEnabled());
  // Logging in and listing the databases must not raise a message, although one of them needs the
  // fix mark.
  EXPECT_TRUE(messages().empty());
  struct Expected {
    std::string name;
    int image;  // -1: not listed
  };
  // The mark depends on table and view names alone: the illegal-name database has a column with a
  // blank and still expects 0. The empty database is missing because no structure exists in this
  // test.
  const std::vector<Expected> expected = {
      {kMain, 1},  // "has blank" has no blank-free twin yet
      {kIllegal, 0}, {kBlankName, 0}, {kDollarName, 0}, {kMany, 0}, {kEmpty, -1},  // nothing in it
  };
  for (const Expected& e : expected) {
    QListWidgetItem* entry = databaseEntry(e.name);
    if (e.image < 0) {
      EXPECT_EQ(entry, nullptr) << e.name;
    } else {
      // A null entry has to end the test here, since the next line reads the entry's data.
      ASSERT_NE(entry, nullptr) << e.name;
      EXPECT_EQ(entry->data(kImageIndexRole).toInt(), e.image) << e.name;
    }
  }
}

TEST_F(AppWizTest, DatabaseEntriesShowTheirWholeNameAndTheFixMarkAsToolTip) {
  openMySql();
  // The tool tip as the user reads it: rich text rendered, plain text as it is.
  const auto shown = [](const QString& tip) {
    QTextDocument document;
    // Qt's tool tips use the same test to choose between rich and plain text. A raw name with
    // "<i>" in it would count as rich text and lose the tag when rendered, so the comparison with
    // the full name shows that the tip was escaped.
    if (Qt::mightBeRichText(tip)) {
      document.setHtml(tip);
    } else {
      document.setPlainText(tip);
    }
    return document.toPlainText().toStdString();
  };
  const std::string fixNote =
      "Some tables or views of this database have blanks in their names: they are not offered.";
  // Covers a tip with the fix note below the name, a tip with the name alone, and a name whose
  // markup must be shown as typed.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {kMain, kMain + "\n" + fixNote},
      {kIllegal, kIllegal},
      {kLongMarkup, kLongMarkup},
  };
  for (const auto& [name, tip] : expected) {
    QListWidgetItem* entry = databaseEntry(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(shown(entry->toolTip()), tip);
  }
}

TEST_F(AppWizTest, ChoosingADatabaseFillsTheLists) {
  openMySql();
  choose(kMain);
  EXPECT_TRUE(next()->isEnabled());
  EXPECT_TRUE(databases()->isEnabled());
  ASSERT_NE(wizard->CodeGen(), nullptr);
  // "has blank" is a system name: neither listed nor checked.
  const auto& model = wizard->CodeGen()->Model.Tables;
  // The IDs are taken from the model instead of being assumed, so the test checks that list and
  // generator agree on them and does not depend on how they are numbered.
  std::map<std::string, int> ids;
  for (const auto& object : model) ids[object.ObjName] = object.ObjID;
  const auto id = [&ids](const std::string& name) { return std::to_string(ids.at(name)); };
  // Before any renaming the module equals the object name and the class is the same with "C" in
  // front. Each object starts ticked.
  EXPECT_EQ(rows(tables()),
            (std::vector<std::string>{
                "" + id("Ab_cD_ef") + "|Ab_cD_ef|CAb_cD_ef|Ab_cD_ef|T|x",
                id("customer_ORDERS") + "|customer_ORDERS|Ccustomer_ORDERS|customer_ORDERS|T|x",
                id("order_view") + "|order_view|Corder_view|order_view|V|x",
            }));
  // No structure files were written in this test.
  EXPECT_TRUE(rows(structures()).empty());
  EXPECT_EQ(row(tables(), "customer_ORDERS")->data(0, kImageIndexRole).toInt(), 0);
  EXPECT_EQ(row(tables(), "order_view")->data(0, kImageIndexRole).toInt(), 1);
  // Two tables and one view, ticked by default.
  EXPECT_EQ(wizard->CountCheckedObjects(), 3);
}

TEST_F(AppWizTest, NextAndBackWalkThePages) {
  openMySql();
  choose(kMain);
  // Removes any earlier document, so that its existence further down proves that this click on
  // Next wrote it.
  std::filesystem::remove(checkDocument(kMain));
  // Leaving the first page runs the name check; the page changes only if the check passes.
  next()->click();
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(wizard->currentPage(), 1);
  EXPECT_TRUE(back()->isEnabled());
  EXPECT_TRUE(std::filesystem::exists(checkDocument(kMain)));  // the check's document stays
  next()->click();
  EXPECT_EQ(wizard->currentPage(), 2);
  EXPECT_TRUE(next()->isEnabled());
  next()->click();
  EXPECT_EQ(wizard->currentPage(), 3);
  // The last page has no successor, so Next is off there and comes back on with the first step
  // back.
  EXPECT_FALSE(next()->isEnabled());
  back()->click();
  EXPECT_EQ(wizard->currentPage(), 2);
  EXPECT_TRUE(next()->isEnabled());
  back()->click();
  back()->click();
  EXPECT_EQ(wizard->currentPage(), 0);
  EXPECT_FALSE(back()->isEnabled());
  EXPECT_TRUE(next()->isEnabled());
  // Walking back must keep the chosen database, not merely return to its page.
  ASSERT_NE(databases()->currentItem(), nullptr);
  EXPECT_EQ(databases()->currentItem()->text().toStdString(), kMain);
  // Back is disabled here, and click() on a disabled button has no effect.
  back()->click();  // nothing on page 0
  EXPECT_EQ(wizard->currentPage(), 0);
}

TEST_F(AppWizTest, DoubleClickOnADatabaseDoesWhatNextDoes) {
  openMySql();
  choose(kMain);
  QListWidgetItem* entry = databaseEntry(kMain);
  // The rectangle is in viewport coordinates, which is why the mouse events below go to the
  // viewport and not to the list itself.
  const QRect place = databases()->visualItemRect(entry);
  ASSERT_TRUE(place.isValid());
  // A real double click begins with a single click, so both are sent. The entry is already the
  // current one, and the single click does not switch databases.
  QTest::mouseClick(databases()->viewport(), Qt::LeftButton, {}, place.center());
  QTest::mouseDClick(databases()->viewport(), Qt::LeftButton, {}, place.center());
  EXPECT_EQ(wizard->currentPage(), 1);
  EXPECT_TRUE(back()->isEnabled());
}

TEST_F(AppWizTest, FailingGeneratorLeavesNoGeneratorAndTheOldRows) {
  openMySql();
  choose(kMain);
  // Kept for comparison: after the failure the list must still show these rows of the previous
  // database.
  const auto before = rows(tables());
  // Without the SQL type map no generator can be made.
  std::filesystem::remove(folder.path() / "Data" / "Yvor_SQLTypes.txt");
  // Switching to another database makes the wizard build a new generator, which now fails for want
  // of the removed file.
  databases()->setCurrentItem(databaseEntry(kDollarName));
  EXPECT_EQ(wizard->CodeGen(), nullptr);
  ASSERT_FALSE(m_watcher->seen().empty());
  // This kind of failure arrives as an exception report, which messages() would not return.
  EXPECT_EQ(m_watcher->seen().back().objectName, "ExceptionReport");
  EXPECT_EQ(rows(tables()), before);
  EXPECT_TRUE(databases()->isEnabled());
  // No command reaches the released generator.
  trigger("UppercaseAll1");
  trigger("AllTablesandViews1");
  // The old rows are still there and can be clicked, so the commands that work on a row are tried
  // as well; each has to cope without a generator.
  tables()->setCurrentItem(tables()->topLevelItem(0));
  trigger("ReadOnly1");
  toggle(tables(), tables()->topLevelItem(0));
  next()->click();
  // Without a generator no name check can run, so Next must not leave the page.
  EXPECT_EQ(wizard->currentPage(), 0);
}

// A columns read that fails while the generator is made (here the server
// refuses the columns query) is reported with the object, the database and
// the server's text, on one line and as plain text (the database name holds
// markup); the wizard then holds no generator and keeps the rows of the
// previous database, as for any failed generator.
TEST_F(AppWizTest, FailedColumnsReadLeavesNoGeneratorAndNamesTheObject) {
  // The answer records how the box would render its text and returns false, so the default answer
  // closes it.
  std::optional<Qt::TextFormat> format;
  m_answer = [&format](QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) format = box->textFormat();
    return false;
  };
  openMySql();
  choose(kMain);
  const auto before = rows(tables());
  ASSERT_FALSE(before.empty());
  // Each object's columns are read on their own, and the server refuses the
  // query.
  const auto scripts = folder.path() / "Metadata" / "MySQL";
  // Both script changes happen after the first database was loaded, so that one succeeds and
  // leaves rows to compare with.
  std::filesystem::remove(scripts / "DatabaseColumns.sql");
  std::ofstream(scripts / "Columns.sql", std::ios::binary | std::ios::trunc)
      << "select COLUMN_NAME from quillmar_no_such_columns where '{{__TABLE_NAME__}}' <> ''\r\n";
  // This database holds a single table, "t1", so the object named in the report is known.
  databases()->setCurrentItem(databaseEntry(kLongMarkup));
  EXPECT_EQ(wizard->CodeGen(), nullptr);
  ASSERT_FALSE(m_watcher->seen().empty());
  const auto& report = m_watcher->seen().back();
  EXPECT_EQ(report.objectName, "ExceptionReport");
  EXPECT_EQ(report.icon, QMessageBox::Critical);
  const std::string text = report.text.toStdString();
  // A search with rfind from position 0 can match only at the start, so this tests for a prefix.
  // What follows the prefix is the server's own wording and is checked loosely below.
  EXPECT_EQ(
      text.rfind("The columns of \"t1\" in the database \"" + kLongMarkup + "\" could not be read: ", 0), 0u)
      << text;
  // The name of the missing table can come only from the server's reply, which shows that the
  // reply was passed on.
  EXPECT_NE(text.find("quillmar_no_such_columns"), std::string::npos) << text;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(rows(tables()), before);
  EXPECT_TRUE(databases()->isEnabled());
  next()->click();
  EXPECT_EQ(wizard->currentPage(), 0);
}

TEST_F(AppWizTest, CheckBoxesDecideNextAndReachTheGenerator) {
  // The structure files must exist before the database is chosen, or the structure list would stay
  // empty.
  writeStructures({"Point"});
  openMySql();
  choose(kMain);
  ASSERT_EQ(tables()->topLevelItemCount(), 3);
  ASSERT_EQ(structures()->topLevelItemCount(), 1);
  // The structure's box off first: its list has no handler, Next stays.
  toggle(structures(), structures()->topLevelItem(0));
  EXPECT_EQ(structures()->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_TRUE(next()->isEnabled());
  for (int i = 0; i < 3; ++i) {
    QTreeWidgetItem* item = tables()->topLevelItem(i);
    toggle(tables(), item);
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(generatorSelected(item));
    // Next stays on while a table is ticked: with three rows it is on after the first and second
    // toggle and goes off with the third.
    EXPECT_EQ(next()->isEnabled(), i < 2) << i;
  }
  trigger("AllTablesandViews1");
  // Three rows of the table list plus the one structure.
  EXPECT_EQ(wizard->CountCheckedObjects(), 4);
  EXPECT_FALSE(next()->isEnabled());  // the menu leaves Next alone
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(generatorSelected(tables()->topLevelItem(i)));
  EXPECT_TRUE(generatorSelected(structures()->topLevelItem(0)));
  // This unticks one of three rows. Two remain, and since a click on a box makes the wizard work
  // out Next again, the button comes back.
  toggle(tables(), tables()->topLevelItem(1));
  EXPECT_TRUE(next()->isEnabled());
  // Clears the structures alone; the ticks in the table list stay as they are.
  trigger("mnuNoUDS");
  EXPECT_EQ(structures()->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(generatorSelected(structures()->topLevelItem(0)));
  EXPECT_EQ(tables()->topLevelItem(0)->checkState(0), Qt::Checked);
  trigger("None1");
  EXPECT_EQ(wizard->CountCheckedObjects(), 0);
  // Next keeps the state from the last click on a box, as the menu does not touch it even when it
  // clears the ticks.
  EXPECT_TRUE(next()->isEnabled());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(generatorSelected(tables()->topLevelItem(i)));
}

TEST_F(AppWizTest, ReadOnlyOnlyForTables) {
  openMySql();
  choose(kMain);
  auto* readOnly = control<QToolButton>("btnReadOnly");
  // After the lists are filled no row is current, so there is nothing to make read-only.
  EXPECT_FALSE(readOnly->isEnabled());
  QTreeWidgetItem* view = row(tables(), "order_view");
  QTreeWidgetItem* table = row(tables(), "customer_ORDERS");
  // The button follows the current row in both directions: on for the table, off for the view, on
  // again for the table.
  tables()->setCurrentItem(table);
  EXPECT_TRUE(readOnly->isEnabled());
  tables()->setCurrentItem(view);
  EXPECT_FALSE(readOnly->isEnabled());
  tables()->setCurrentItem(table);
  // Looks the entry up again at each call, so every check sees the model's present state. It
  // throws because a lambda that returns a reference has nothing to return when the entry is
  // absent.
  const auto modelEntry = [this, table]() -> const quillmar::schema::TableView_record& {
    for (const auto& object : wizard->CodeGen()->Model.Tables) {
      if (object.ObjID == table->text(0).toInt()) return object;
    }
    throw std::runtime_error("no model entry");
  };
  trigger("ReadOnly1");
  // The image is checked together with the model flag, so that the list and the generator cannot
  // drift apart unnoticed.
  EXPECT_EQ(table->data(0, kImageIndexRole).toInt(), 1);
  EXPECT_TRUE(modelEntry().ReadOnly);
  EXPECT_EQ(table->checkState(0), Qt::Checked);  // the image change is no check-box click
  EXPECT_TRUE(modelEntry().Selected);
  trigger("ReadWrite1");
  EXPECT_EQ(table->data(0, kImageIndexRole).toInt(), 0);
  EXPECT_FALSE(modelEntry().ReadOnly);
}

TEST_F(AppWizTest, NamingMenuRenamesAndRefills) {
  openMySql();
  choose(kMain);
  // Class and module of customer_ORDERS after each entry, starting from the
  // reset names each time.
  struct Case {
    // Action name of the menu entry, followed by the expected class and module joined with a
    // slash.
    const char* entry;
    std::string classAndModule;
  };
  // The operations work on the module name and leave the leading "C" of the class alone.
  // "CapitalizeandRemove1" also lowers the remaining letters, turning ORDERS into Orders.
  // "CapitalizeAfter1" changes nothing here, because the letter after the underscore is already a
  // capital.
  const std::vector<Case> cases = {
      {"CapitalizeandRemove1", "CCustomerOrders/CustomerOrders"},
      {"UppercaseAll1", "CCUSTOMER_ORDERS/CUSTOMER_ORDERS"},
      {"LowercaseAll1", "Ccustomer_orders/customer_orders"},
      {"CapitalizeFirstLetter1", "CCustomer_ORDERS/Customer_ORDERS"},
      {"CapitalizeAfter1", "Ccustomer_ORDERS/customer_ORDERS"},
      {"Remove1", "CcustomerORDERS/customerORDERS"},
      {"ResetNames1", "Ccustomer_ORDERS/customer_ORDERS"},
  };
  const auto names = [this]() {
    const QTreeWidgetItem* item = row(tables(), "customer_ORDERS");
    return item->text(2).toStdString() + "/" + item->text(3).toStdString();
  };
  for (const Case& c : cases) {
    // The entries work on the current names and so build on each other; the reset makes each case
    // independent of the one before.
    trigger("ResetNames1");
    trigger(c.entry);
    EXPECT_EQ(names(), c.classAndModule) << c.entry;
    // The generator holds what the list shows.
    for (const auto& object : wizard->CodeGen()->Model.Tables) {
      if (object.ObjName == "customer_ORDERS") {
        EXPECT_EQ(object.ObjClassName + "/" + object.ObjModuleName, c.classAndModule) << c.entry;
      }
    }
  }

  // Remove String: the answer is removed; an empty answer or Cancel does nothing.
  trigger("ResetNames1");
  // The answer below captures these two by reference, so the test can change text and button
  // between triggers without setting a new answer.
  QString answerText;
  bool answerAccept = true;
  m_answer = [&](QWidget* dialog) {
    auto* input = qobject_cast<QInputDialog*>(dialog);
    if (input == nullptr) return false;
    EXPECT_EQ(input->windowTitle(), "Remove String");
    EXPECT_EQ(input->labelText(), "Remove String");
    // The dialog must start empty each time, even after an earlier answer was accepted.
    EXPECT_EQ(input->textValue(), "");
    input->setTextValue(answerText);
    answerAccept ? input->accept() : input->reject();
    return true;
  };
  answerText = "";
  trigger("RemoveString1");
  EXPECT_EQ(names(), "Ccustomer_ORDERS/customer_ORDERS");
  // Cancel is tried with a text that would match, so unchanged names prove that the button was
  // respected and not that nothing was found.
  answerText = "ORD";
  answerAccept = false;
  trigger("RemoveString1");
  EXPECT_EQ(names(), "Ccustomer_ORDERS/customer_ORDERS");
  answerAccept = true;
  trigger("RemoveString1");
  // Taking "ORD" out of customer_ORDERS leaves customer_ERS; the class follows with its "C" in
  // front.
  EXPECT_EQ(names(), "Ccustomer_ERS/customer_ERS");

  // Replace String through the replace dialog; Cancel does nothing.
  trigger("ResetNames1");
  bool replaceOk = true;
  m_answer = [&](QWidget* dialog) {
    if (dialog->objectName() != "frmReplace") return false;
    EXPECT_EQ(dialog->windowTitle(), "Replace");
    dialog->findChild<QLineEdit*>("edtFind")->setText("customer");
    dialog->findChild<QLineEdit*>("edtReplace")->setText("client");
    // The texts are typed before either button, so the cancelled run also holds a replacement that
    // would have changed the names.
    dialog->findChild<QPushButton*>(replaceOk ? "btnOK" : "btnCancel")->click();
    return true;
  };
  replaceOk = false;
  trigger("ReplaceString1");
  EXPECT_EQ(names(), "Ccustomer_ORDERS/customer_ORDERS");
  replaceOk = true;
  trigger("ReplaceString1");
  EXPECT_EQ(names(), "Cclient_ORDERS/client_ORDERS");
  // The dialog keeps both texts.
  EXPECT_EQ(quillmar::testing::program().replace()->FindText(), "customer");
  EXPECT_EQ(quillmar::testing::program().replace()->ReplaceText(), "client");
  // The view's names follow the same operations; the check boxes keep the
  // generator's state.
  EXPECT_EQ(row(tables(), "order_view")->text(3).toStdString(), "order_view");
  // Renaming refills the list; three ticks show that the refill kept the selection.
  EXPECT_EQ(wizard->CountCheckedObjects(), 3);
}

TEST_F(AppWizTest, ReplaceDialogEnablesOkForAFindText) {
  // Takes the dialog from the program and works its fields without showing it.
  ui::TfrmReplace* replace = quillmar::testing::program().replace();
  auto* ok = replace->findChild<QPushButton*>("btnOK");
  auto* find = replace->findChild<QLineEdit*>("edtFind");
  EXPECT_TRUE(ok->isEnabled());  // before the first change
  find->setText("x");
  EXPECT_TRUE(ok->isEnabled());
  // OK follows the find text from the first change on: off when it becomes empty, on again with
  // the next letter.
  find->setText("");
  EXPECT_FALSE(ok->isEnabled());
  find->setText("y");
  EXPECT_TRUE(ok->isEnabled());
}

TEST_F(AppWizTest, IllegalNamesKeepTheWizardOnThePage) {
  openMySql();
  choose(kIllegal);
  // Passes the expected text through the same conversion that a message dialog applies, so that
  // both sides have the same form.
  const QString message = ui::messageDialogText(quillmar::codegen::kIllegalNameMessage);
  // Each object alone: its name (or a column's) holds one illegal character.
  std::vector<std::string> failing = illegalTableNames();
  failing.push_back("blank_col");   // a column "a b"
  failing.push_back("dollar_col");  // a column "price$"
  // 19 tables with an illegal character in their name and two with an illegal column make 21. The
  // list has one more row, the clean table.
  ASSERT_EQ(failing.size(), 21u);
  ASSERT_EQ(tables()->topLevelItemCount(), 22);
  for (const std::string& name : failing) {
    // Clears the ticks and sets one, so that a failure can be blamed on that object alone. The
    // toggle is also what switches Next on again.
    trigger("None1");
    toggle(tables(), row(tables(), name));
    ASSERT_TRUE(next()->isEnabled()) << name;
    // The watcher keeps the earlier messages of the loop, so the test counts the increase, which
    // must be exactly one per attempt.
    const std::size_t before = messages().size();
    next()->click();
    ASSERT_EQ(messages().size(), before + 1) << name;
    EXPECT_EQ(messages().back(), message) << name;
    EXPECT_EQ(m_watcher->seen().back().icon, QMessageBox::Critical);
    EXPECT_EQ(wizard->currentPage(), 0) << name;
    // A failed check must leave no document behind, or the final part of this test could not tell
    // that the clean table wrote one.
    EXPECT_FALSE(std::filesystem::exists(checkDocument(kIllegal))) << name;
    EXPECT_EQ(wizard->IllegalNameCount(), 1) << name;
  }
  // Two at once count twice; the clean table alone passes.
  trigger("None1");
  // One illegal table name and one illegal column name, so both kinds add to the same count.
  toggle(tables(), row(tables(), "t.x"));
  toggle(tables(), row(tables(), "dollar_col"));
  next()->click();
  EXPECT_EQ(wizard->IllegalNameCount(), 2);
  trigger("None1");
  toggle(tables(), row(tables(), "ok_table"));
  // Taken after the failed attempts, so an equal count means that the clean table raised no
  // message.
  const std::size_t before = messages().size();
  next()->click();
  EXPECT_EQ(messages().size(), before);
  EXPECT_EQ(wizard->currentPage(), 1);
  EXPECT_TRUE(std::filesystem::exists(checkDocument(kIllegal)));
}

TEST_F(AppWizTest, DatabaseNameWithABlankFailsAndWithADollarPasses) {
  openMySql();
  choose(kBlankName);
  // The table in this database is legal, so the message has to come from the blank in the database
  // name.
  next()->click();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(wizard->currentPage(), 0);
  EXPECT_FALSE(std::filesystem::exists(checkDocument(kBlankName)));
  choose(kDollarName);
  next()->click();
  // Still the one message from the database before.
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(wizard->currentPage(), 1);
  EXPECT_TRUE(std::filesystem::exists(checkDocument(kDollarName)));
}

TEST_F(AppWizTest, OnlyStructuresAndTheStructureEditor) {
  // Written before the login, because the structure decides which databases are listed.
  writeStructures({"Point"});
  openMySql();
  // With a structure every database is listed, the empty one too.
  choose(kEmpty);
  EXPECT_TRUE(rows(tables()).empty());
  ASSERT_EQ(structures()->topLevelItemCount(), 1);
  EXPECT_EQ(structures()->topLevelItem(0)->text(1), "Point");
  EXPECT_EQ(structures()->topLevelItem(0)->text(4), "U");
  // The table list is empty here, so the ticked structure alone is enough to switch Next on.
  EXPECT_TRUE(next()->isEnabled());
  // The group shows while "Advanced" is checked (on its own page).
  EXPECT_TRUE(control<QGroupBox>("grpUDDS")->isHidden());
  control<QCheckBox>("chkAdvanced")->click();
  EXPECT_FALSE(control<QGroupBox>("grpUDDS")->isHidden());
  control<QCheckBox>("chkAdvanced")->click();
  EXPECT_TRUE(control<QGroupBox>("grpUDDS")->isHidden());

  // Another database: the editor's changes show in the structure list only.
  choose(kMain);
  // Unticks one table first, so the comparison below would notice a refill that falls back to the
  // default ticks.
  toggle(tables(), row(tables(), "Ab_cD_ef"));
  const auto tablesBefore = rows(tables());
  writeStructures({"Point", "Line"});  // what the editor would save
  // The watcher closes the editor at once; the files written just before stand for its work, and
  // the wizard reads them after the editor has closed.
  control<QPushButton>("btnEditUDDS")->click();
  ASSERT_FALSE(m_watcher->seen().empty());
  EXPECT_EQ(m_watcher->seen().back().objectName, "frmUserDefData");
  EXPECT_EQ(rows(tables()), tablesBefore);
  ASSERT_EQ(structures()->topLevelItemCount(), 2);
  EXPECT_EQ(structures()->topLevelItem(1)->text(1), "Line");
  EXPECT_EQ(structures()->topLevelItem(1)->checkState(0),
            Qt::Unchecked);  // added structures start unselected
}

TEST_F(AppWizTest, TicksSurviveEveryRefillAndReachTheDocument) {
  writeStructures({"Point", "Line"});
  openMySql();
  choose(kMain);
  // Naming entries that ask first get an answer that changes no name.
  m_answer = [](QWidget* dialog) {
    if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
      // No name in this test contains "zz", so removing or replacing it runs the whole refill
      // without altering a name.
      input->setTextValue("zz");
      input->accept();
      return true;
    }
    if (dialog->objectName() == "frmReplace") {
      dialog->findChild<QLineEdit*>("edtFind")->setText("zz");
      dialog->findChild<QLineEdit*>("edtReplace")->setText("yy");
      dialog->findChild<QPushButton*>("btnOK")->click();
      return true;
    }
    return false;  // the structure editor: closed as it is
  };
  // One row in each list is unticked, so a refill that ticked or cleared everything would show up
  // in either list.
  toggle(structures(), row(structures(), "Point"));
  toggle(tables(), row(tables(), "Ab_cD_ef"));
  // Reads the boxes by object name, as the refills may replace the rows.
  const auto states = [this] {
    std::string text;
    for (const char* name : {"Point", "Line"}) {
      text += std::string(name) + (row(structures(), name)->checkState(0) == Qt::Checked ? "=x " : "=- ");
    }
    for (const char* name : {"Ab_cD_ef", "customer_ORDERS", "order_view"}) {
      text += std::string(name) + (row(tables(), name)->checkState(0) == Qt::Checked ? "=x " : "=- ");
    }
    return text;
  };
  const std::string expected = "Point=- Line=x Ab_cD_ef=- customer_ORDERS=x order_view=x ";
  ASSERT_EQ(states(), expected);
  // The ways to refill a list: nine naming entries and the structure editor. They run one after
  // another without a reset in between, so the ticks must survive the whole chain.
  const std::vector<std::function<void()>> refills = {
      [this] { trigger("CapitalizeandRemove1"); }, [this] { trigger("UppercaseAll1"); },
      [this] { trigger("LowercaseAll1"); },        [this] { trigger("CapitalizeFirstLetter1"); },
      [this] { trigger("CapitalizeAfter1"); },     [this] { trigger("Remove1"); },
      [this] { trigger("RemoveString1"); },        [this] { trigger("ReplaceString1"); },
      [this] { trigger("ResetNames1"); },          [this] { control<QPushButton>("btnEditUDDS")->click(); },
  };
  for (std::size_t i = 0; i < refills.size(); ++i) {
    // A failing check names the index, which leads back to the entry in the list above.
    refills[i]();
    EXPECT_EQ(states(), expected) << "refill " << i;
  }
  // The document of the name check holds what the boxes show.
  next()->click();
  ASSERT_EQ(wizard->currentPage(), 1);
  std::ifstream file(checkDocument(kMain));
  const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Searches for the attribute with its quotes, so that a class or module name holding the same
  // letters does not count. Unticked objects must be absent from the document.
  EXPECT_EQ(document.find("ObjName=\"Point\""), std::string::npos);
  EXPECT_EQ(document.find("ObjName=\"Ab_cD_ef\""), std::string::npos);
  EXPECT_NE(document.find("ObjName=\"Line\""), std::string::npos);
  EXPECT_NE(document.find("ObjName=\"customer_ORDERS\""), std::string::npos);
}

// Structures join every database's name check: when one fails it, the
// message names the structure and its file, so that it can be mended.
TEST_F(AppWizTest, IllegalStructureNamesAreNamedWithTheirFiles) {
  // Written by hand instead of with writeStructures(), since the member names differ from
  // structure to structure.
  const auto uds = folder.path() / "Data" / "UDS";
  std::filesystem::create_directories(uds);
  quillmar::schema::WriteTextLines(uds / "UDS.dat", {"Bad:Name", "Good", "Fine"});
  const auto save = [&uds](const std::string& name, const std::string& member) {
    quillmar::schema::Grid grid = quillmar::schema::MakeStructureGrid(1);
    grid.SetCell(1, 1, member);
    grid.SetCell(2, 1, "Integer");
    grid.SetCell(3, 1, "4");
    quillmar::schema::SaveGridFile(uds / (name + ".dat"), grid);
  };
  // One structure with an illegal name, one with an illegal member and one clean. The last must
  // not be mentioned in the message.
  save("Bad:Name", "x");
  save("Good", "x;y");
  save("Fine", "z");
  openMySql();
  // The names in this database pass the check, so what fails can come only from the structures.
  choose(kDollarName);
  next()->click();
  EXPECT_EQ(wizard->currentPage(), 0);
  const auto texts = messages();
  // Both illegal names are reported in a single message, not in one message each.
  ASSERT_EQ(texts.size(), 1u);
  // The whole text is compared, including the carriage returns that separate its parts, after the
  // conversion for message dialogs.
  EXPECT_EQ(
      texts.front().toStdString(),
      ui::messageDialogText(std::string(quillmar::codegen::kIllegalNameMessage) +
                            "\r\rThe user-defined structures join the check of every database; these names "
                            "hold illegal characters:\r - the name of the structure \"Bad:Name\" (file " +
                            (uds / "Bad:Name.dat").string() +
                            ")\r - the member \"x;y\" of the structure \"Good\" (file " +
                            (uds / "Good.dat").string() + ")")
          .toStdString());
  // Without the structures selected the check passes.
  trigger("mnuNoUDS");
  next()->click();
  EXPECT_EQ(wizard->currentPage(), 1);
  // The count is unchanged, so the second attempt raised no message.
  EXPECT_EQ(messages().size(), 1u);
}

// A structure whose only member was deleted in the editor (one emptied
// member row) is a structure without members: every database opens.
TEST_F(AppWizTest, EmptiedStructureBlocksNoDatabase) {
  const auto uds = folder.path() / "Data" / "UDS";
  std::filesystem::create_directories(uds);
  // The index names the structure, but its grid keeps the one row without any cell filled in.
  quillmar::schema::WriteTextLines(uds / "UDS.dat", {"Emptied"});
  quillmar::schema::SaveGridFile(uds / "Emptied.dat", quillmar::schema::MakeStructureGrid(1));
  openMySql();
  choose(kDollarName);
  // A generator exists, so reading the structure without members did not fail.
  ASSERT_NE(wizard->CodeGen(), nullptr);
  EXPECT_TRUE(messages().empty());
  ASSERT_EQ(structures()->topLevelItemCount(), 1);
  EXPECT_EQ(structures()->topLevelItem(0)->text(1), "Emptied");
  // The structure is still ticked by default here, so the name check also has to accept it without
  // members.
  next()->click();
  EXPECT_EQ(wizard->currentPage(), 1);
}

TEST_F(AppWizTest, ThousandTablesFillTheList) {
  openMySql();
  choose(kMany);
  ASSERT_EQ(tables()->topLevelItemCount(), kManyTables);
  EXPECT_EQ(wizard->CountCheckedObjects(), kManyTables);
  // First and last row together with the row count show that the list is complete and in order.
  EXPECT_EQ(tables()->topLevelItem(0)->text(1), "t10000");
  EXPECT_EQ(tables()->topLevelItem(kManyTables - 1)->text(1), "t10999");
  trigger("None1");
  EXPECT_EQ(wizard->CountCheckedObjects(), 0);
  trigger("UppercaseAll1");
  // Column 3 is the module. The renaming reaches the last row even though no row is ticked.
  EXPECT_EQ(tables()->topLevelItem(kManyTables - 1)->text(3), "T10999");
}

TEST_F(AppWizTest, WrongPasswordIsReportedOnce) {
  // The login name is right and the password wrong, so the server refuses the login and no
  // database gets listed.
  open(2, "not-the-password");
  EXPECT_EQ(databases()->count(), 0);
  EXPECT_FALSE(next()->isEnabled());
  const auto texts = messages();
  // One message and no more: the refusal is not reported a second time, and the default answer
  // does not start another login.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts.front().contains("Access denied")) << texts.front().toStdString();
  EXPECT_EQ(m_watcher->seen().back().icon, QMessageBox::Critical);
}

// A failed login leaves no dead end: the message says why and offers the
// login again (Retry) or to close the wizard (Cancel).
TEST_F(AppWizTest, FailedLoginOffersTheLoginAgainOrCancel) {
  // Runs both answers in one test. The wizard is hidden at the end of each pass, so that the next
  // show() begins with a login again.
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retry" : "cancel");
    int logins = 0;
    // Uses its own watcher instead of open(), because the second login needs another password than
    // the first.
    m_watcher.emplace([this, retry, &logins](QWidget* dialog) {
      if (dialog->objectName() == "frmLogin") {
        // The first login with a wrong password, the second with the right one.
        ++logins;
        typeDatabaseLogin(dialog, 2, serverHost(*s_login), s_login->user,
                          logins == 1 ? std::string("not-the-password") : s_login->password);
        return;
      }
      auto* box = qobject_cast<QMessageBox*>(dialog);
      // The message is recognised by its Retry button; any other dialog gets the default answer.
      if (box != nullptr && box->button(QMessageBox::Retry) != nullptr) {
        box->button(retry ? QMessageBox::Retry : QMessageBox::Cancel)->click();
        return;
      }
      ModalWatcher::defaultAnswer(dialog);
    });
    wizard->show();
    QTest::qWait(50);
    std::vector<QString> seen;
    for (const auto& dialog : m_watcher->seen()) {
      // The watcher reports the wizard's own window too; it is filtered out to leave just the
      // order of the dialogs.
      if (dialog.objectName != "frmAppWiz") seen.push_back(dialog.objectName);
    }
    const auto texts = messages();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts.front().startsWith("The databases could not be listed:\n"))
        << texts.front().toStdString();
    EXPECT_TRUE(texts.front().contains("Access denied")) << texts.front().toStdString();
    EXPECT_TRUE(texts.front().endsWith("\n\nRetry shows the database login again; Cancel closes the wizard."))
        << texts.front().toStdString();
    if (retry) {
      // The second login succeeds, so no further message follows, and the list is then filled and
      // usable.
      EXPECT_EQ(seen, (std::vector<QString>{"frmLogin", "MessageDialog", "frmLogin"}));
      EXPECT_TRUE(wizard->isVisible());
      EXPECT_NE(databaseEntry(kMain), nullptr);
      choose(kMain);
      EXPECT_TRUE(next()->isEnabled());
    } else {
      // Cancel must not bring up the login again, and the wizard closes.
      EXPECT_EQ(seen, (std::vector<QString>{"frmLogin", "MessageDialog"}));
      EXPECT_FALSE(wizard->isVisible());
    }
    wizard->hide();
  }
}

TEST_F(AppWizTest, RefusedLoginNameShowsAsPlainText) {
  // The server's reply quotes the login name; markup in it stays text.
  std::optional<Qt::TextFormat> format;
  // Records the text format of the box and leaves the closing to the default answer.
  m_answer = [&format](QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) format = box->textFormat();
    return false;
  };
  open(2, "x", "<b>nobody</b>");
  EXPECT_EQ(databases()->count(), 0);
  const auto texts = messages();
  ASSERT_EQ(texts.size(), 1u);
  // The tags have to be found literally in the text; together with the plain format below this
  // means they are displayed as typed.
  EXPECT_TRUE(texts.front().contains("'<b>nobody</b>'")) << texts.front().toStdString();
  EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(AppWizTest, OdbcDataSourceOfTheSampleDatabase) {
  // Supplies the data source's name. The wizard is opened with server type 5 and an empty
  // password, for which open() also leaves the server address empty.
  const auto odbc = quillmar::testing::serverLogin(TestServer::OdbcSqlite);
  ASSERT_TRUE(odbc.has_value());
  open(5, "");
  // The list has a single entry, the data source itself, instead of the databases of a server.
  ASSERT_EQ(databases()->count(), 1);
  EXPECT_EQ(databases()->item(0)->text().toStdString(), odbc->dbString);
  EXPECT_EQ(databases()->item(0)->data(kImageIndexRole).toInt(), 0);
  choose(odbc->dbString);
  std::vector<std::string> names;
  for (int i = 0; i < tables()->topLevelItemCount(); ++i) {
    names.push_back(tables()->topLevelItem(i)->text(1).toStdString() + "|" +
                    tables()->topLevelItem(i)->text(4).toStdString());
  }
  // Sorted because this test is about which objects are listed, not in what order.
  std::sort(names.begin(), names.end());
  // "Order Details" and "Sales Report" hold blanks: system names, not
  // listed. The data-source path lists every object as a table.
  EXPECT_EQ(names, (std::vector<std::string>{"CustomerCities|T", "Customers|T", "Employees|T", "Orders|T",
                                             "Products|T"}));
}

}  // namespace
