// The Silverlight tool's three dialogs on the offscreen platform: the
// table-parameter, relations and code-options dialogs, driven through their
// controls by object name, with "Data/VeskGrid.ini" and the metadata
// documents in a program folder of the test's own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "read_only_folder.h"
#include "silver/comma_text.h"
#include "silver_dialogs_fixture.h"
#include "ui/frm_code_params.h"
#include "ui/frm_relations.h"
#include "ui/frm_table_params.h"

namespace {

using namespace quillmar::testing;
namespace ui = quillmar::ui;
namespace silver = quillmar::silver;
using Params = ui::TfrmTableParams;

// Copies the entries in index order, so one comparison with a QStringList checks the texts, their
// order and their count together.
QStringList comboEntries(const QComboBox& combo) {
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  return entries;
}

// ---------------------------------------------------------------- grid dialog

class TableParamsTest : public ::testing::Test {
 protected:
  // The project file has to be set before LoadProject, which takes no argument and works on the
  // file set last. Tests that need remembered settings write "Data/VeskGrid.ini" before calling
  // this. The dialog is shown without exec(), so control comes straight back and the test clicks
  // the buttons itself.
  std::unique_ptr<Params> openDialog(const std::filesystem::path& document) {
    auto dialog = std::make_unique<Params>(folder.path());
    dialog->SetProjectFile(document);
    dialog->LoadProject();
    dialog->show();
    return dialog;
  }
  // Writes "vntlProjects/Shop.xml" anew with the same content at each call, while the ini file is
  // left alone. Opening twice in one test therefore shows what the ini file alone carried over.
  // Orders comes first, so rows 0 to 3 are order_id, customer, ordered_on and total.
  std::unique_ptr<Params> openShop() { return openDialog(folder.document("Shop", "ShopDb", shopObjects())); }

