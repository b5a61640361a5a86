// The structure editor on the offscreen platform, driven through its controls
// by object name, with its files in a program folder of the test's own.
#include "ui/frm_user_def_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <memory>

#include "qt_test_support.h"
#include "read_only_folder.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// gtest finds these printers by argument-dependent lookup. The Qt types are global, so the
// functions must stay outside the namespaces that follow.
inline void PrintTo(const QStringList& texts, std::ostream* out) { *out << texts.join(" / ").toStdString(); }

namespace {

using namespace quillmar::testing;
namespace ui = quillmar::ui;
namespace fs = std::filesystem;

// Part of a grid file: "cw column,width" lines, then cells as "column,row,text", with the titles
// in row 0. A size line such as "5,2" goes before it: five columns and two rows, the title row
// included. Member rows thus start at 1 in the file but at 0 in the widget, and the file puts the
// column first where cell() takes the row first.
const std::string kTitlesAndWidths =
    "cw 0,20\r\ncw 1,160\r\ncw 2,72\r\ncw 3,44\r\ncw 4,160\r\n"
    "1,0,Name\r\n2,0,Type\r\n3,0,Length\r\n4,0,Comment\r\n";

// Gives a test its own program folder and a watcher for message boxes, with helpers that work on
// the form by object name. The usual course is to write files, create the form, act through its
// controls, then compare the widgets with the exact bytes on disk. Edits go through real cell
// editors, so they pass through the form's own checks and save points.
class UserDefDataTest : public ::testing::Test {
 protected:
  // Makes the folder up front, so that tests can write and list files there whether or not the
  // form has saved anything.
  void SetUp() override { fs::create_directories(uds()); }

  fs::path uds() const { return folder.path() / "Data" / "UDS"; }
  std::string file(const std::string& name) const { return TempFolder::read(uds() / name); }
  void writeFile(const std::string& name, const std::string& text) const {
    folder.write("Data/UDS/" + name, text);
  }

  // The form reads UDS.dat and the first structure when it is created, so files a test wants to be
  // read must be written before this call.
  std::unique_ptr<ui::TfrmUserDefData> createForm() {
    auto form = std::make_unique<ui::TfrmUserDefData>(folder.path());
    form->show();
    return form;
  }

