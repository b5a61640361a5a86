// The project options dialog, the rich-text help boxes and the project
// record of a submission.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <climits>
#include <filesystem>

#include "qt_test_support.h"
#include "service/service_session.h"
#include "ui/frm_proj_options.h"
#include "test_program.h"
#include "ui/project_submission.h"
#include "ui/rich_text_box.h"
#include "ui/startup.h"

namespace {

using quillmar::testing::ModalWatcher;
using quillmar::testing::ProgramFolder;
namespace ui = quillmar::ui;

// The text of the box with one "\n" after every paragraph.
std::string boxText(const QTextEdit& box) {
  // Only paragraphs count as blocks. A line break inside a paragraph stays in the block's text as
  // the character U+2028, so it does not appear here as "\n".
  std::string text;
  for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
    text += block.text().toStdString() + "\n";
  }
  return text;
}

// The position is zero-based over the whole document, and there must be a character at it.
QTextCharFormat formatAt(const QTextEdit& box, int position) {
  QTextCursor cursor(box.document());
  cursor.setPosition(position + 1);  // the format of the character before the cursor
  return cursor.charFormat();
}

TEST(RichTextBox, ShowsParagraphsAndFormats) {
  ProgramFolder folder;
  // RTF font sizes count half points, so fs28 is 14 points and fs20 is 10. Bold and the larger
  // size are set inside a group and must end with its closing brace.
  const auto page = folder.write("page.rtf",
                                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\fs20 {\\b\\fs28 Head}\\par "
                                 "a\\tab {\\i b}\\line {\\ul c}\\par caf\\'e9}");
  QTextEdit box;
  ui::LoadRtfFile(box, page);
  // The literal is split after \xA8 because the following "c" is a hex digit and would otherwise
  // become part of the escape.
  EXPECT_EQ(boxText(box), "Head\na\tb\xE2\x80\xA8" "c\ncaf\xC3\xA9\n");
  EXPECT_EQ(formatAt(box, 0).fontWeight(), QFont::Bold);
  EXPECT_EQ(formatAt(box, 0).fontPointSize(), 14.0);
  // Offsets in this paragraph: "a" is 0, the tab 1, "b" 2, the line separator 3 and "c" 4. Hence
  // second + 2 for the italic and second + 4 for the underlined character.
  const int second = box.document()->findBlockByNumber(1).position();
  EXPECT_EQ(formatAt(box, second).fontWeight(), QFont::Normal);
  EXPECT_EQ(formatAt(box, second).fontPointSize(), 10.0);
  EXPECT_TRUE(formatAt(box, second + 2).fontItalic());
  EXPECT_FALSE(formatAt(box, second + 2).fontUnderline());
  EXPECT_TRUE(formatAt(box, second + 4).fontUnderline());
}

TEST(RichTextBox, HostileMarkupStaysText) {
  ProgramFolder folder;
  const auto page = folder.write("page.rtf", "{\\rtf1 <b>not bold</b> <img src=\"x\"> &amp;}");
  QTextEdit box;
  ui::LoadRtfFile(box, page);
  // The page's text goes in as plain text and not as HTML, so tags and entities show up literally.
  // Position 4, checked next, is the "o" of "not" and would be bold if the tag had been obeyed.
  EXPECT_EQ(boxText(box), "<b>not bold</b> <img src=\"x\"> &amp;\n");
  EXPECT_EQ(formatAt(box, 4).fontWeight(), QFont::Normal);
}

TEST(RichTextBox, AMissingPageLeavesTheBoxEmptyAndNamesTheFile) {
  ProgramFolder folder;
  QTextEdit box;
  box.setPlainText("old text");
  // Two ways to fail: a path with no file, and a folder in place of the file. Only the first round
  // meets the old text and so shows that the box is cleared before the error is thrown.
  for (const auto& page : {folder.path() / "missing.rtf", folder.path()}) {
    try {
      ui::LoadRtfFile(box, page);
      ADD_FAILURE() << "no failure for " << page;
    } catch (const ui::HelpPageError& e) {
      // rfind with position 0 finds the text only at the very start, so this is a prefix test. The
      // system's reason after it is left open.
      EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + page.string() + "\". ", 0), 0u) << e.what();
    }
    EXPECT_TRUE(box.document()->isEmpty());
  }
}