  // A missing grid is recorded as a failure, but EXPECT_NE does not end the test and the helpers
  // below dereference the result at once. The object name has to stay in step with the dialog's.
  static QTableWidget* grid(const Params& dialog) { return control<QTableWidget>(dialog, "VeskGrid"); }
  // A cell without an item reads as empty text, so the row strings built below do not tell a
  // missing item from an empty one.
  static QString cell(const Params& dialog, int row, int column) {
    const QTableWidgetItem* item = grid(dialog)->item(row, column);
    return item == nullptr ? QString() : item->text();
  }
  // Unlike cell(), this dereferences the item directly: every row it is asked about must have an
  // item in the select column.
  static bool checked(const Params& dialog, int row) {
    return grid(dialog)->item(row, Params::kSelectColumn)->checkState() == Qt::Checked;
  }
  // Sets the state on the item itself, not through a mouse click, so it works whatever the item's
  // flags permit. The table still emits its item-changed signal when the state really changes.
  static void check(const Params& dialog, int row, bool on) {
    grid(dialog)->item(row, Params::kSelectColumn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  // Both conditions count: an item without a check box has no value under CheckStateRole, while a
  // box that is present but unchecked has a valid one. Only a present, checked box gives true.
  static bool hasDateBox(const Params& dialog, int row) {
    const QTableWidgetItem* item = grid(dialog)->item(row, Params::kDateColumn);
    return item->data(Qt::CheckStateRole).isValid() && item->checkState() == Qt::Checked;
  }
  // Each field row as "checked|name|caption|width|date".
  static QStringList rows(const Params& dialog) {
    // A chosen row without a date box reads "x|customer|Client|120|"; the closing bar stays
    // because the empty last part is joined too. Comparing whole rows shows a change in a
    // neighbouring column as well.
    QStringList result;
    for (int row = 0; row < grid(dialog)->rowCount(); ++row) {
      result << QStringList{checked(dialog, row) ? "x" : "-", cell(dialog, row, Params::kNameColumn),
                            cell(dialog, row, Params::kCaptionColumn),
                            cell(dialog, row, Params::kWidthColumn), hasDateBox(dialog, row) ? "date" : ""}
                    .join('|');
    }
    return result;
  }
  // Opens the cell's editor the way a person does; null when the cell takes none.
  template <typename Editor>
  static Editor* editCell(const Params& dialog, int row, int column) {
    // An editor closed earlier may still wait for its deferred deletion, and findChild below would
    // return that old one. Settling first removes it, so the result belongs to this cell.
    settle();
    QTableWidget* table = grid(dialog);
    table->setCurrentCell(row, column);
    table->edit(table->currentIndex());
    // The view creates its editors beneath the table, where the recursive findChild reaches them.
    // When the cell refuses editing no child of that type exists and the result is null.
    return table->findChild<Editor*>();
  }
  // Qt's delegate queues the commit and the closing of the editor on Return, so the cell holds the
  // new value only after settle() has run the events. The editor is released with that: callers
  // must not use the pointer afterwards.
  static void commit(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
  }

  // Googletest builds a new fixture object for each test, so each starts with its own folder and
  // without an ini file. Within one test the folder is shared by all dialogs, which is how
  // reopening finds the settings written before.
  SilverFolder folder;
};

TEST_F(TableParamsTest, ListsObjectsWithMoreThanTwoFieldsNotNamedSysAndShowsTheFirst) {
  // sysLog is left out by its lower-case prefix although it has three fields; SYSUsers and Sys_x
  // stay, so the prefix is compared with regard to case. Pair has two fields and is left out, Trio
  // has three and is the smallest that qualifies. The list keeps the document's order.
  const std::vector<DocObject> objects = {
      {"sysLog", {{"a"}, {"b"}, {"c"}}},
      {"Pair", {{"a"}, {"b"}}},
      {"Orders",
       {{"id", "int"}, {"placed", "datetime"}, {"due", "Date"}, {"note", "varchar"}, {"upd", "timestamp"}}},
      {"SYSUsers", {{"a"}, {"b"}, {"c"}}},
      {"Sys_x", {{"a"}, {"b"}, {"c"}}},
      {"Trio", {{"a"}, {"b"}, {"c"}}},
  };
  auto dialog = openDialog(folder.document("Shop", "ShopDb", objects));
  EXPECT_EQ(comboEntries(*control<QComboBox>(*dialog, "cbTables")),
            (QStringList{"Orders", "SYSUsers", "Sys_x", "Trio"}));
  EXPECT_EQ(dialog->TableName(), "Orders");
  EXPECT_EQ(dialog->DatabaseName(), "ShopDb");
  // Fresh ini file: every field unchecked, its name as caption, width 120;
  // the date box on types holding DATE in any letter case.
  EXPECT_EQ(rows(*dialog), (QStringList{"-|id|id|120|", "-|placed|placed|120|date", "-|due|due|120|date",
                                        "-|note|note|120|", "-|upd|upd|120|"}));
  EXPECT_TRUE(control<QPushButton>(*dialog, "btnOK")->isEnabled());
  EXPECT_TRUE(control<QCheckBox>(*dialog, "cbShowFilter")->isChecked());
  EXPECT_TRUE(control<QRadioButton>(*dialog, "rbShowAll")->isChecked());
  EXPECT_FALSE(control<QRadioButton>(*dialog, "rbShowPagerOnly")->isChecked());
  EXPECT_EQ(grid(*dialog)->horizontalHeaderItem(Params::kCaptionColumn)->text(), "Field Caption");
}

TEST_F(TableParamsTest, NoDocumentOrNoQualifyingObjectLeavesNothingToChooseAndOkDisabled) {
  // Four ways to end with nothing: a file that does not exist, XML cut off inside a tag, a
  // document whose objects all fail the filter (Pair by its two fields, sysTrio by its prefix),
  // and an empty path. Each must give the same empty dialog and not an exception out of
  // LoadProject.
  const std::vector<std::filesystem::path> documents = {
      folder.path() / "vntlProjects" / "Missing.xml",
      folder.write("vntlProjects/Broken.xml", "<VntlClient><DataObj ObjName=\"x\""),
      folder.document("Small", "SmallDb", {{"Pair", {{"a"}, {"b"}}}, {"sysTrio", {{"a"}, {"b"}, {"c"}}}}),
      std::filesystem::path(),
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.string());
    auto dialog = openDialog(document);
    EXPECT_EQ(control<QComboBox>(*dialog, "cbTables")->count(), 0);
    EXPECT_EQ(grid(*dialog)->rowCount(), 0);
    EXPECT_EQ(dialog->TableName(), "");
    EXPECT_FALSE(control<QPushButton>(*dialog, "btnOK")->isEnabled());
    // With no rows there are no checked rows, so the list is the empty text and not a list of one
    // empty entry in quotes.
    EXPECT_EQ(dialog->GetFieldNames(), "");
  }
}

TEST_F(TableParamsTest, RememberedSettingsAreKeyedByDatabaseAndFieldAndSharedAcrossTables) {
  // The keys hold database and field but no table. A width other than 0 also means "chosen":
  // order_id with 64 comes back checked, while customer with 0 comes back unchecked, with its
  // caption kept and the default width 120 in place of 0. OtherDb.total must not touch ShopDb's
  // total.
  folder.write("Data/VeskGrid.ini",
               "[VeskGrid]\nShopDb.order_id.Cap=Order number\nShopDb.order_id.W=64\n"
               "ShopDb.customer.Cap=Customer\nShopDb.customer.W=0\nOtherDb.total.W=99\n");
  auto dialog = openShop();
  EXPECT_EQ(rows(*dialog), (QStringList{"x|order_id|Order number|64|", "-|customer|Customer|120|",
                                        "-|ordered_on|ordered_on|120|date", "-|total|total|120|"}));
  // The Items table's order_id is the same remembered column.
  dialog->SelectTable("Items");
  EXPECT_EQ(rows(*dialog), (QStringList{"-|item_id|item_id|120|", "x|order_id|Order number|64|",
                                        "-|product_id|product_id|120|", "-|quantity|quantity|120|"}));
}

TEST_F(TableParamsTest, OkRemembersEveryRowAndTheListsFollowTheCheckedRowsInOrder) {
  auto dialog = openShop();
  check(*dialog, 0, true);
  check(*dialog, 2, true);
  // The comma in the caption forces quoting in GetCaptions. Without the quotes the list would
  // split into three captions for two fields.
  grid(*dialog)->item(2, Params::kCaptionColumn)->setText("Ordered, on");
  grid(*dialog)->item(2, Params::kWidthColumn)->setText("88");
  grid(*dialog)->item(1, Params::kWidthColumn)->setText("70");  // not chosen: remembered as 0
  control<QPushButton>(*dialog, "btnOK")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  // The four lists run in parallel: entry n of each one describes the nth checked row. Here entry
  // 0 is order_id, 120 wide and without a format, and entry 1 is ordered_on, 88 wide, with the
  // date format its date box brings.
  EXPECT_EQ(dialog->GetFieldNames(), "order_id,ordered_on");
  EXPECT_EQ(dialog->GetCaptions(), "order_id,\"Ordered, on\"");
  EXPECT_EQ(dialog->GetWidths(), "120,88");
  EXPECT_EQ(dialog->GetFormats(), ",{0:d}");
  // The leading comma stands for an empty first entry. Splitting has to keep it, since dropping it
  // would move "{0:d}" from ordered_on to order_id.
  EXPECT_EQ(silver::SplitCommaText(dialog->GetFormats()), (std::vector<std::string>{"", "{0:d}"}));

  // Every row writes its caption and its width, in row order. The unchecked customer is stored
  // with 0 although its cell said 70, because the stored width doubles as the mark for "chosen".
  const auto ini = folder.ini();
  EXPECT_EQ(ini.ReadSectionValues("VeskGrid"),
            (std::vector<std::string>{"ShopDb.order_id.Cap=order_id", "ShopDb.order_id.W=120",
                                      "ShopDb.customer.Cap=customer", "ShopDb.customer.W=0",
                                      "ShopDb.ordered_on.Cap=Ordered, on", "ShopDb.ordered_on.W=88",
                                      "ShopDb.total.Cap=total", "ShopDb.total.W=0"}));
}

TEST_F(TableParamsTest, ZeroWidthIsRememberedAsNotChosenAndCancelWritesNothing) {
  {
    // Row 3 is both checked and renamed before Cancel, so there is something to lose. Not even an
    // empty ini file may appear.
    auto dialog = openShop();
    check(*dialog, 3, true);
    grid(*dialog)->item(3, Params::kCaptionColumn)->setText("Changed");
    control<QPushButton>(*dialog, "btnCancel")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(folder.iniPath()));
  }
  {
    auto dialog = openShop();
    check(*dialog, 3, true);
    // A checked row of width 0 cannot be told from an unchosen one once it is stored, because both
    // are written as "W=0".
    grid(*dialog)->item(3, Params::kWidthColumn)->setText("0");
    control<QPushButton>(*dialog, "btnOK")->click();
    EXPECT_EQ(folder.ini().ReadString("VeskGrid", "ShopDb.total.W", "missing"), "0");
  }
  auto reopened = openShop();
  // Read back, the 0 clears the check mark but does not become the width: the cell shows the
  // default 120.
  EXPECT_EQ(rows(*reopened)[3], "-|total|total|120|");
}

TEST_F(TableParamsTest, ACheckedRowWhoseWidthIsNoWholeNumberIsDroppedFromThePage) {
  auto dialog = openShop();
  // All four rows are checked, so a field absent from the lists can only have been dropped for its
  // width text.
  for (int row = 0; row < 4; ++row) check(*dialog, row, true);
  // Setting the item's text goes past the spin box that edits this column, which is how a text
  // that is no whole number gets into the cell. "12.5" and "wide" drop their rows, while " 77 "
  // counts as 77 because the spaces around it are ignored.
  grid(*dialog)->item(1, Params::kWidthColumn)->setText("12.5");
  grid(*dialog)->item(2, Params::kWidthColumn)->setText("wide");
  grid(*dialog)->item(3, Params::kWidthColumn)->setText(" 77 ");
  control<QPushButton>(*dialog, "btnOK")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->GetFieldNames(), "order_id,total");
  EXPECT_EQ(dialog->GetWidths(), "120,77");
  const auto ini = folder.ini();
  // The dropped rows are remembered with 0, like unchecked ones, so they come back unchecked the
  // next time.
  EXPECT_EQ(ini.ReadString("VeskGrid", "ShopDb.customer.W", ""), "0");
  EXPECT_EQ(ini.ReadString("VeskGrid", "ShopDb.ordered_on.W", ""), "0");
  EXPECT_EQ(ini.ReadString("VeskGrid", "ShopDb.total.W", ""), "77");
}