  template <typename T>
  static T* control(const QWidget& form, const char* name) {
    // findChild() searches all descendants for both type and name. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    T* widget = form.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QListWidget* types(const QWidget& form) { return control<QListWidget>(form, "lbTypes"); }
  static QTableWidget* grid(const QWidget& form) { return control<QTableWidget>(form, "AdvGrid"); }
  // QPushButton::click() does nothing on a disabled button, so tests look at enabled() where that
  // matters.
  static void click(const QWidget& form, const char* button) { control<QPushButton>(form, button)->click(); }
  static bool enabled(const QWidget& form, const char* button) {
    return control<QPushButton>(form, button)->isEnabled();
  }

  static QStringList listEntries(const QWidget& form) {
    QStringList names;
    for (int i = 0; i < types(form)->count(); ++i) names << types(form)->item(i)->text();
    return names;
  }
  // A cell without an item reads as empty text, so a row with no content comes out as "|||" in
  // rows().
  static QString cell(const QWidget& form, int row, int column) {
    const QTableWidgetItem* item = grid(form)->item(row, column);
    return item == nullptr ? QString() : item->text();
  }
  // The member rows as "name|type|length|comment".
  static QStringList rows(const QWidget& form) {
    QStringList result;
    // Column 0 is the fixed column and holds no member data, so it is left out.
    // "Member1|String|64|" ends with a bar because its comment is empty.
    for (int row = 0; row < grid(form)->rowCount(); ++row) {
      result << QStringList{cell(form, row, 1), cell(form, row, 2), cell(form, row, 3), cell(form, row, 4)}
                    .join('|');
    }
    return result;
  }

  // Closed editors go away later; they must not be found as the next one.
  static void settle() {
    // Editors are removed with deleteLater(), and processEvents() alone does not reliably deliver
    // those deletions, so they are sent explicitly. The second call runs queued work such as an
    // editor's commit, which can close another editor; callers that look up an editor by name
    // therefore settle again first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // Return commits the editor's text once the queued commit has run.
  static void pressReturn(QWidget* editor) {
    // The item delegate queues the commit on Return, so without settle() the cell would still show
    // the old text.
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
  }
  // Opens the cell's editor; null when the cell cannot be edited.
  template <typename Editor>
  static Editor* editCell(const QWidget& form, int row, int column, const char* editorName) {
    // Editors of one kind share an object name. An earlier one still waiting for deletion could be
    // found in place of the new one.
    settle();
    QTableWidget* table = grid(form);
    table->setCurrentCell(row, column);
    // For a cell that may not be edited, edit() opens nothing and the lookup below returns null,
    // which tests use to prove that a cell is locked.
    table->edit(table->currentIndex());
    return table->findChild<Editor*>(editorName);
  }
  // Types text into the cell's text editor and leaves it with Return.
  static void typeIntoCell(const QWidget& form, int row, int column, const QString& text) {
    // A failed ASSERT leaves only this helper; the test that called it goes on and fails at its
    // own checks.
    auto* editor = editCell<QLineEdit>(form, row, column, "TextEditor");
    ASSERT_NE(editor, nullptr);
    // setText() replaces the whole content and can bring in characters that are hard to type, such
    // as line breaks.
    editor->setText(text);
    pressReturn(editor);
  }
  static void renameEntry(const QWidget& form, int row, const QString& text) {
    settle();
    QListWidget* list = types(form);
    // Making the row current can change the selection, which is itself a save point for the
    // structure shown before.
    list->setCurrentRow(row);
    list->editItem(list->item(row));
    auto* editor = list->findChild<QLineEdit*>("NameEditor");
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    pressReturn(editor);
  }

  // Lets queued events run until the watcher has seen count dialogs.
  void waitForDialogs(std::size_t count) {
    // Waits at most 300 times 10 ms, about three seconds, and returns early once the count is
    // reached. It reports no failure itself, so callers check the exact number of dialogs
    // afterwards.
    for (int i = 0; i < 300 && watcher.seen().size() < count; ++i) QTest::qWait(10);
  }

  // Declared before the watcher and so destroyed after it; a form made in a test body is gone
  // before either.
  ProgramFolder folder;
  ModalWatcher watcher;
};

TEST_F(UserDefDataTest, NewStructuresInAnEmptyFolder) {
  auto form = createForm();
  EXPECT_EQ(form->windowTitle(), "User Defined Data Structures");
  EXPECT_EQ(types(*form)->count(), 0);
  EXPECT_FALSE(enabled(*form, "btnNewMember"));
  EXPECT_FALSE(enabled(*form, "btnDelStructure"));
  EXPECT_FALSE(enabled(*form, "btnDelMember"));

  // A new structure gets the first free "UserDefined" number and starts with one member, a String
  // of length 64.
  click(*form, "btnNewComplex");
  EXPECT_EQ(listEntries(*form), QStringList{"UserDefined1"});
  EXPECT_EQ(types(*form)->currentRow(), 0);
  EXPECT_EQ(rows(*form), QStringList{"Member1|String|64|"});
  EXPECT_TRUE(enabled(*form, "btnNewMember"));
  EXPECT_TRUE(enabled(*form, "btnDelStructure"));
  EXPECT_FALSE(fs::exists(uds() / "UserDefined1.dat"));  // not saved until a save point

  click(*form, "btnNewComplex");
  EXPECT_EQ(listEntries(*form), (QStringList{"UserDefined1", "UserDefined2"}));
  EXPECT_EQ(types(*form)->currentRow(), 1);
  // Selecting the new structure saved the one shown before.
  EXPECT_EQ(file("UserDefined1.dat"),
            "5,2\r\n" + kTitlesAndWidths + "1,1,Member1\r\n2,1,String\r\n3,1,64\r\n");
  // A selection change saves only the members of a structure; the list of structures is not
  // written by it.
  EXPECT_FALSE(fs::exists(uds() / "UDS.dat"));

  click(*form, "btnOK");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(file("UDS.dat"), "UserDefined1\r\nUserDefined2\r\n");
  // The grid file does not contain the structure's name, so two untouched new structures have
  // identical files.
  EXPECT_EQ(file("UserDefined2.dat"), file("UserDefined1.dat"));
  EXPECT_TRUE(watcher.seen().empty());
}

TEST_F(UserDefDataTest, CancelKeepsTheListUntilTheNextOk) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  click(*form, "btnNewComplex");
  // Cancel closes the form without writing the list, but it neither takes back members already
  // saved nor forgets the new entries.
  click(*form, "btnCancel");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_FALSE(fs::exists(uds() / "UDS.dat"));
  EXPECT_TRUE(fs::exists(uds() / "UserDefined1.dat"));  // saved by the selection change

  // The same form object is shown again, so the entries come from its memory; UDS.dat still does
  // not exist.
  form->show();
  EXPECT_EQ(listEntries(*form), (QStringList{"UserDefined1", "UserDefined2"}));
  click(*form, "btnOK");
  EXPECT_EQ(file("UDS.dat"), "UserDefined1\r\nUserDefined2\r\n");
}

TEST_F(UserDefDataTest, NameOperations) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  click(*form, "btnNewComplex");
  click(*form, "btnNewMember");
  // Counting ignores case, which is what the duplicate checks need: names differing only in case
  // are refused.
  EXPECT_EQ(form->CountStructureName("userdefined2"), 1);
  EXPECT_EQ(form->CountStructureName("UserDefined3"), 0);
  EXPECT_EQ(form->CountMemberName("MEMBER2"), 1);
  // Unlike CountMemberName(), MemberExists() compares with case, so "member2" is not found
  // although the count for "MEMBER2" is 1.
  EXPECT_TRUE(form->MemberExists("Member2"));
  EXPECT_FALSE(form->MemberExists("member2"));
  // The leading digit is dropped, then blanks, brackets and the dot become "_" one by one: " ("
  // and ".)" each give two underscores.
  EXPECT_EQ(ui::TfrmUserDefData::SanitizeName("2nd Order (rev.)"), "nd_Order__rev__");
}

TEST_F(UserDefDataTest, MemberNamesAreCleanedAndSaved) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  // Leaving a cell with an accepted text is a save point, so the file is there right after this
  // call.
  typeIntoCell(*form, 0, 1, "2nd Order (rev.)");
  EXPECT_EQ(rows(*form), QStringList{"nd_Order__rev__|String|64|"});
  EXPECT_EQ(file("UserDefined1.dat"),
            "5,2\r\n" + kTitlesAndWidths + "1,1,nd_Order__rev__\r\n2,1,String\r\n3,1,64\r\n");