TEST(ProjectOptions, DialogChoosesTheCodeType) {
  ProgramFolder folder;
  // Set up before the dialog, because the constructor loads the help page and would show a message
  // at once if that failed.
  ModalWatcher quiet;
  ui::TfrmProjOptions dialog(folder.path());
  EXPECT_TRUE(quiet.seen().empty());
  EXPECT_EQ(dialog.windowTitle(), "Project Options");
  auto* free = dialog.findChild<QRadioButton*>("cbFree");
  auto* professional = dialog.findChild<QRadioButton*>("cbProfessional");
  ASSERT_NE(free, nullptr);
  ASSERT_NE(professional, nullptr);
  EXPECT_EQ(free->text(), "Free ( Provides Read Only access to your database)");
  EXPECT_EQ(professional->text(), "Professional (Provides Read/Write access + source code)");
  // The tag holds the code type that CodeType() answers for the checked button: 0 for free, 2 for
  // professional.
  EXPECT_EQ(free->property("tag").toInt(), 0);
  EXPECT_EQ(professional->property("tag").toInt(), 2);
  EXPECT_TRUE(free->isChecked());
  EXPECT_EQ(dialog.CodeType(), 0);

  // The help page of the program folder is shown, read-only.
  auto* memo = dialog.findChild<QTextEdit*>("memoOptions");
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->toPlainText().left(15), "Project options");

  // The dialog has a fixed size; OK is the default button.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  auto* ok = dialog.findChild<QPushButton*>("btnOK");
  auto* cancel = dialog.findChild<QPushButton*>("btnCancel");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(ok->isDefault());

  // Each shown round: click a button, close with OK or Cancel; the choice
  // stays with the dialog for the next round whatever the result.
  struct Round {
    // Null leaves the choice as the round before left it.
    QRadioButton* click;
    QPushButton* close;
    int result;
    int codeType;
  };
  // Cancel does not restore the earlier choice: the third round clicks free, cancels, and
  // CodeType() is 0 all the same. The second clicks nothing and still has the 2 from the first.
  const std::vector<Round> rounds = {{professional, ok, QDialog::Accepted, 2},
                                     {nullptr, cancel, QDialog::Rejected, 2},
                                     {free, cancel, QDialog::Rejected, 0},
                                     {professional, ok, QDialog::Accepted, 2}};
  for (const Round& round : rounds) {
    // exec() blocks until the dialog closes, so the clicks are queued beforehand and run in its
    // event loop. The reference to round stays valid because exec() returns within the same pass
    // of the loop.
    QTimer::singleShot(0, &dialog, [&round] {
      if (round.click != nullptr) QTest::mouseClick(round.click, Qt::LeftButton);
      round.close->click();
    });
    EXPECT_EQ(dialog.exec(), round.result);
    EXPECT_EQ(dialog.CodeType(), round.codeType);
    EXPECT_EQ(professional->isChecked(), round.codeType == 2);
  }
}

TEST(ProjectOptions, MissingHelpPageIsReportedOnceAtStartUp) {
  ProgramFolder folder;
  // Removed before the program starts, since the dialog reads the page while it is being created.
  std::filesystem::remove(folder.path() / "vntl_ProjectOptions.rtf");
  // A known text, so that the last check proves that Copy replaced it.
  QApplication::clipboard()->setText("before");
  // The message offers to copy the page's path.
  ModalWatcher watcher([](QWidget* dialog) {
    if (auto* copy = dialog->findChild<QPushButton*>("btnCopy")) return copy->click();
    ModalWatcher::defaultAnswer(dialog);
  });
  {
    quillmar::testing::TestStartup startup(folder.paths());
    const auto created = startup.CreateObjects();
    // The dialog exists all the same, without help text.
    EXPECT_NE(std::find(created.begin(), created.end(), "TfrmProjOptions"), created.end());
    ASSERT_NE(quillmar::testing::program().projOptions(), nullptr);
    EXPECT_TRUE(quillmar::testing::program()
                    .projOptions()
                    ->findChild<QTextEdit*>("memoOptions")
                    ->document()
                    ->isEmpty());
  }
  const std::string page = (folder.path() / "vntl_ProjectOptions.rtf").string();
  // Exactly one message for the whole start, and it does not keep the dialog from being created.
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].objectName, "MessageDialog");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.seen()[0].text.toStdString(),
            "Could not open the help page of the project options.\nThere is no file at:\n" + page +
                "\n\nCopy puts the path on the clipboard.");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), page);
}

