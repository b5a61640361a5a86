// The Silverlight tool window and its layout frames on the offscreen
// platform: a program folder of the test's own with the shipped templates
// in "Data/Silver/", metadata documents in "vntlProjects/", the tables
// configured through the real dialogs, and the files the window writes read
// back.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "read_only_folder.h"
#include "silver/layout_dm.h"
#include "silver/silver_code_gen.h"
#include "silver/silver_text.h"
#include "silver_dialogs_fixture.h"
#include "ui/frm_brenvale.h"
#include "ui/frm_code_params.h"
#include "ui/frm_relations.h"
#include "ui/frm_table_params.h"
#include "ui/layout_frames.h"
#include "ui/app_context.h"
#include "ui/stylers/code_styler.h"

namespace {

using namespace quillmar::testing;
namespace ui = quillmar::ui;
namespace silver = quillmar::silver;
namespace fs = std::filesystem;

// How one table is configured in the table-parameter dialog.
struct TableChoice {
  // A choice written with two values keeps the defaults below: {"Orders", {0, 2}} picks fields 0
  // and 2 with the filter on and the full set of navigation buttons.
  std::string table;
  std::vector<int> rows;  // field rows to choose
  bool showFilter = true;
  bool allNavigation = true;
};

// Holds the program folder, the layout data and the window under test. No window exists until
// open() or openShop() runs, and the helpers that look up controls dereference it, so a test has
// to call one of those first or build the window itself.
class BrenvaleTest : public ::testing::Test {
 protected:
  // Works on a copy of the templates, so a test can delete one without touching the source tree.
  // The recursive copy creates "Silver" itself but not its parent, so the folder must already
  // contain "Data".
  void SetUp() override {
    fs::copy(fs::path(QUILLMAR_SOURCE_DATA_DIR) / "Data" / "Silver", folder.path() / "Data" / "Silver",
             fs::copy_options::recursive);
    // The code options as the program applies them at start-up.
    layout.SetNamespace(ui::TfrmCodeParams::kDefaultNamespace);
    layout.SetServiceName(ui::TfrmCodeParams::kDefaultServiceName);
  }

  // The window works on the fixture's layout object, which is why tests can check its effects
  // through pageOf(layout, ...). Replacing an existing window this way builds the new one before
  // the old one is destroyed; call window.reset() first where the two must not overlap.
  ui::TfrmBrenvale& open() {
    window = std::make_unique<ui::TfrmBrenvale>(folder.path(), layout);
    window->show();
    settle();
    return *window;
  }
  // The document is written before the window is shown, because showing is when the project list
  // is read.
  ui::TfrmBrenvale& openShop() {
    folder.document("Shop", "ShopDb", shopObjects());
    return open();
  }

  QTabWidget& pages() const { return *control<QTabWidget>(*window, "PageControl"); }
  // Looks the page up by object name rather than by position. indexOf gives -1 for a widget that
  // is not a page, and isTabVisible(-1) is false, so a page that was removed would count as not
  // shown.
  bool tabShown(const char* name) const {
    return pages().isTabVisible(pages().indexOf(control<QWidget>(*window, name)));
  }
  bool codeTabsShown() const { return tabShown("TabXAML") && tabShown("TabCSharp"); }
  bool relationsEnabled() const { return control<QToolButton>(*window, "btnRel")->isEnabled(); }
  // Asked afresh at each use, because after a layout switch the window shows a different frame.
  ui::TLayoutFrame& frame() const {
    EXPECT_NE(window->Frame(), nullptr);
    return *window->Frame();
  }
  void clickLayout(const char* button) {
    control<QToolButton>(*window, button)->click();
    settle();
  }