  // The first member was renamed, which makes "Member1" free again, and the new member takes it
  // rather than "Member2".
  click(*form, "btnNewMember");
  EXPECT_EQ(cell(*form, 1, 1), "Member1");
  EXPECT_TRUE(enabled(*form, "btnDelMember"));
  // Line breaks and tabs inside a name cannot split the grid file's lines.
  typeIntoCell(*form, 1, 1, "Line\r\n2\tEnd");
  EXPECT_EQ(cell(*form, 1, 1), "Line__2_End");
  // Only digits, so nothing is left after cleaning. A member cell accepts the empty name without a
  // message, whereas a structure name like this is refused.
  typeIntoCell(*form, 1, 1, "123");
  EXPECT_EQ(cell(*form, 1, 1), "");
  // Empty cells are not written, so there is no "1,2," line. The row still counts in "5,3": the
  // title row and two members.
  EXPECT_EQ(file("UserDefined1.dat"),
            "5,3\r\n" + kTitlesAndWidths +
                "1,1,nd_Order__rev__\r\n2,1,String\r\n3,1,64\r\n2,2,String\r\n3,2,64\r\n");
  EXPECT_TRUE(watcher.seen().empty());
}

TEST_F(UserDefDataTest, DuplicateMemberNameIsRefused) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  click(*form, "btnNewMember");
  // Differs from "Member1" only in case and must still be refused.
  typeIntoCell(*form, 1, 1, "MEMBER1");
  waitForDialogs(1);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text,
            "Data member already exists. Please use a unique name for the data member.");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(cell(*form, 1, 1), "Member2");
  // Neither adding a member nor a refused edit saves anything, so the file must not exist yet.
  EXPECT_FALSE(fs::exists(uds() / "UserDefined1.dat"));
  // The cell is in edit again with what was typed.
  auto* editor = grid(*form)->findChild<QLineEdit*>("TextEditor");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "MEMBER1");
  // The refused text is corrected in the reopened editor; this commit is the first save point of
  // the test.
  editor->setText("Other");
  pressReturn(editor);
  EXPECT_EQ(rows(*form), (QStringList{"Member1|String|64|", "Other|String|64|"}));
  EXPECT_TRUE(fs::exists(uds() / "UserDefined1.dat"));
}