TEST_F(TableParamsTest, EditingACaptionChecksItsRowEditingAWidthDoesNot) {
  auto dialog = openShop();
  // Goes through a real editor, since the rule under test concerns an edit made by the user. Row 1
  // starts unchecked and committing the caption has to check it.
  auto* caption = editCell<QLineEdit>(*dialog, 1, Params::kCaptionColumn);
  ASSERT_NE(caption, nullptr);
  caption->setText("Client");
  commit(caption);
  // Widths are edited in a spin box, captions in a line edit, hence the other editor type. Row 3
  // ends up showing 150 but stays unchecked.
  auto* width = editCell<QSpinBox>(*dialog, 3, Params::kWidthColumn);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->value(), 120);
  width->setValue(150);
  commit(width);
  EXPECT_EQ(rows(*dialog), (QStringList{"-|order_id|order_id|120|", "x|customer|Client|120|",
                                        "-|ordered_on|ordered_on|120|date", "-|total|total|150|"}));
  // The select, name and date cells take no editor; the date box does not
  // change.
  EXPECT_EQ(editCell<QLineEdit>(*dialog, 0, Params::kSelectColumn), nullptr);
  EXPECT_EQ(editCell<QLineEdit>(*dialog, 0, Params::kNameColumn), nullptr);
  EXPECT_EQ(editCell<QLineEdit>(*dialog, 2, Params::kDateColumn), nullptr);
  // Both columns show check boxes, and the item flag makes the difference: the date box only
  // displays the field's type, the select box can be toggled.
  EXPECT_FALSE(grid(*dialog)->item(2, Params::kDateColumn)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(grid(*dialog)->item(2, Params::kSelectColumn)->flags() & Qt::ItemIsUserCheckable);
}

TEST_F(TableParamsTest, InvertSelectedFlipsEveryRow) {
  auto dialog = openShop();
  // From all four checked, inverting leaves none. With only row 1 checked, the second inversion
  // turns that one off and the other three on, so a button that merely cleared or set every row
  // would fail one of the two checks.
  for (int row = 0; row < 4; ++row) check(*dialog, row, true);
  control<QPushButton>(*dialog, "btnSelect")->click();
  EXPECT_EQ(dialog->GetFieldNames(), "");
  check(*dialog, 1, true);
  control<QPushButton>(*dialog, "btnSelect")->click();
  EXPECT_EQ(dialog->GetFieldNames(), "order_id,ordered_on,total");
}

TEST_F(TableParamsTest, SelectTableFindsTheNameWithoutRegardToCaseAndKeepsTheFirstForAnUnknownOne) {
  struct Case {
    std::string name;
    std::string shown;
  };
  for (const Case& c : {Case{"products", "Products"}, Case{"ITEMS", "Items"}, Case{"Customers", "Orders"},
                        Case{"", "Orders"}}) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case starts on Orders, so a name that is not found shows Orders
    // because the selection stayed, not because of the case before.
    auto dialog = openShop();
    dialog->SelectTable(c.name);
    EXPECT_EQ(control<QComboBox>(*dialog, "cbTables")->currentText().toStdString(), c.shown);
    EXPECT_EQ(dialog->TableName(), c.shown);
    // Each sample table has four fields, so this holds for every case. It also shows that
    // selecting a table replaces the rows and does not append to them.
    EXPECT_EQ(grid(*dialog)->rowCount(), 4);
  }
}