  // Clicks the link and answers the table-parameter dialog with choice
  // (OK), or with Cancel when there is no choice.
  void configure(const char* link, const std::optional<TableChoice>& choice) {
    // The watcher has to exist before the link is activated, since the dialog runs its own event
    // loop inside that call and control comes back here after it closes. Other modals, such as the
    // error message of a failed generation, get the default answer.
    ModalWatcher watcher([&choice](QWidget* modal) {
      auto* dialog = dynamic_cast<ui::TfrmTableParams*>(modal);
      if (dialog == nullptr || !choice) {
        ModalWatcher::defaultAnswer(modal);
        return;
      }
      // The table comes first because the row numbers refer to the fields of the selected table.
      // Rows are only ever checked, never cleared, so fields the dialog already has checked stay
      // chosen: {0} followed later by {1, 2} gives three fields.
      dialog->SelectTable(choice->table);
      auto* grid = control<QTableWidget>(*dialog, "VeskGrid");
      for (int row : choice->rows)
        grid->item(row, ui::TfrmTableParams::kSelectColumn)->setCheckState(Qt::Checked);
      control<QCheckBox>(*dialog, "cbShowFilter")->setChecked(choice->showFilter);
      control<QRadioButton>(*dialog, choice->allNavigation ? "rbShowAll" : "rbShowPagerOnly")
          ->setChecked(true);
      control<QPushButton>(*dialog, "btnOK")->click();
    });
    auto* label = control<QLabel>(frame(), link);
    ASSERT_NE(label, nullptr);
    // Emits the label's signal directly, so no mouse position over the link text is needed.
    emit label->linkActivated(QStringLiteral("configure"));
    settle();
    // Taken after settling, so it also holds a message box that followed the dialog: entry 0 is
    // the table dialog and entry 1 the error, if there was one.
    seen = watcher.seen();
  }
  // Clicks the relations button and answers the dialog with OK.
  void setRelations() {
    // Accepts the dialog as it opens, choosing no fields, so the relations are the ones it
    // proposes. The button must be enabled beforehand: click() on a disabled button does nothing,
    // and seen would then be empty.
    ModalWatcher watcher([](QWidget* modal) {
      if (auto* dialog = dynamic_cast<ui::TfrmRelations*>(modal)) {
        control<QPushButton>(*dialog, "btnOK")->click();
      } else {
        ModalWatcher::defaultAnswer(modal);
      }
    });
    control<QToolButton>(*window, "btnRel")->click();
    settle();
    seen = watcher.seen();
  }

  fs::path csharpFile() const { return folder.path() / "Data" / "SilverCode.cs"; }
  fs::path xamlFile() const { return folder.path() / "Data" / "XamlCode.Xaml"; }
  QString memo(const char* name) const { return control<QPlainTextEdit>(*window, name)->toPlainText(); }

  // The window wrote what the generator builds for the layout, in lines
  // ended by CR LF, and shows it; the XAML is well-formed.
  void expectGenerated(int layoutNumber) {
    // The expected text comes from the same layout object the window used, so call this right
    // after the generation, before anything changes the layout. It proves that the window wrote
    // what the generator builds, not that the generated text itself is right. Each output gets a
    // generator of its own, initialised anew.
    silver::TSilverCodeGen csharp(layout, folder.path());
    csharp.Init();
    const std::string expectedCSharp =
        silver::TemplateLines(csharp.BuildPageCode(static_cast<std::uint8_t>(layoutNumber)));
    silver::TSilverCodeGen xaml(layout, folder.path());
    xaml.Init();
    const std::string expectedXaml =
        silver::TemplateLines(xaml.BuildXaml(static_cast<std::uint8_t>(layoutNumber)));
    const std::string writtenCSharp = TempFolder::read(csharpFile());
    const std::string writtenXaml = TempFolder::read(xamlFile());
    EXPECT_EQ(writtenCSharp, expectedCSharp);
    EXPECT_EQ(writtenXaml, expectedXaml);
    // toPlainText() separates lines with a bare LF, so the CR LF of the file is reduced before
    // comparing.
    EXPECT_EQ(memo("CSharpMemo"), QString::fromStdString(writtenCSharp).replace("\r\n", "\n"));
    EXPECT_EQ(memo("XamlMemo"), QString::fromStdString(writtenXaml).replace("\r\n", "\n"));
    // The reader also reports its end after an error, so the loop stops on malformed XAML and
    // hasError() then tells the two endings apart.
    QXmlStreamReader reader(QByteArray::fromStdString(writtenXaml));
    while (!reader.atEnd()) reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line "
                                    << reader.lineNumber();
  }