TEST_F(UserDefDataTest, TypeEditorSetsTheLengthAndLocksIt) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  auto* combo = editCell<QComboBox>(*form, 0, 2, "TypeEditor");
  ASSERT_NE(combo, nullptr);
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  EXPECT_EQ(items, (QStringList{"Integer", "String", "DatetTime", "Float", "Boolean"}));
  EXPECT_EQ(combo->currentText(), "String");
  // One step up from "String". The length cell follows the choice at once, before Return commits
  // the type.
  QTest::keyClick(combo, Qt::Key_Up);  // Integer
  EXPECT_EQ(cell(*form, 0, 3), "1");
  pressReturn(combo);
  EXPECT_EQ(rows(*form), QStringList{"Member1|Integer|1|"});
  // The length can be edited only while the type is "String"; the other types have a fixed length
  // of 1.
  EXPECT_FALSE(form->AdvGridCanEditCell(0, 3));
  EXPECT_EQ(editCell<QSpinBox>(*form, 0, 3, "LengthEditor"), nullptr);
  EXPECT_EQ(file("UserDefined1.dat"),
            "5,2\r\n" + kTitlesAndWidths + "1,1,Member1\r\n2,1,Integer\r\n3,1,1\r\n");

  combo = editCell<QComboBox>(*form, 0, 2, "TypeEditor");
  ASSERT_NE(combo, nullptr);
  // Going back to "String" restores the usual length of 64 and unlocks the length cell.
  QTest::keyClick(combo, Qt::Key_Down);  // String
  EXPECT_EQ(cell(*form, 0, 3), "64");
  pressReturn(combo);

  auto* spin = editCell<QSpinBox>(*form, 0, 3, "LengthEditor");
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->value(), 64);
  spin->setValue(128);
  pressReturn(spin);
  EXPECT_EQ(rows(*form), QStringList{"Member1|String|128|"});
  EXPECT_EQ(file("UserDefined1.dat"),
            "5,2\r\n" + kTitlesAndWidths + "1,1,Member1\r\n2,1,String\r\n3,1,128\r\n");

  // Any other type sets the length to 1.
  combo = editCell<QComboBox>(*form, 0, 2, "TypeEditor");
  ASSERT_NE(combo, nullptr);
  // The length of 128 entered before is not kept: a change of type always sets the length anew.
  QTest::keyClick(combo, Qt::Key_Down);  // DatetTime
  EXPECT_EQ(cell(*form, 0, 3), "1");
  pressReturn(combo);
  EXPECT_EQ(cell(*form, 0, 2), "DatetTime");
  EXPECT_EQ(editCell<QLineEdit>(*form, 0, 0, "TextEditor"), nullptr);  // the fixed column
}

TEST_F(UserDefDataTest, DeleteMemberRules) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  click(*form, "btnNewMember");
  click(*form, "btnNewMember");
  EXPECT_EQ(rows(*form), (QStringList{"Member1|String|64|", "Member2|String|64|", "Member3|String|64|"}));
  // The button deletes the member of the current cell, so a cell has to be chosen first.
  grid(*form)->setCurrentCell(1, 1);
  EXPECT_TRUE(enabled(*form, "btnDelMember"));
  click(*form, "btnDelMember");
  EXPECT_EQ(rows(*form), (QStringList{"Member1|String|64|", "Member3|String|64|"}));
  EXPECT_FALSE(fs::exists(uds() / "UserDefined1.dat"));  // deleting a member saves nothing
  grid(*form)->setCurrentCell(0, 1);
  click(*form, "btnDelMember");
  EXPECT_EQ(rows(*form), QStringList{"Member3|String|64|"});
  // With one member left there is nothing the button may remove, so it is disabled again.
  EXPECT_FALSE(enabled(*form, "btnDelMember"));
}

TEST_F(UserDefDataTest, DeletingTheOnlyMemberEmptiesItsRow) {
  writeFile("UDS.dat", "One\r\nTwo\r\n");
  // These files have no width or title lines; the size line and the cells are enough for reading.
  writeFile("One.dat", "5,2\r\n1,1,Only\r\n2,1,Integer\r\n3,1,1\r\n4,1,a comment\r\n");
  writeFile("Two.dat", "5,3\r\n1,1,A\r\n1,2,B\r\n");
  auto form = createForm();
  EXPECT_EQ(rows(*form), QStringList{"Only|Integer|1|a comment"});
  EXPECT_FALSE(enabled(*form, "btnDelMember"));
  // A second structure with two members is needed to get the delete button enabled before going
  // back to the structure with one.
  types(*form)->setCurrentRow(1);
  grid(*form)->setCurrentCell(0, 4);
  EXPECT_TRUE(enabled(*form, "btnDelMember"));
  // The button stays enabled into a structure with one member.
  types(*form)->setCurrentRow(0);
  ASSERT_TRUE(enabled(*form, "btnDelMember"));
  click(*form, "btnDelMember");
  // The row is cleared rather than removed, because the grid keeps at least one member row.
  EXPECT_EQ(rows(*form), QStringList{"|||"});
  EXPECT_EQ(grid(*form)->rowCount(), 1);
  EXPECT_FALSE(enabled(*form, "btnDelMember"));
  // Choosing a cell normally updates the button; with a single row it must stay disabled.
  grid(*form)->setCurrentCell(0, 1);
  EXPECT_FALSE(enabled(*form, "btnDelMember"));
}