TEST(ProjectOptions, UnreadableHelpPageSaysWhy) {
  ProgramFolder folder;
  // A folder where the page should be: it exists but cannot be read.
  const auto page = folder.path() / "vntl_ProjectOptions.rtf";
  std::filesystem::remove(page);
  // A folder of the same name makes the path exist while reading it fails, which leads to the
  // other wording of the message.
  std::filesystem::create_directories(page);
  ModalWatcher watcher;
  ui::TfrmProjOptions dialog(folder.path());
  ASSERT_EQ(watcher.seen().size(), 1u);
  // The reason in the brackets comes from the system, so only the text before and after it is
  // compared.
  EXPECT_TRUE(watcher.seen()[0].text.startsWith(
      QString::fromStdString("Could not open the help page of the project options.\nIt cannot be read (")))
      << watcher.seen()[0].text.toStdString();
  EXPECT_TRUE(watcher.seen()[0].text.endsWith(
      QString::fromStdString("):\n" + page.string() + "\n\nCopy puts the path on the clipboard.")))
      << watcher.seen()[0].text.toStdString();
}

TEST(ProjectRecord, UserIdMustBeDecimal) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // The whole text must be an optional minus and ASCII digits that fit an int. 2147483648 is one
  // above INT_MAX and is refused, while INT_MIN is still accepted. Plus signs, blanks and hex are
  // refused too, and so is the last entry, a digit three from another script.
  const std::vector<Case> cases = {{"42", 42},        {"0", 0},           {"-7", -7},
                                   {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", std::nullopt},
                                   {"", std::nullopt}, {"-", std::nullopt}, {"+5", std::nullopt},
                                   {" 5", std::nullopt}, {"5 ", std::nullopt}, {"0x1A", std::nullopt},
                                   {"12a", std::nullopt}, {"\xD9\xA3", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ui::DecimalUserId(c.text), c.value) << c.text;
}

TEST(ProjectRecord, CarriesTheSessionAndTheWizardsValues) {
  quillmar::service::ServiceSession session;
  // The session keeps the user id as text, but the record needs a number, so it is converted when
  // the record is built.
  session.SetUID("17");
  // The apostrophe must arrive in the record unchanged; no quoting is added at this stage.
  session.SetSID("S'1D");
  const ui::SubmittedProject project{"Shop", "ShopService", "1.0", 2};
  const auto record = ui::ProjectRecord(session, project);
  quillmar::service::project_t expected;
  expected.i_UID = 17;
  expected.sz_SID = "S'1D";
  expected.sz_DatabaseName = "Shop";
  expected.sz_ServiceName = "ShopService";
  expected.sz_CodeVersion = "1.0";
  expected.i_Status = 0;
  expected.i_CodeType = 2;
  // The creation date is sent as present but not valid, without a value. The processing date,
  // checked below, is left out altogether.
  expected.d_DateCreated = quillmar::service::date_t{0, std::nullopt};
  EXPECT_EQ(record, expected);
  EXPECT_FALSE(record.d_DateProcessed.has_value());

  // An id that is not decimal throws instead of giving a record with a made-up number.
  session.SetUID("abc");
  EXPECT_THROW(ui::ProjectRecord(session, project), std::invalid_argument);
}

}  // namespace