  // The order matters: members are destroyed in reverse, so the window goes before the layout and
  // the folder it was built on.
  SilverFolder folder;
  silver::TLayoutDM layout;
  std::unique_ptr<ui::TfrmBrenvale> window;
  // Replaced by each completed configure() or setRelations() call, so check it before the next
  // one. Tests that create their own ModalWatcher read that watcher instead.
  std::vector<quillmar::testing::SeenDialog> seen;
};

TEST_F(BrenvaleTest, StartsOnTheLayoutTabWithTheThreeTableFrameAndTheFirstProject) {
  // Written in reverse order, so "Alpha" coming first cannot be the order of creation. Its
  // upper-case extension must be dropped from the project name yet kept in the project file.
  folder.document("beta", "BetaDb", shopObjects());
  folder.document("Alpha", "AlphaDb", shopObjects(), ".XML");
  open();
  EXPECT_EQ(window->windowTitle(), "Brenvale");
  EXPECT_EQ(window->size(), QSize(860, 637));
  EXPECT_EQ(pages().currentWidget()->objectName(), "TabLayout");
  EXPECT_EQ(pages().tabPosition(), QTabWidget::South);
  EXPECT_FALSE(tabShown("TabXAML"));
  EXPECT_FALSE(tabShown("TabCSharp"));
  EXPECT_FALSE(relationsEnabled());
  EXPECT_TRUE(control<QToolButton>(*window, "btn3T")->isChecked());
  EXPECT_EQ(control<QToolButton>(*window, "btn1T")->toolTip(), "Single Table Layout");
  EXPECT_EQ(frame().objectName(), "frameThreeTables");
  EXPECT_EQ(control<QLineEdit>(frame(), "MainCaption")->text(), "Harnwick");
  // The second argument of pageOf is the layout number: 0 for btn3T, 1 for btn2H, 2 for btn2V and
  // 3 for btn1T. The caption must be in the layout data from the start, not just in the edit
  // field.
  EXPECT_EQ(pageOf(layout, 0).MainCaption, "Harnwick");
  EXPECT_EQ(control<QComboBox>(*window, "cbProjects")->currentText(), "Alpha");
  EXPECT_EQ(window->ProjectName(), "Alpha");
  EXPECT_EQ(window->ProjectFile(), folder.path() / "vntlProjects" / "Alpha.XML");
  EXPECT_EQ(window->Layout(), 0);
  EXPECT_FALSE(window->RelationsSet());
  for (const char* name :
       {"Config1", "Config2", "Config3", "Table1", "Table2", "Table3", "Filter3", "Last3"}) {
    EXPECT_NE(frame().findChild<QWidget*>(name), nullptr) << name;
  }
  // The sum counts the header as a row: 29 item rows and the header make 30.
  EXPECT_EQ(control<QTableWidget>(frame(), "Table2")->rowCount() + 1, 30);
  // Tags count tables from zero, so the link of the third table carries 2.
  EXPECT_EQ(control<QLabel>(frame(), "Config3")->property("tag").toInt(), 2);
  // The XAML tab is coloured as XML, the C# tab as C#.
  const auto* xamlStyler =
      control<QPlainTextEdit>(*window, "XamlMemo")->document()->findChild<ui::CodeStyler*>();
  const auto* csharpStyler =
      control<QPlainTextEdit>(*window, "CSharpMemo")->document()->findChild<ui::CodeStyler*>();
  ASSERT_NE(xamlStyler, nullptr);
  ASSERT_NE(csharpStyler, nullptr);
  EXPECT_EQ(xamlStyler->language(), ui::StylerLanguage::HtmlXml);
  EXPECT_EQ(csharpStyler->language(), ui::StylerLanguage::CSharp);
}

TEST_F(BrenvaleTest, ListsPlainXmlFilesWithoutBracesByTheirNames) {
  folder.document("Shop", "ShopDb", shopObjects());
  folder.document("Upper", "UpperDb", shopObjects(), ".XML");
  // From here on each entry must be left out for a different reason: braces in the name, another
  // extension, ".xml" that is not the last extension, a directory, and a pipe.
  folder.document("brace{1}", "BraceDb", shopObjects());
  folder.document("notes", "NotesDb", shopObjects(), ".txt");
  folder.document("Shop.xml", "BakDb", shopObjects(), ".bak");
  fs::create_directories(folder.path() / "vntlProjects" / "folder.xml");
  // A pipe has the right extension but is not a regular file. Opening one for reading normally
  // blocks until a writer appears, so a listing that tried to read it could hang the test.
  ASSERT_EQ(::mkfifo((folder.path() / "vntlProjects" / "pipe.xml").c_str(), 0600), 0);
  QComboBox combo;
  ui::TfrmBrenvale::ListProjects(folder.path() / "vntlProjects", combo);
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  EXPECT_EQ(entries, (QStringList{"Shop", "Upper"}));

  // A folder that does not exist gives an empty list instead of an exception.
  QComboBox none;
  ui::TfrmBrenvale::ListProjects(folder.path() / "missing", none);
  EXPECT_EQ(none.count(), 0);
}

TEST_F(BrenvaleTest, OpeningTheWindowListsTheDocumentsWrittenSinceAndKeepsTheChosenOne) {
  open();
  auto* projects = control<QComboBox>(*window, "cbProjects");
  ASSERT_EQ(projects->count(), 0);
  // Hiding and showing the same window object is the point here: the list has to be refreshed on
  // each showing, not just in the constructor.
  window->hide();
  // Written while the window was closed (by the wizard): listed and chosen
  // at the next opening.
  folder.document("Shop", "ShopDb", shopObjects());
  window->show();
  settle();
  EXPECT_EQ(projects->currentText(), "Shop");
  EXPECT_EQ(window->ProjectName(), "Shop");
  window->hide();
  // A document that sorts first does not take the choice away.
  folder.document("Alpha", "AlphaDb", shopObjects());
  window->show();
  settle();
  QStringList entries;
  for (int i = 0; i < projects->count(); ++i) entries << projects->itemText(i);
  EXPECT_EQ(entries, (QStringList{"Alpha", "Shop"}));
  EXPECT_EQ(projects->currentText(), "Shop");
  EXPECT_EQ(window->ProjectName(), "Shop");
  window->hide();
  // The chosen document is gone: the first one is chosen.
  fs::remove(folder.path() / "vntlProjects" / "Shop.xml");
  window->show();
  settle();
  EXPECT_EQ(projects->count(), 1);
  EXPECT_EQ(window->ProjectName(), "Alpha");
  EXPECT_EQ(window->ProjectFile(), folder.path() / "vntlProjects" / "Alpha.xml");
}

TEST_F(BrenvaleTest, WithoutAProjectATableCannotBeConfigured) {
  open();
  EXPECT_EQ(control<QComboBox>(*window, "cbProjects")->count(), 0);
  EXPECT_EQ(window->ProjectName(), "");
  // Both start with values the checks below refuse, so the test also fails if the table dialog
  // never appears.
  bool okEnabled = true;
  int tables = -1;
  // A watcher of its own instead of configure(), because the state of the controls has to be read
  // while the dialog is still open.
  ModalWatcher watcher([&](QWidget* modal) {
    if (auto* dialog = dynamic_cast<ui::TfrmTableParams*>(modal)) {
      okEnabled = control<QPushButton>(*dialog, "btnOK")->isEnabled();
      tables = control<QComboBox>(*dialog, "cbTables")->count();
    }
    ModalWatcher::defaultAnswer(modal);
  });
  emit control<QLabel>(frame(), "Config1")->linkActivated(QStringLiteral("configure"));
  settle();
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].title, "VeskGrid");
  EXPECT_EQ(tables, 0);
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(layout.IsConfigured(0));
}