// Names the wizard's name check refuses would block every database: the
// editor refuses them with the reason, naming the structure and its file.
// The entry or cell opens again with what was typed; nothing is saved.
TEST_F(UserDefDataTest, HostileNamesAreRefusedWithTheReason) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  // Writes the list and the grid file once, so the end of the test can prove that the refused
  // names changed neither.
  click(*form, "btnOK");
  form->show();
  // Both messages contain this part, so the user can find the structure and its file from the text
  // alone.
  const std::string structure =
      "the structure \"UserDefined1\" (file " + (uds() / "UserDefined1.dat").string() + ")";
  const std::string illegal =
      ", which no name of the service may hold (the illegal characters are: space . \" : ; } { [ ] ! @ $ % ^ "
      "& * ( ) "
      "` #).";
  const std::string gridFile = file("UserDefined1.dat");
  // "typed" goes into the editor and "holds" is the part of the message that lists the illegal
  // characters found.
  struct Case {
    std::string typed;
    std::string holds;
  };
  // A character is listed once even if it occurs twice, as the quote in the third case. The blanks
  // around the last name are not listed, because cleaning turns them into "_" before they could do
  // harm.
  const std::vector<Case> cases = {{"Order:Line", "\":\""},
                                   {"a;b", "\";\""},
                                   {"Say\"Hi\"", "\"\"\""},
                                   {"tick`tock", "\"`\""},
                                   {" x:y;z ", "\":\" and \";\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // As a structure name.
    std::size_t before = watcher.seen().size();
    renameEntry(*form, 0, QString::fromStdString(c.typed));
    waitForDialogs(before + 1);
    ASSERT_EQ(watcher.seen().size(), before + 1);
    EXPECT_EQ(watcher.seen().back().text.toStdString(),
              "\"" + c.typed + "\" cannot be the name of " + structure + ": it holds " + c.holds + illegal);
    EXPECT_EQ(watcher.seen().back().icon, QMessageBox::Critical);
    auto* nameEditor = types(*form)->findChild<QLineEdit*>("NameEditor");
    ASSERT_NE(nameEditor, nullptr);
    EXPECT_EQ(nameEditor->text().toStdString(), c.typed);
    // Escape closes the reopened editor without a commit. Left open, it would be in the way of the
    // next edit and the later OK.
    QTest::keyClick(nameEditor, Qt::Key_Escape);
    settle();
    EXPECT_EQ(listEntries(*form), QStringList{"UserDefined1"});

    // As a member name.
    before = watcher.seen().size();
    // The same text goes through the member check, whose message differs from the structure's only
    // by "a member of".
    typeIntoCell(*form, 0, 1, QString::fromStdString(c.typed));
    waitForDialogs(before + 1);
    ASSERT_EQ(watcher.seen().size(), before + 1);
    EXPECT_EQ(watcher.seen().back().text.toStdString(), "\"" + c.typed +
                                                            "\" cannot be the name of a member of " +
                                                            structure + ": it holds " + c.holds + illegal);
    auto* cellEditor = grid(*form)->findChild<QLineEdit*>("TextEditor");
    ASSERT_NE(cellEditor, nullptr);
    EXPECT_EQ(cellEditor->text().toStdString(), c.typed);
    QTest::keyClick(cellEditor, Qt::Key_Escape);
    settle();
    EXPECT_EQ(rows(*form), QStringList{"Member1|String|64|"});
  }
  // OK is still possible after the refusals and saves the names as they were.
  click(*form, "btnOK");
  EXPECT_EQ(file("UDS.dat"), "UserDefined1\r\n");
  EXPECT_EQ(file("UserDefined1.dat"), gridFile);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(uds())) files.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before the comparison. It
  // would reveal any stray file made from a refused name.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"UDS.dat", "UserDefined1.dat"}));
}