TEST_F(TableParamsTest, FieldNamesThatWouldBreakTheIniFileAreNeitherWrittenNorRead) {
  // A key ends at the first "=", so "ShopDb.price.W=999;x.Cap=..." would be read as the width of
  // the field price. "[VeskGrid]" does no harm as a field name, because the database name before
  // it keeps the line from starting with a bracket.
  const std::vector<DocObject> objects = {
      {"Orders", {{"price"}, {"price.W=999;x"}, {"[VeskGrid]"}, {"caption"}, {"quoted"}}}};
  auto dialog = openDialog(folder.document("Shop", "ShopDb", objects));
  // Stops the test here on a wrong count, because the lines below dereference the items of rows 0
  // to 4.
  ASSERT_EQ(grid(*dialog)->rowCount(), 5);
  for (int row = 0; row < 5; ++row) check(*dialog, row, true);
  // Outer spaces and enclosing quotes are what an ini reader commonly strips from values. Both
  // captions have to come back unchanged.
  grid(*dialog)->item(3, Params::kCaptionColumn)->setText("  spaced  ");
  grid(*dialog)->item(4, Params::kCaptionColumn)->setText("\"in quotes\"");
  control<QPushButton>(*dialog, "btnOK")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // Every name still goes into the page.
  EXPECT_EQ(silver::SplitCommaText(dialog->GetFieldNames()),
            (std::vector<std::string>{"price", "price.W=999;x", "[VeskGrid]", "caption", "quoted"}));

  const auto ini = folder.ini();
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"VeskGrid"}));
  // Four of the five fields have their two keys; "price.W=999;x" has neither, although its row was
  // checked.
  EXPECT_EQ(ini.ReadSection("VeskGrid"),
            (std::vector<std::string>{"ShopDb.price.Cap", "ShopDb.price.W", "ShopDb.[VeskGrid].Cap",
                                      "ShopDb.[VeskGrid].W", "ShopDb.caption.Cap", "ShopDb.caption.W",
                                      "ShopDb.quoted.Cap", "ShopDb.quoted.W"}));
  // The real width of price is still its own 120, not the 999 hidden in the other field's name.
  EXPECT_EQ(ini.ReadString("VeskGrid", "ShopDb.price.W", ""), "120");

  // Read back, each field shows what it was given; the refused one its
  // defaults.
  auto reopened = openDialog(folder.path() / "vntlProjects" / "Shop.xml");
  EXPECT_EQ(rows(*reopened), (QStringList{"x|price|price|120|", "-|price.W=999;x|price.W=999;x|120|",
                                          "x|[VeskGrid]|[VeskGrid]|120|", "x|caption|  spaced  |120|",
                                          "x|quoted|\"in quotes\"|120|"}));
}

TEST_F(TableParamsTest, DatabaseNamesThatWouldBreakTheIniFileKeepEveryColumnAtItsDefaults) {
  // The database name starts each key, so its first character matters as well: "[" would open a
  // section, ";" and "#" would start a comment, and a leading blank could be trimmed away. "=" and
  // a line break would split the line at any position.
  for (const std::string database : {"[VeskGrid]", ";Shop", "#Shop", " Shop", "Sh=op", "Sh\nop"}) {
    SCOPED_TRACE(database);
    std::filesystem::remove(folder.iniPath());
    // This entry belongs to a database named plain "Shop". Were " Shop" trimmed when its keys are
    // looked up, it would take over this width of 70.
    folder.write("Data/VeskGrid.ini", "[VeskGrid]\nShop.order_id.W=70\n");
    auto dialog = openDialog(folder.document("Shop", database, shopObjects()));
    check(*dialog, 1, true);
    control<QPushButton>(*dialog, "btnOK")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Only remembering is refused: OK still accepts, and the checked column still goes to the
    // page.
    EXPECT_EQ(dialog->GetFieldNames(), "customer");
    // The file holds exactly what was put there, so nothing was added, under a changed name
    // either.
    EXPECT_EQ(folder.ini().ReadSectionValues("VeskGrid"), (std::vector<std::string>{"Shop.order_id.W=70"}));
    // Reopened, order_id shows 120 and no check mark. With the foreign entry it would read
    // "x|order_id|order_id|70|".
    EXPECT_EQ(rows(*openDialog(folder.path() / "vntlProjects" / "Shop.xml"))[0], "-|order_id|order_id|120|");
  }
}

TEST_F(TableParamsTest, AnUnwritableDataFolderIsReportedAndTheDialogStaysOpen) {
  auto dialog = openShop();
  check(*dialog, 0, true);
  // Must exist before the click: a modal message box holds up click() until someone answers it,
  // and the watcher does that and records the box.
  ModalWatcher watcher;
  {
    // The inner block limits the read-only state to the click, so the checks and the removal of
    // the folder do not run under it.
    ReadOnlyFolder readOnly(folder.path(), folder.path() / "Data");
    control<QPushButton>(*dialog, "btnOK")->click();
  }
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(watcher.seen()[0].text.contains("VeskGrid.ini")) << watcher.seen()[0].text.toStdString();
  EXPECT_TRUE(dialog->isVisible());
  // The failed save leaves no partly written file behind.
  EXPECT_FALSE(std::filesystem::exists(folder.iniPath()));
}

TEST_F(TableParamsTest, ThePageModuleStoresAndPresetsThroughTheDialog) {
  silver::TLayoutDM layout;
  {
    auto dialog = openShop();
    dialog->SelectTable("Products");
    check(*dialog, 1, true);
    check(*dialog, 3, true);
    control<QCheckBox>(*dialog, "cbShowFilter")->setChecked(false);
    control<QRadioButton>(*dialog, "rbShowPagerOnly")->setChecked(true);
    control<QPushButton>(*dialog, "btnOK")->click();
    // The lists are read from the dialog after OK has closed it, so the dialog object has to
    // outlive this call. Index 2 is the third table of the page; tables 0 and 1 stay as they were.
    layout.StoreTableParams(*dialog, 2);
  }
  const silver::XamlPageData page = pageOf(layout, 0);
  EXPECT_EQ(page.TableNames[2], "Products");
  // Rows 1 and 3 of Products are name and added. The latter has the type "Date", so the formats
  // read empty first and then "{0:d}".
  EXPECT_EQ(page.FieldNames[2], "name,added");
  EXPECT_EQ(page.Formats[2], ",{0:d}");
  EXPECT_FALSE(page.ShowFilter[2]);
  EXPECT_FALSE(page.ShowAllNav[2]);

  // A new dialog opens on Orders with the filter on and "show all" set. The three must change to
  // the stored values, which shows that the preset comes from the page and not from the dialog's
  // own defaults.
  auto again = openShop();
  layout.PresetTableParams(*again, 2);
  EXPECT_EQ(again->TableName(), "Products");
  EXPECT_EQ(control<QComboBox>(*again, "cbTables")->currentText(), "Products");
  EXPECT_FALSE(control<QCheckBox>(*again, "cbShowFilter")->isChecked());
  EXPECT_TRUE(control<QRadioButton>(*again, "rbShowPagerOnly")->isChecked());
  EXPECT_FALSE(control<QRadioButton>(*again, "rbShowAll")->isChecked());
  EXPECT_EQ(rows(*again)[1], "x|name|name|120|");
}