TEST_F(BrenvaleTest, TheSingleTableLayoutGeneratesAsSoonAsItsTableIsConfigured) {
  openShop();
  clickLayout("btn1T");
  EXPECT_EQ(frame().objectName(), "frameMaster");
  EXPECT_EQ(frame().findChild<QWidget*>("Config2"), nullptr);
  configure("Config1", TableChoice{"Orders", {0, 2}});
  EXPECT_TRUE(seen.size() == 1 && seen[0].objectName == "frmTableParams");
  EXPECT_TRUE(layout.IsConfigured(0));
  EXPECT_TRUE(codeTabsShown());
  // A single table has nothing to be related to, so generation does not wait for the relations
  // here.
  EXPECT_FALSE(relationsEnabled());
  // Rows 0 and 2 were chosen, so "customer" in row 1 is missing. The names are joined by a comma
  // without a space.
  EXPECT_EQ(pageOf(layout, 3).FieldNames[0], "order_id,ordered_on");
  expectGenerated(3);
}

TEST_F(BrenvaleTest, MasterDetailsGeneratesOnceTheRelationsAreSet) {
  openShop();
  clickLayout("btn2H");
  EXPECT_EQ(frame().objectName(), "frameMasterDetails");
  EXPECT_NE(frame().findChild<QLabel*>("HTMLabel1"), nullptr);
  configure("Config1", TableChoice{"Orders", {0, 1}});
  EXPECT_FALSE(relationsEnabled());
  // In the two-table frames the link of the second table is named "HTMLabel1", not "Config2".
  configure("HTMLabel1", TableChoice{"Items", {0, 1, 3}});
  // With both tables configured the relations can be set, but until they are, the code tabs stay
  // hidden and no file is written.
  EXPECT_TRUE(relationsEnabled());
  EXPECT_FALSE(codeTabsShown());
  EXPECT_FALSE(fs::exists(csharpFile()));
  EXPECT_FALSE(fs::exists(xamlFile()));

  setRelations();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].objectName, "frmRelations");
  EXPECT_TRUE(window->RelationsSet());
  EXPECT_TRUE(codeTabsShown());
  // The dialog was accepted unchanged, which puts the first field of each table into the first two
  // of the four slots; the other two stay empty.
  EXPECT_EQ(pageOf(layout, 1).RelationFields, (std::array<std::string, 4>{"order_id", "item_id", "", ""}));
  expectGenerated(1);
}