// An emptied member row that gets a name again: choosing "String" gives it
// the usual length, so that its file reads back.
TEST_F(UserDefDataTest, StringForAnEmptiedRowGivesTheUsualLength) {
  writeFile("UDS.dat", "One\r\n");
  // Only widths and titles with a size of two rows: this is how a structure with one emptied row
  // is stored, and it reads back as "|||".
  writeFile("One.dat", "5,2\r\n" + kTitlesAndWidths);
  auto form = createForm();
  EXPECT_EQ(rows(*form), QStringList{"|||"});
  typeIntoCell(*form, 0, 1, "Street");
  auto* combo = editCell<QComboBox>(*form, 0, 2, "TypeEditor");
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(combo->findText("String"));
  // Setting the index in code does not emit activated(), which Qt sends only for a choice by the
  // user, so the test emits it.
  emit combo->activated(combo->currentIndex());
  pressReturn(combo);
  EXPECT_EQ(rows(*form), QStringList{"Street|String|64|"});
  // The length must be in the file along with the type; it came from choosing "String", as the
  // test never typed one.
  EXPECT_EQ(file("One.dat"), "5,2\r\n" + kTitlesAndWidths + "1,1,Street\r\n2,1,String\r\n3,1,64\r\n");
}

TEST_F(UserDefDataTest, SelectionChangeSavesTheMembersShownBefore) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  click(*form, "btnNewMember");
  // Selecting the newly made structure is what saves the two members of the first one.
  click(*form, "btnNewComplex");
  types(*form)->setCurrentRow(0);
  EXPECT_EQ(rows(*form), (QStringList{"Member1|String|64|", "Member2|String|64|"}));
  EXPECT_EQ(file("UserDefined1.dat"),
            "5,3\r\n" + kTitlesAndWidths +
                "1,1,Member1\r\n2,1,String\r\n3,1,64\r\n1,2,Member2\r\n2,2,String\r\n3,2,64\r\n");
  // The second structure was saved in the same way when row 0 was selected, so its own single
  // member comes back.
  types(*form)->setCurrentRow(1);
  EXPECT_EQ(rows(*form), QStringList{"Member1|String|64|"});
}

TEST_F(UserDefDataTest, RenamingAStructure) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  typeIntoCell(*form, 0, 4, "kept");
  // The blank and the exclamation mark become "_". Renaming writes the members to a file of the
  // new name at once but leaves UDS.dat alone.
  renameEntry(*form, 0, "Shop Items!");
  EXPECT_EQ(listEntries(*form), QStringList{"Shop_Items_"});
  EXPECT_EQ(file("Shop_Items_.dat"), file("UserDefined1.dat"));  // the old file stays
  EXPECT_FALSE(fs::exists(uds() / "UDS.dat"));

  click(*form, "btnNewComplex");
  // "UserDefined1" is given out again although its old file still exists: the names in the list
  // decide, not the files on disk.
  EXPECT_EQ(listEntries(*form), (QStringList{"Shop_Items_", "UserDefined1"}));
  renameEntry(*form, 1, "shop_ITEMS_");
  waitForDialogs(1);
  ASSERT_EQ(watcher.seen().size(), 1u);
  // The message names the structure that has the name, and its file.
  EXPECT_EQ(
      watcher.seen()[0].text.toStdString(),
      "Structure already exists. Please use a unique name for the structure.\n\"shop_ITEMS_\" is the name of "
      "the structure \"Shop_Items_\" (file " +
          (uds() / "Shop_Items_.dat").string() + ").");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(listEntries(*form), (QStringList{"Shop_Items_", "UserDefined1"}));
  auto* editor = types(*form)->findChild<QLineEdit*>("NameEditor");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "shop_ITEMS_");
  // Each dot and slash becomes "_" and the leading underscores are dropped, so "../../Evil/" ends
  // up as "Evil_" and its file stays inside the folder.
  editor->setText("../../Evil/");
  pressReturn(editor);
  EXPECT_EQ(listEntries(*form), (QStringList{"Shop_Items_", "Evil_"}));
  EXPECT_TRUE(fs::exists(uds() / "Evil_.dat"));

  // A name without a usable file name keeps the old name, and the message
  // says why.
  const std::string empty =
      "nothing is left of it once leading digits and underscores are removed (blanks and [ ] { } \\ | ' ( ) "
      "* & ^ % "
      "$ # @ ! . , / become \"_\")";
  const std::string evil = "the structure \"Evil_\" (file " + (uds() / "Evil_.dat").string() + ")";
  // " ./ " turns into four underscores, all of them leading, so it is as empty as "123". "UDS"
  // survives cleaning but would make the structure's file overwrite the list itself.
  for (const auto& [typed, reason] : {std::pair<std::string, std::string>{"123", empty},
                                      {"UDS", "its file would be UDS.dat, the list of the structures"},
                                      {" ./ ", empty}}) {
    const std::size_t before = watcher.seen().size();
    renameEntry(*form, 1, QString::fromStdString(typed));
    waitForDialogs(before + 1);
    ASSERT_EQ(watcher.seen().size(), before + 1) << typed;
    EXPECT_EQ(watcher.seen().back().text.toStdString(),
              "\"" + typed + "\" cannot be the name of " + evil + ": " + reason + ".");
    auto* reopened = types(*form)->findChild<QLineEdit*>("NameEditor");
    ASSERT_NE(reopened, nullptr) << typed;
    EXPECT_EQ(reopened->text().toStdString(), typed);
    // Without Escape the refused text would still be open in the editor when the next name is
    // tried.
    QTest::keyClick(reopened, Qt::Key_Escape);
    settle();
    EXPECT_EQ(listEntries(*form), (QStringList{"Shop_Items_", "Evil_"})) << typed;
  }
  EXPECT_FALSE(fs::exists(uds() / "UDS.dat"));

  // Only now is the list written, with the names that were accepted.
  click(*form, "btnOK");
  EXPECT_EQ(file("UDS.dat"), "Shop_Items_\r\nEvil_\r\n");
  // Nothing was written outside the folder; the help pages and the welcome
  // page the program folder starts with are the only other files.
  std::vector<std::string> outside;
  const auto startedWith = [this](const fs::path& path) {
    return path == folder.path() / quillmar::testing::kWelcomePage ||
           std::any_of(std::begin(quillmar::testing::kHelpPages), std::end(quillmar::testing::kHelpPages),
                       [&](const char* page) { return path == folder.path() / page; });
  };
  // Walks the whole program folder, since a name with path parts could have put a file above
  // Data/UDS.
  for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
    if (entry.path().parent_path() != uds() && entry.is_regular_file() && !startedWith(entry.path()))
      outside.push_back(entry.path().string());
  }
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(outside.empty()) << outside.front();
}