// The server type of the document reaches the page with the table, so that
// the table's names are quoted in SQL for that server; a document that
// names none, or no number, gives -1 (the standard quotes).
TEST_F(TableParamsTest, TheDocumentsServerTypeReachesThePageWithTheTable) {
  struct Case {
    std::string stored;
    std::int32_t serverType;
  };
  // For the empty text documentText writes no ServerType element at all, so that case is a
  // document without a server type. " 5 " is read as 5 in spite of its spaces. "0" is a valid
  // number and must not be mistaken for "none", which is -1.
  for (const Case& c : {Case{"2", 2}, Case{" 5 ", 5}, Case{"0", 0}, Case{"", -1}, Case{"MySQL", -1}}) {
    SCOPED_TRACE(c.stored);
    silver::TLayoutDM layout;
    auto dialog = openDialog(folder.document("Shop", "ShopDb", shopObjects(), ".xml", c.stored));
    EXPECT_EQ(dialog->ServerType(), c.serverType);
    dialog->SelectTable("Items");
    layout.StoreTableParams(*dialog, 1);
    // Only entry 1 was stored. The other two keep their initial 0, so a 0 there does not mean that
    // a document named server type 0.
    EXPECT_EQ(pageOf(layout, 0).ServerTypes, (std::array<std::int32_t, 3>{0, c.serverType, 0}));
  }
}

// ----------------------------------------------------------- relations dialog

class RelationsTest : public TableParamsTest {
 protected:
  // The page's table gridIndex becomes tableName of the document.
  void configure(const std::filesystem::path& document, int gridIndex, const std::string& tableName) {
    // The dialog is neither shown nor confirmed: StoreTableParams reads the current selection, and
    // without OK no ini file is written. Tests that later check the ini file depend on that.
    Params dialog(folder.path());
    dialog.SetProjectFile(document);
    dialog.LoadProject();
    dialog.SelectTable(tableName);
    layout.StoreTableParams(dialog, gridIndex);
    // Storing the table and marking it as configured are two separate steps, and storing alone is
    // not taken as enough here.
    layout.SetConfigured(gridIndex, true);
  }
  // The tables must have been stored with configure() before this call, since the combo boxes are
  // filled with the fields of the page's tables as the given document describes them.
  std::unique_ptr<ui::TfrmRelations> openRelations(const std::filesystem::path& document, int layoutNumber) {
    auto dialog = std::make_unique<ui::TfrmRelations>(folder.path(), layout);
    dialog->Setup(document, layoutNumber);
    dialog->show();
    return dialog;
  }
  static void choose(const QObject& dialog, const char* combo, const QString& entry) {
    // The match is exact in letter case, so a test names the entry as the dialog shows it. A
    // failed ASSERT_GE leaves only this function, not the test, and the combo box then keeps its
    // former entry.
    auto* box = control<QComboBox>(dialog, combo);
    const int index = box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << entry.toStdString();
    box->setCurrentIndex(index);
  }

  // Shared by configure() and the relations dialogs: the first fills it, the second read the table
  // names from it and store the chosen fields in it. It outlives the dialogs, which are locals of
  // the tests.
  silver::TLayoutDM layout;
};

TEST_F(RelationsTest, ThreeTablesStoreTwoPairsUnderTheirMasterTables) {
  const auto document = folder.document("Shop", "ShopDb", shopObjects());
  configure(document, 0, "Orders");
  configure(document, 1, "Items");
  configure(document, 2, "Products");
  auto dialog = openRelations(document, 0);
  EXPECT_FALSE(control<QWidget>(*dialog, "Panel2")->isHidden());
  EXPECT_EQ(dialog->windowTitle(), "Tables Relationships");
  // Items stands in the middle and serves both pairs, as the detail table of Orders in cbTable2
  // and as the master table of Products in cbTable2b. That is why both boxes list the same fields.
  const QStringList itemFields{"item_id", "order_id", "product_id", "quantity"};
  EXPECT_EQ(comboEntries(*control<QComboBox>(*dialog, "cbTable1")),
            (QStringList{"order_id", "customer", "ordered_on", "total"}));
  EXPECT_EQ(comboEntries(*control<QComboBox>(*dialog, "cbTable2")), itemFields);
  EXPECT_EQ(comboEntries(*control<QComboBox>(*dialog, "cbTable2b")), itemFields);
  EXPECT_EQ(comboEntries(*control<QComboBox>(*dialog, "cbTable3")),
            (QStringList{"product_id", "name", "price", "added"}));
  EXPECT_EQ(control<QComboBox>(*dialog, "cbTable3")->currentIndex(), 0);

  // Only the two boxes of Items are set. cbTable1 and cbTable3 keep their first entries, order_id
  // and product_id, which already are the fields wanted.
  choose(*dialog, "cbTable2", "order_id");
  choose(*dialog, "cbTable2b", "product_id");
  control<QPushButton>(*dialog, "btnOK")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  // The order is cbTable1, cbTable2, cbTable2b, cbTable3: entries 0 and 1 form the upper pair,
  // entries 2 and 3 the lower one.
  EXPECT_EQ(pageOf(layout, 0).RelationFields,
            (std::array<std::string, 4>{"order_id", "order_id", "product_id", "product_id"}));
  const auto ini = folder.ini();
  // Reading a pair back takes two steps: TABLE_KEY gives the key field of the master table, and
  // that field then completes the key in TABLE_REL that gives the detail table's field.
  EXPECT_EQ(ini.ReadSectionValues("TABLE_KEY"),
            (std::vector<std::string>{"ShopDb.Orders=order_id", "ShopDb.Items=product_id"}));
  EXPECT_EQ(
      ini.ReadSectionValues("TABLE_REL"),
      (std::vector<std::string>{"ShopDb.Orders.order_id=order_id", "ShopDb.Items.product_id=product_id"}));
}

TEST_F(RelationsTest, MasterDetailsStoreOnePairAndHideTheLowerPanel) {
  const auto document = folder.document("Shop", "ShopDb", shopObjects());
  configure(document, 0, "Orders");
  configure(document, 1, "Items");
  // Both layouts with one pair behave alike. The second round finds the ini file of the first and
  // writes the same key again, so the single line expected below also shows that saving replaces
  // an entry and does not add another.
  for (int layoutNumber : {1, 2}) {
    SCOPED_TRACE(layoutNumber);
    auto dialog = openRelations(document, layoutNumber);
    EXPECT_TRUE(control<QWidget>(*dialog, "Panel2")->isHidden());
    // The lower boxes are not merely hidden but left unfilled, and the last two relation fields
    // are stored empty to match.
    EXPECT_EQ(control<QComboBox>(*dialog, "cbTable2b")->count(), 0);
    choose(*dialog, "cbTable1", "customer");
    choose(*dialog, "cbTable2", "quantity");
    control<QPushButton>(*dialog, "btnOK")->click();
    EXPECT_EQ(pageOf(layout, layoutNumber).RelationFields,
              (std::array<std::string, 4>{"customer", "quantity", "", ""}));
    EXPECT_EQ(folder.ini().ReadSectionValues("TABLE_KEY"),
              (std::vector<std::string>{"ShopDb.Orders=customer"}));
  }
}