TEST_F(BrenvaleTest, AfterOneRelationsOkEveryCompletedLayoutGeneratesAtOnce) {
  openShop();
  clickLayout("btn2V");
  EXPECT_EQ(frame().objectName(), "frameMatsreDetailsV");
  configure("Config1", TableChoice{"Orders", {0}});
  configure("HTMLabel1", TableChoice{"Items", {1}});
  setRelations();
  expectGenerated(2);

  // The three-table frame shows tables 1 and 2 configured, table 3 not.
  clickLayout("btn3T");
  EXPECT_FALSE(codeTabsShown());
  EXPECT_FALSE(relationsEnabled());
  // No setRelations() call follows: the OK given in the two-table layout still counts, so
  // configuring the last open table is enough to generate.
  configure("Config3", TableChoice{"Products", {1, 2, 3}});
  EXPECT_TRUE(codeTabsShown());
  EXPECT_TRUE(relationsEnabled());
  expectGenerated(0);

  // Layouts 1, 2 and 3 are complete at once and regenerate when shown.
  for (const auto& [button, number] : {std::pair{"btn2H", 1}, std::pair{"btn2V", 2}, std::pair{"btn1T", 3}}) {
    SCOPED_TRACE(button);
    // The layouts share one pair of output files, so each must be checked before the next click
    // overwrites them.
    clickLayout(button);
    EXPECT_EQ(window->Layout(), number);
    EXPECT_TRUE(codeTabsShown());
    expectGenerated(number);
  }
  // The loop ends on the single-table layout, where the relations button is disabled although the
  // relations were set earlier.
  EXPECT_FALSE(relationsEnabled());
}

TEST_F(BrenvaleTest, ATableConfiguredInOneLayoutIsConfiguredInEveryLayoutShowingIt) {
  openShop();
  // Configured in the three-table layout the window starts with. The last two values turn the
  // filter off and leave just the page selector.
  configure("Config2", TableChoice{"Items", {0, 3}, false, false});
  clickLayout("btn2V");
  EXPECT_EQ(control<QLineEdit>(frame(), "Caption2")->text(), "Items");
  // Table 1 was not configured, so its caption is empty, and its filter and buttons further down
  // are still shown.
  EXPECT_EQ(control<QLineEdit>(frame(), "Caption1")->text(), "");
  auto* grid = control<QTableWidget>(frame(), "Table2");
  ASSERT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "item_id");
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "quantity");
  EXPECT_EQ(grid->columnWidth(1), 120);
  // Filter off and the page selector only.
  EXPECT_TRUE(control<QLineEdit>(frame(), "Filter2")->isHidden());
  // isHidden() tells whether the widget itself was hidden, whatever the state of its parents, so
  // the result does not depend on the frame being on screen.
  for (const char* name : {"First2", "Prev2", "Next2", "Last2"}) {
    EXPECT_TRUE(control<QPushButton>(frame(), name)->isHidden()) << name;
  }
  EXPECT_FALSE(control<QComboBox>(frame(), "Pager2")->isHidden());
  EXPECT_FALSE(control<QLineEdit>(frame(), "Filter1")->isHidden());
  EXPECT_FALSE(control<QPushButton>(frame(), "First1")->isHidden());
}