TEST_F(UserDefDataTest, DeletingStructures) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  click(*form, "btnNewComplex");
  click(*form, "btnNewComplex");
  // Gives the third structure content of its own, so a mix-up with the deleted one would show.
  typeIntoCell(*form, 0, 1, "Third");
  types(*form)->setCurrentRow(1);
  // The next structure moves up into the freed row and is shown. Unlike adding or renaming,
  // deleting writes the list at once.
  click(*form, "btnDelStructure");
  EXPECT_EQ(file("UDS.dat"), "UserDefined1\r\nUserDefined3\r\n");
  EXPECT_EQ(types(*form)->currentRow(), 1);
  EXPECT_EQ(rows(*form), QStringList{"Third|String|64|"});
  // The deleted structure's members did not go into the next one's file.
  EXPECT_EQ(file("UserDefined3.dat"), "5,2\r\n" + kTitlesAndWidths + "1,1,Third\r\n2,1,String\r\n3,1,64\r\n");

  // This time the last entry goes, so the selection falls back to the one before it.
  click(*form, "btnDelStructure");
  EXPECT_EQ(file("UDS.dat"), "UserDefined1\r\n");
  EXPECT_EQ(listEntries(*form), QStringList{"UserDefined1"});
  EXPECT_EQ(rows(*form), QStringList{"Member1|String|64|"});
  click(*form, "btnDelStructure");
  EXPECT_EQ(file("UDS.dat"), "");
  EXPECT_EQ(rows(*form), QStringList{"|||"});
  EXPECT_FALSE(enabled(*form, "btnDelStructure"));
  EXPECT_FALSE(enabled(*form, "btnNewMember"));
  // Deleting takes a structure off the list only; the member files remain on disk.
  for (const char* name : {"UserDefined1.dat", "UserDefined2.dat", "UserDefined3.dat"}) {
    EXPECT_TRUE(fs::exists(uds() / name)) << name;
  }
  EXPECT_TRUE(watcher.seen().empty());
}