TEST_F(RelationsTest, TheRememberedPairIsPreselectedWithoutRegardToCase) {
  const auto document = folder.document("Shop", "ShopDb", shopObjects());
  configure(document, 0, "Orders");
  configure(document, 1, "Items");
  configure(document, 2, "Products");
  // The four expected texts follow the order of the boxes in the dialog. Where nothing applies,
  // the first field of each table is expected.
  struct Case {
    std::string ini;
    QString table1, table2, table2b, table3;
  };
  const std::vector<Case> cases = {
      // Both pairs remembered, in other letter cases.
      {"[TABLE_KEY]\nShopDb.Orders=ORDER_ID\nShopDb.Items=Product_ID\n"
       "[TABLE_REL]\nShopDb.Orders.ORDER_ID=Order_Id\nShopDb.Items.Product_ID=PRODUCT_ID\n",
       "order_id", "order_id", "product_id", "product_id"},
      // A key without its related field preselects nothing.
      {"[TABLE_KEY]\nShopDb.Orders=total\n", "order_id", "item_id", "item_id", "product_id"},
      // Fields the tables do not hold leave the first entries.
      {"[TABLE_KEY]\nShopDb.Orders=gone\n[TABLE_REL]\nShopDb.Orders.gone=missing\n", "order_id", "item_id",
       "item_id", "product_id"},
      // Another database's pair is not this one's.
      {"[TABLE_KEY]\nOtherDb.Orders=total\n[TABLE_REL]\nOtherDb.Orders.total=quantity\n", "order_id",
       "item_id", "item_id", "product_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    // Written before the dialog opens, because the remembered pairs are looked up while it is set
    // up. No round clicks OK, so the page's tables and the ini file stay free of traces from the
    // round before.
    folder.write("Data/VeskGrid.ini", c.ini);
    auto dialog = openRelations(document, 0);
    EXPECT_EQ(control<QComboBox>(*dialog, "cbTable1")->currentText(), c.table1);
    EXPECT_EQ(control<QComboBox>(*dialog, "cbTable2")->currentText(), c.table2);
    EXPECT_EQ(control<QComboBox>(*dialog, "cbTable2b")->currentText(), c.table2b);
    EXPECT_EQ(control<QComboBox>(*dialog, "cbTable3")->currentText(), c.table3);
    // Nothing has to be remembered for OK to work, since every box has at least its first entry
    // selected.
    EXPECT_TRUE(control<QPushButton>(*dialog, "btnOK")->isEnabled());
  }
}

TEST_F(RelationsTest, ATableTheCurrentDocumentDoesNotHoldLeavesOnlyCancel) {
  configure(folder.document("Shop", "ShopDb", shopObjects()), 0, "Orders");
  configure(folder.document("Shop", "ShopDb", shopObjects()), 1, "Items");
  // The project was switched: the other document has Orders but no Items.
  const auto other = folder.document("Other", "OtherDb", {shopObjects()[0], shopObjects()[2]});
  auto dialog = openRelations(other, 1);
  // Orders is found in the new document and lists its four fields, while Items gives an empty box.
  // One side without a field is enough to disable OK, as no pair can be formed.
  EXPECT_EQ(control<QComboBox>(*dialog, "cbTable1")->count(), 4);
  EXPECT_EQ(control<QComboBox>(*dialog, "cbTable2")->count(), 0);
  EXPECT_FALSE(control<QPushButton>(*dialog, "btnOK")->isEnabled());
  control<QPushButton>(*dialog, "btnCancel")->click();
  EXPECT_EQ(pageOf(layout, 1).RelationFields, (std::array<std::string, 4>{}));
  EXPECT_FALSE(std::filesystem::exists(folder.iniPath()));
}

TEST_F(RelationsTest, HostileNamesReachThePageButNotTheIniFileKeys) {
  // The table name is part of the keys in both sections, and the field name is part of the key in
  // TABLE_REL. "ShopDb.Or=ders" would be cut at its "=" and remembered for a table named "Or".
  const std::vector<DocObject> objects = {
      {"Or=ders", {{"id"}, {"key=x"}, {"c"}}},
      {"Items", {{"id"}, {"order"}, {"c"}}},
  };
  const auto document = folder.document("Shop", "ShopDb", objects);
  configure(document, 0, "Or=ders");
  configure(document, 1, "Items");
  auto dialog = openRelations(document, 1);
  choose(*dialog, "cbTable1", "key=x");
  choose(*dialog, "cbTable2", "order");
  control<QPushButton>(*dialog, "btnOK")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(pageOf(layout, 1).RelationFields, (std::array<std::string, 4>{"key=x", "order", "", ""}));
  // No section exists, so the pair was left out as a whole and not stored by halves.
  EXPECT_EQ(folder.ini().ReadSections(), (std::vector<std::string>{}));
}

// -------------------------------------------------------- code-options dialog

class CodeParamsTest : public ::testing::Test {
 protected:
  // Creating the dialog already reads the ini file and applies the values to the page, before
  // anything is clicked. A test that needs remembered values has to write the file before this
  // call.
  std::unique_ptr<ui::TfrmCodeParams> create() {
    auto dialog = std::make_unique<ui::TfrmCodeParams>(folder.path(), layout);
    dialog->show();
    return dialog;
  }
  // The controls are numbered from 1 and the page's arrays from 0: edtSize1 belongs to
  // PageSizes[0].
  static QSpinBox* size(const QObject& dialog, int table) {
    const std::string name = "edtSize" + std::to_string(table);
    return control<QSpinBox>(dialog, name.c_str());
  }

  SilverFolder folder;
  silver::TLayoutDM layout;
};

TEST_F(CodeParamsTest, AFreshIniFileGivesTheDefaultsAndAppliesThemAtCreation) {
  auto dialog = create();
  EXPECT_EQ(dialog->windowTitle(), "Code Options");
  EXPECT_EQ(control<QLineEdit>(*dialog, "edtNamespace")->text(), "SilverlightApplication1");
  EXPECT_EQ(control<QLineEdit>(*dialog, "edtServiceName")->text(), "VeskSampleService");
  EXPECT_EQ(size(*dialog, 1)->value(), 40);
  EXPECT_EQ(size(*dialog, 2)->value(), 20);
  EXPECT_EQ(size(*dialog, 3)->value(), 20);
  // The page has its values although OK was not clicked. Creating the dialog applies them but
  // writes no ini file, as the last check shows.
  const silver::XamlPageData page = pageOf(layout, 0);
  EXPECT_EQ(page.Namespace, "SilverlightApplication1");
  EXPECT_EQ(page.ServiceName, "VeskSampleService");
  EXPECT_EQ(page.PageSizes, (std::array<std::int32_t, 3>{40, 20, 20}));
  EXPECT_FALSE(std::filesystem::exists(folder.iniPath()));
}

TEST_F(CodeParamsTest, RememberedPageSizesAreReadWithinTheLimitsAndNonNumbersKeepTheDefault) {
  struct Case {
    std::string stored;
    std::int32_t size1;
  };
  // A readable number is brought into the range 40 to 100 of the first table: 500 becomes 100,
  // while 10 and -70 become 40. A text that is no whole number gives the default, also 40, and so
  // does 99999999999, which does not fit into 32 bits.
  for (const Case& c : {Case{"55", 55}, Case{"abc", 40}, Case{"12.5", 40}, Case{"", 40}, Case{"500", 100},
                        Case{"10", 40}, Case{"-70", 40}, Case{"99999999999", 40}}) {
    SCOPED_TRACE(c.stored);
    folder.write(
        "Data/VeskGrid.ini",
        "[CODE_OPTIONS]\nNameSpace=Shop.Pages\nServiceName=ShopService\nSize1=" + c.stored + "\nSize3=33\n");
    auto dialog = create();
    EXPECT_EQ(size(*dialog, 1)->value(), c.size1);
    const silver::XamlPageData page = pageOf(layout, 0);
    // Size2 is absent from the file and keeps its default 20, and Size3 is read as 33. A bad Size1
    // therefore does not stop the other entries from being read.
    EXPECT_EQ(page.PageSizes, (std::array<std::int32_t, 3>{c.size1, 20, 33}));
    EXPECT_EQ(page.Namespace, "Shop.Pages");
    EXPECT_EQ(page.ServiceName, "ShopService");
  }
}

// The names' limit of 64 characters binds typing only: a remembered longer
// name is shown and applied whole.
TEST_F(CodeParamsTest, TheLengthLimitBindsTypingOnly) {
  // The names are 75 and 70 characters long, both above the limit. QLineEdit's maximum length also
  // cuts a text given to setText, so a limit already in force when the names are loaded would
  // shorten them.
  const std::string nameSpace = "Shop." + std::string(70, 'n');
  const std::string service(70, 's');
  folder.write("Data/VeskGrid.ini",
               "[CODE_OPTIONS]\nNameSpace=" + nameSpace + "\nServiceName=" + service + "\n");
  auto dialog = create();
  auto* nameSpaceBox = control<QLineEdit>(*dialog, "edtNamespace");
  auto* serviceBox = control<QLineEdit>(*dialog, "edtServiceName");
  EXPECT_EQ(nameSpaceBox->text().toStdString(), nameSpace);
  EXPECT_EQ(serviceBox->text().toStdString(), service);
  const silver::XamlPageData page = pageOf(layout, 0);
  EXPECT_EQ(page.Namespace, nameSpace);
  EXPECT_EQ(page.ServiceName, service);
  // Emptied and then typed into key by key, each edit takes the first 64 of the 70 characters and
  // ignores the rest.
  for (QLineEdit* box : {nameSpaceBox, serviceBox}) {
    box->clear();
    QTest::keyClicks(box, QString(70, QLatin1Char('x')));
    EXPECT_EQ(box->text(), QString(64, QLatin1Char('x'))) << box->objectName().toStdString();
  }
}

TEST_F(CodeParamsTest, OkWritesAndAppliesCancelKeepsTheEditsForTheNextShowingOnly) {
  auto dialog = create();
  control<QLineEdit>(*dialog, "edtNamespace")->setText("  Padded.Ns  ");
  size(*dialog, 2)->setValue(35);
  // Cancel leaves three things apart: the page keeps the values applied at creation, the ini file
  // is not created, and the edits stay in the dialog object.
  control<QPushButton>(*dialog, "btnCancel")->click();
  EXPECT_EQ(pageOf(layout, 0).Namespace, "SilverlightApplication1");
  EXPECT_EQ(pageOf(layout, 0).PageSizes[1], 20);
  EXPECT_FALSE(std::filesystem::exists(folder.iniPath()));
  EXPECT_EQ(control<QLineEdit>(*dialog, "edtNamespace")->text(), "  Padded.Ns  ");

  // The same object is shown again, so OK now confirms the edits made before Cancel. A newly
  // created dialog would have started from the ini file or the defaults.
  dialog->show();
  control<QPushButton>(*dialog, "btnOK")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // The spaces around the name are kept in the page and, further down, in the ini file and in the
  // next run. An ini reader or writer that trimmed values would break this.
  EXPECT_EQ(pageOf(layout, 0).Namespace, "  Padded.Ns  ");
  EXPECT_EQ(pageOf(layout, 0).PageSizes, (std::array<std::int32_t, 3>{40, 35, 20}));
  const auto ini = folder.ini();
  // OK writes all five entries, the unchanged ones too, so the file holds a complete set after the
  // first save.
  EXPECT_EQ(ini.ReadSection("CODE_OPTIONS"),
            (std::vector<std::string>{"NameSpace", "ServiceName", "Size1", "Size2", "Size3"}));
  EXPECT_EQ(ini.ReadString("CODE_OPTIONS", "NameSpace", ""), "  Padded.Ns  ");
  EXPECT_EQ(ini.ReadString("CODE_OPTIONS", "ServiceName", ""), "VeskSampleService");
  EXPECT_EQ(ini.ReadString("CODE_OPTIONS", "Size2", ""), "35");

  // A new run reads what was written.
  silver::TLayoutDM nextRun;
  // A separate page module makes sure that the values come from the ini file and not from the page
  // filled above. Creating the dialog is enough to apply them.
  ui::TfrmCodeParams next(folder.path(), nextRun);
  EXPECT_EQ(pageOf(nextRun, 0).Namespace, "  Padded.Ns  ");
  EXPECT_EQ(pageOf(nextRun, 0).PageSizes, (std::array<std::int32_t, 3>{40, 35, 20}));
}

TEST_F(CodeParamsTest, PageSizesTakeNoTypingAndStepByOneOrTenWithinTheirLimits) {
  auto dialog = create();
  QSpinBox* first = size(*dialog, 1);
  first->setFocus();
  // The digit must be ignored: a typed value could pass through numbers outside the range, while
  // the steps cannot.
  QTest::keyClicks(first, "7");
  EXPECT_EQ(first->value(), 40);
  QTest::keyClick(first, Qt::Key_Up);
  EXPECT_EQ(first->value(), 41);
  QTest::keyClick(first, Qt::Key_PageUp);
  EXPECT_EQ(first->value(), 51);
  QTest::keyClick(first, Qt::Key_Down);
  EXPECT_EQ(first->value(), 50);
  // Ten steps of 10 from 50 would reach 150 but stop at 100, and ten steps down from there stop at
  // 40. The range ends at the limit and does not wrap round.
  for (int i = 0; i < 10; ++i) QTest::keyClick(first, Qt::Key_PageUp);
  EXPECT_EQ(first->value(), 100);
  for (int i = 0; i < 10; ++i) QTest::keyClick(first, Qt::Key_PageDown);
  EXPECT_EQ(first->value(), 40);
  EXPECT_EQ(size(*dialog, 2)->minimum(), 20);
  EXPECT_EQ(size(*dialog, 3)->maximum(), 100);
}

// An empty namespace, service name or namespace part gives C# that does not
// compile: OK refuses it with a message, over the dialog, that says why;
// nothing is written or applied and the dialog stays open with the text.
TEST_F(CodeParamsTest, OkRefusesAnEmptyNamespaceOrServiceNameAndSaysWhy) {
  struct Case {
    std::string nameSpace, service;
    std::string message;  // its beginning
  };
  // A namespace of blanks counts as empty. "Shop..Pages" has its empty part in the middle and
  // "Shop." at the end, after the last dot, so checking for two dots in a row would not be enough.
  const std::vector<Case> cases = {
      {"", "ShopService", "The namespace is empty: "},
      {"   ", "ShopService", "The namespace is empty: "},
      {"Shop..Pages", "ShopService", "The namespace \"Shop..Pages\" has an empty part: "},
      {"Shop.", "ShopService", "The namespace \"Shop.\" has an empty part: "},
      {"Shop.Pages", "", "The service name is empty: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameSpace + " / " + c.service);
    auto dialog = create();
    control<QLineEdit>(*dialog, "edtNamespace")->setText(QString::fromStdString(c.nameSpace));
    control<QLineEdit>(*dialog, "edtServiceName")->setText(QString::fromStdString(c.service));
    // A valid change beside the bad name: were the values applied one by one, the 55 would reach
    // the page before the refusal. The check for 40 at the end of the loop rules that out.
    size(*dialog, 1)->setValue(55);
    QWidget* owner = nullptr;
    // The parent can only be asked for while the box exists, hence the callback. Since it is given
    // in place of the standard answer, it has to call defaultAnswer itself, or click() would not
    // return.
    ModalWatcher watcher([&owner](QWidget* box) {
      owner = box->parentWidget();
      ModalWatcher::defaultAnswer(box);
    });
    control<QPushButton>(*dialog, "btnOK")->click();
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(watcher.seen()[0].text.startsWith(QString::fromStdString(c.message)))
        << watcher.seen()[0].text.toStdString();
    // With the dialog as its parent the message stays above it; a box without a parent could open
    // behind.
    EXPECT_EQ(owner, dialog.get());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLineEdit>(*dialog, "edtNamespace")->text(), QString::fromStdString(c.nameSpace));
    EXPECT_FALSE(std::filesystem::exists(folder.iniPath()));
    EXPECT_EQ(pageOf(layout, 0).Namespace, "SilverlightApplication1");
    EXPECT_EQ(pageOf(layout, 0).ServiceName, "VeskSampleService");
    EXPECT_EQ(pageOf(layout, 0).PageSizes[0], 40);
  }
}

// A remembered name the code cannot take leaves the default in its edit and
// in the page; the other remembered values are read as always.
TEST_F(CodeParamsTest, ARememberedEmptyNameKeepsTheDefault) {
  // "NameSpace=" is present but empty, which differs from a missing entry: reading it gives an
  // empty text and not the default, so the dialog has to reject the value itself.
  folder.write("Data/VeskGrid.ini", "[CODE_OPTIONS]\nNameSpace=\nServiceName=ShopService\nSize1=55\n");
  {
    auto dialog = create();
    EXPECT_EQ(control<QLineEdit>(*dialog, "edtNamespace")->text(), "SilverlightApplication1");
    EXPECT_EQ(control<QLineEdit>(*dialog, "edtServiceName")->text(), "ShopService");
    const silver::XamlPageData page = pageOf(layout, 0);
    EXPECT_EQ(page.Namespace, "SilverlightApplication1");
    EXPECT_EQ(page.ServiceName, "ShopService");
    EXPECT_EQ(page.PageSizes[0], 55);
  }
  // Both names are unusable now, one by an empty part and one by being blank. The page still holds
  // "ShopService" from the first dialog, so the default expected below must really have been
  // applied and not just left in place.
  folder.write("Data/VeskGrid.ini", "[CODE_OPTIONS]\nNameSpace=Shop..Pages\nServiceName=  \n");
  auto dialog = create();
  EXPECT_EQ(pageOf(layout, 0).Namespace, "SilverlightApplication1");
  EXPECT_EQ(pageOf(layout, 0).ServiceName, "VeskSampleService");
}

TEST_F(CodeParamsTest, AnUnwritableDataFolderIsReportedAndNothingIsApplied) {
  auto dialog = create();
  control<QLineEdit>(*dialog, "edtServiceName")->setText("Other");
  ModalWatcher watcher;
  {
    ReadOnlyFolder readOnly(folder.path(), folder.path() / "Data");
    control<QPushButton>(*dialog, "btnOK")->click();
  }
  ASSERT_EQ(watcher.seen().size(), 1u);
  // Critical marks a save that failed, as against the Warning for a name that OK refuses.
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(dialog->isVisible());
  // The page changes only when the ini file could be written, so the page and the remembered
  // values do not drift apart.
  EXPECT_EQ(pageOf(layout, 0).ServiceName, "VeskSampleService");
}

}  // namespace