TEST_F(BrenvaleTest, AHandEditedGridCaptionIsReplacedByTheTableNameWhenShownAgain) {
  openShop();
  configure("Config1", TableChoice{"Orders", {0}});
  auto* caption = control<QLineEdit>(frame(), "Caption1");
  EXPECT_EQ(caption->text(), "Orders");
  EXPECT_EQ(pageOf(layout, 0).GridCaptions[0], "Orders");
  // The layout data must follow the text at once: it is checked without settling and without the
  // field losing the focus.
  caption->setText("Open orders");
  control<QLineEdit>(frame(), "MainCaption")->setText("Shop front");
  EXPECT_EQ(pageOf(layout, 0).GridCaptions[0], "Open orders");
  EXPECT_EQ(pageOf(layout, 0).MainCaption, "Shop front");

  clickLayout("btn1T");
  // Showing another layout sets the grid caption back to the table name, while the edited main
  // caption is carried over.
  EXPECT_EQ(control<QLineEdit>(frame(), "Caption1")->text(), "Orders");
  EXPECT_EQ(pageOf(layout, 3).GridCaptions[0], "Orders");
  EXPECT_EQ(control<QLineEdit>(frame(), "MainCaption")->text(), "Shop front");
}

TEST_F(BrenvaleTest, TheShownLayoutsButtonRegeneratesOnlyOnceTheRelationsAreSet) {
  openShop();
  clickLayout("btn1T");
  configure("Config1", TableChoice{"Orders", {0}});
  ASSERT_TRUE(codeTabsShown());
  // A marker no generation would produce: if it is still there after the click, nothing was
  // written.
  folder.write("Data/SilverCode.cs", "stale");
  clickLayout("btn1T");
  EXPECT_EQ(TempFolder::read(csharpFile()), "stale");

  clickLayout("btn2H");
  // Table 1 is already configured from the single-table layout, so this completes the pair and
  // enables the relations button.
  configure("HTMLabel1", TableChoice{"Items", {0}});
  setRelations();
  clickLayout("btn1T");
  // Switching back has just regenerated the file, so the marker is written again to test the
  // second click, on the button of the layout already shown.
  folder.write("Data/SilverCode.cs", "stale");
  clickLayout("btn1T");
  EXPECT_EQ(frame().objectName(), "frameMaster");
  expectGenerated(3);
}

TEST_F(BrenvaleTest, AMissingTemplateEndsTheGenerationAndKeepsTheFilesAndTabs) {
  openShop();
  clickLayout("btn1T");
  configure("Config1", TableChoice{"Orders", {0}});
  // Snapshots of a successful generation, taken before the template is removed, so that the checks
  // can tell kept files from rewritten ones.
  const std::string csharp = TempFolder::read(csharpFile());
  const std::string xaml = TempFolder::read(xamlFile());
  const QString shown = memo("CSharpMemo");
  fs::remove(folder.path() / "Data" / "Silver" / "VeskPage.cs");

  // Choosing further fields would change the generated code, so unchanged files mean that nothing
  // was written. The XAML is checked too, although the missing template is a C# one: a failure
  // must not leave one file new and the other old.
  configure("Config1", TableChoice{"Orders", {1, 2}});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
  EXPECT_TRUE(seen[1].text.contains("VeskPage.cs")) << seen[1].text.toStdString();
  EXPECT_EQ(TempFolder::read(csharpFile()), csharp);
  EXPECT_EQ(TempFolder::read(xamlFile()), xaml);
  EXPECT_EQ(memo("CSharpMemo"), shown);
  // The table is configured all the same (order_id remembered from the first
  // time), and the window goes on.
  EXPECT_EQ(pageOf(layout, 3).FieldNames[0], "order_id,customer,ordered_on");
  EXPECT_TRUE(window->isVisible());
}