TEST_F(UserDefDataTest, ReadsTheListAndFilesAtCreation) {
  const std::string shop =
      "5,3\r\n" + kTitlesAndWidths +
      "1,1,Id\r\n2,1,Integer\r\n3,1,1\r\n1,2,Title\r\n2,2,String\r\n3,2,80\r\n4,2,the title\r\n";
  // Blank lines and "123", which cleans to nothing, are skipped, "SHOP" counts as a duplicate of
  // "Shop", and "../evil" becomes "evil".
  writeFile("UDS.dat", "\r\nShop\r\n\r\nSHOP\r\n../evil\r\n123\r\nBroken\r\n");
  // The file name differs in case from the "Shop" entry and must still be found.
  writeFile("shop.dat", shop);
  writeFile("Broken.dat", "garbage");
  auto form = createForm();
  EXPECT_EQ(listEntries(*form), (QStringList{"Shop", "evil", "Broken"}));
  EXPECT_EQ(types(*form)->currentRow(), 0);
  EXPECT_EQ(rows(*form), (QStringList{"Id|Integer|1|", "Title|String|80|the title"}));
  // "Broken" is on the list, but its file is read only when the entry is selected, so there is no
  // message yet.
  EXPECT_TRUE(watcher.seen().empty());

  // A structure without a file shows one empty row, not the members before.
  types(*form)->setCurrentRow(1);
  EXPECT_EQ(rows(*form), QStringList{"|||"});
  // Leaving the structure saved it under the file name found on disk; a second "Shop.dat" beside
  // it must not appear.
  EXPECT_EQ(file("shop.dat"), shop);  // rewritten in place, unchanged
  EXPECT_FALSE(fs::exists(uds() / "Shop.dat"));

  types(*form)->setCurrentRow(2);
  waitForDialogs(1);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text.toStdString(),
            "Structure \"Broken\": File contains no data or corrupt file " + (uds() / "Broken.dat").string());
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(rows(*form), QStringList{"|||"});
  types(*form)->setCurrentRow(0);
  EXPECT_EQ(file("Broken.dat"), "garbage");  // not written over without an edit
  // This structure had no file, so leaving it wrote an empty grid. The unreadable "Broken.dat" is
  // spared, as an empty grid there would destroy its content.
  EXPECT_EQ(file("evil.dat"), "5,2\r\n" + kTitlesAndWidths);
  EXPECT_FALSE(fs::exists(folder.path() / "Data" / "evil.dat"));
}

TEST_F(UserDefDataTest, ReadOnlyFolderReportsAndLosesNothing) {
  auto form = createForm();
  click(*form, "btnNewComplex");
  click(*form, "btnNewComplex");
  click(*form, "btnOK");
  const std::string list = file("UDS.dat");
  const std::string first = file("UserDefined1.dat");
  form->show();
  // Leaves an unsaved second member in "UserDefined2", which the failing saves below must not
  // lose.
  click(*form, "btnNewMember");
  {
    // The folder is read-only just within these braces; the OK at the end of the test needs it
    // writable again.
    ReadOnlyFolder readOnly(folder.path(), uds());
    const std::string reason =
        "Cannot Create " + (uds() / "UserDefined2.dat").string() + " (Permission denied)";
    // The selection change has to save "UserDefined2" first, and that fails. The message is
    // already there when the call returns, so no waiting is needed.
    types(*form)->setCurrentRow(0);
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].text.toStdString(), reason);
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
    // The selection stays with the unsaved members.
    EXPECT_EQ(types(*form)->currentRow(), 1);
    EXPECT_EQ(rows(*form), (QStringList{"Member1|String|64|", "Member2|String|64|"}));

    // The first OK left the result at Accepted. Resetting it lets the check below show that this
    // OK was not accepted.
    form->setResult(QDialog::Rejected);
    click(*form, "btnOK");
    ASSERT_EQ(watcher.seen().size(), 2u);
    EXPECT_EQ(watcher.seen()[1].text.toStdString(), reason);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);

    // The list is written as part of deleting; since that fails, the entry has to stay on the
    // list.
    click(*form, "btnDelStructure");
    ASSERT_EQ(watcher.seen().size(), 3u);
    EXPECT_EQ(watcher.seen()[2].text.toStdString(),
              "Cannot Create " + (uds() / "UDS.dat").string() + " (Permission denied)");
    EXPECT_EQ(listEntries(*form), (QStringList{"UserDefined1", "UserDefined2"}));
  }
  // A failed save must leave the old bytes in place, neither emptied nor half written.
  EXPECT_EQ(file("UDS.dat"), list);
  EXPECT_EQ(file("UserDefined1.dat"), first);
  EXPECT_EQ(file("UserDefined2.dat"), first);
  // The same OK succeeds once the folder is writable and saves the member that was kept in the
  // grid all along.
  click(*form, "btnOK");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(file("UserDefined2.dat"),
            "5,3\r\n" + kTitlesAndWidths +
                "1,1,Member1\r\n2,1,String\r\n3,1,64\r\n1,2,Member2\r\n2,2,String\r\n3,2,64\r\n");
}

}  // namespace