// A page whose namespace or service name the code options dialog would
// refuse (here set on the page directly, as any other source could) is not
// generated: the reason is shown and neither output file is written.
TEST_F(BrenvaleTest, ARefusedNamespaceOrServiceNameIsShownAndNothingIsWritten) {
  struct Case {
    const char* codeNamespace;
    const char* serviceName;
    const char* reasonStart;
  };
  // The second service name consists of blanks, which must count as empty just like "".
  for (const Case& c : {Case{"", "VeskSampleService", "The namespace is empty: "},
                        Case{"SilverlightApplication1", "  ", "The service name is empty: "}}) {
    SCOPED_TRACE(std::string("namespace \"") + c.codeNamespace + "\", service name \"" + c.serviceName +
                 "\"");
    layout.SetNamespace(c.codeNamespace);
    layout.SetServiceName(c.serviceName);
    // Each case configures its table anew.
    layout.SetConfigured(0, false);
    // Destroys the window of the previous case before the next is built, so that two windows never
    // work on the same layout.
    window.reset();
    openShop();
    clickLayout("btn1T");
    configure("Config1", TableChoice{"Orders", {0}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].objectName, "frmTableParams");
    EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
    // The message must be exactly the text of the shared check, so the window and this test cannot
    // drift apart in wording.
    EXPECT_EQ(seen[1].text.toStdString(), silver::CodeOptionsProblem(c.codeNamespace, c.serviceName));
    EXPECT_TRUE(seen[1].text.startsWith(c.reasonStart)) << seen[1].text.toStdString();
    EXPECT_FALSE(fs::exists(csharpFile()));
    EXPECT_FALSE(fs::exists(xamlFile()));
    EXPECT_EQ(memo("CSharpMemo"), "");
    EXPECT_EQ(memo("XamlMemo"), "");
    // The refusal concerns the generation alone; the table keeps the configuration made in the
    // dialog.
    EXPECT_TRUE(layout.IsConfigured(0));
    EXPECT_TRUE(window->isVisible());
  }
}

TEST_F(BrenvaleTest, AnUnwritableDataFolderIsReportedAndTheOldFilesStay) {
  openShop();
  clickLayout("btn2H");
  configure("Config1", TableChoice{"Orders", {0}});
  configure("HTMLabel1", TableChoice{"Items", {1}});
  setRelations();
  const std::string csharp = TempFolder::read(csharpFile());
  const QString shown = memo("XamlMemo");
  // Makes the next generation differ from the files on disk. Without a change, a successful
  // rewrite would look the same as a kept file.
  control<QLineEdit>(frame(), "MainCaption")->setText("Changed");
  ModalWatcher watcher;
  {
    // The block limits the write protection to this one click; the checks below run after it has
    // ended.
    ReadOnlyFolder readOnly(folder.path(), folder.path() / "Data");
    clickLayout("btn2H");
  }
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  // The C# file is the one named in the single message, and the XAML memo must keep its old text
  // as well, so the display still matches the files.
  EXPECT_TRUE(watcher.seen()[0].text.contains("SilverCode.cs")) << watcher.seen()[0].text.toStdString();
  EXPECT_EQ(TempFolder::read(csharpFile()), csharp);
  EXPECT_EQ(memo("XamlMemo"), shown);
  EXPECT_TRUE(codeTabsShown());
}

TEST_F(BrenvaleTest, ParametersShowTheCodeOptionsWithoutRegeneratingAndExitCloses) {
  // The code options dialog comes from the window's context.
  ui::AppContext context(ui::ProgramPaths::inFolder(folder.path()));
  folder.document("Shop", "ShopDb", shopObjects());
  window = std::make_unique<ui::TfrmBrenvale>(folder.path(), layout, nullptr, context);
  window->show();
  settle();
  ModalWatcher watcher;
  // The button and the menu action must open the same dialog, so the two entries seen are checked
  // by object name and by title.
  control<QPushButton>(*window, "btnParams")->click();
  settle();
  window->findChild<QAction*>("Parameters1")->trigger();
  settle();
  ASSERT_EQ(watcher.seen().size(), 2u);
  EXPECT_EQ(watcher.seen()[0].objectName, "frmCodeParams");
  EXPECT_EQ(watcher.seen()[1].title, "Code Options");
  // No table is configured here, and closing the options dialog must not start a generation by
  // itself.
  EXPECT_FALSE(fs::exists(csharpFile()));

  window->findChild<QAction*>("Exit1")->trigger();
  EXPECT_FALSE(window->isVisible());
  // The context is local to this test and would be destroyed before the fixture's window, so the
  // window built on it has to go first.
  window.reset();
}

}  // namespace
