/*
 * Drives the generator window through its controls, on a program folder built for the test, and
 * checks the editor text, the choice fields and the files on disk. The templates expand to text
 * that tells which of them was picked, so one exact comparison of the editor text covers
 * application kind, language, operation and table together. Documents and templates have to be
 * written before the window is constructed, because construction already lists the projects and
 * generates for the first one. Tests that add or remove documents later call show() to have the
 * folder read again.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QToolBox>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "qt_test_support.h"
#include "ui/stylers/code_styler.h"
#include "tollery_fixture.h"
#include "ui/frm_tollery_main.h"

namespace quillmar::ui {
namespace {

using quillmar::testing::ModalWatcher;
using namespace tollery::testing;

// toPlainText() separates blocks with "\n" alone, so expected texts use plain line feeds even
// where the generated file has "\r\n".
QString editorText(const TfrmTolleryMain& window) { return window.memCode()->toPlainText(); }

// Returns the entries in display order, so comparing the result checks the sorting as well as the
// content.
QStringList items(const QComboBox* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
  return names;
}

// The error output as the editor shows it.
const QString kErrorText = QString::fromLatin1(kErrorOutput).replace("\r\n", "\n");

// C# and C++ templates for both application kinds that name the table and
// the kind, and members templates with the variable.
void writeTemplates(const ProgramFolder& folder) {
  // The body repeats prefix and extension: TDT_GetRecords.PAS holds "TDT_.PAS " and the table
  // marker, which becomes "TDT_.PAS Orders" and so identifies the template used.
  for (const std::string prefix : {"TWS_", "TDT_"}) {
    // ".CS" is absent here, so C# with the TDT_ prefix finds no template;
    // ApplicationSwitchesTheLanguageToC relies on that to reach the error output.
    for (const std::string extension : {".CPP", ".PAS", ".VB", ".JAVA", ".RB"})
      writeTemplate(folder, prefix + "GetRecords" + extension, prefix + extension + " {{__TABLE_NAME__}}\n");
    // Empty, so the C++ members output consists of the generated field lines alone, as
    // MembersButtonAndCopyToClipboard expects.
    writeTemplate(folder, prefix + "Members.CPP", "");
  }
  // The members text takes over the marker's indent of two blanks on its lines. It ends with a
  // line break of its own, and the template adds another, hence the "\n\n" at the end of the
  // expected texts.
  writeTemplate(folder, "TWS_GetRecords.CS", "cs {{__TABLE_NAME__}}\n  {{__TOLLERY_MEMBERS__}}\n");
  writeTemplate(folder, "TWS_DelRecords.CS", "delete {{__TABLE_NAME__}}\n");
  // [VAR_NAME] is filled from the variable edit, which starts as "rec": the line becomes "var
  // rec;".
  writeTemplate(folder, "TWS_Members.CS", "var [VAR_NAME];\n");
}

TEST(TolleryWindow, NoDocumentsShowsNothingAndWritesNothing) {
  ProgramFolder folder;
  writeTemplates(folder);
  // The project folder exists but holds no document, so the test covers an empty folder and not an
  // absent one.
  std::filesystem::create_directories(folder.dir() / "vntlProjects");
  TfrmTolleryMain window(folder.dir());
  EXPECT_EQ(window.cbProjects()->count(), 0);
  EXPECT_EQ(window.cbTables()->count(), 0);
  EXPECT_EQ(editorText(window), "");
  EXPECT_TRUE(window.ProjectFile.empty());
  // Generating writes its sample into Temp, as the check of TDT_Sample.CS in a later test shows;
  // without the folder, nothing was generated.
  EXPECT_FALSE(std::filesystem::exists(folder.dir() / "Data" / "CodeTemplates" / "Temp"));
  // Choices without a project generate nothing either.
  window.applicationButton(2)->click();
  // Reload goes back to the start choices and would generate again if a project were chosen.
  window.Reload1Click();
  EXPECT_EQ(editorText(window), "");
  EXPECT_FALSE(std::filesystem::exists(folder.dir() / "Data" / "CodeTemplates" / "Temp"));
  EXPECT_EQ(window.windowTitle(), "Tollery");
  EXPECT_GE(window.minimumWidth(), 980);
  EXPECT_GE(window.minimumHeight(), 700);
  EXPECT_EQ(window.gbMain()->count(), 3);
}

TEST(TolleryWindow, ListsXmlDocumentsSortedWithoutBraces) {
  ProgramFolder folder;
  writeTemplates(folder);
  const std::string shop = documentText(objectXml("Orders", fieldXml("id", "int")));
  writeProject(folder, "Shop", shop);
  writeProject(folder, "{draft}", shop);
  writeProject(folder, "alpha", documentText(objectXml("Alpha", fieldXml("id", "int"))));
  // Written with writeFile because writeProject gives its documents the extension ".xml" in lower
  // case.
  ProgramFolder::writeFile(folder.dir() / "vntlProjects" / "beta.XML",
                           documentText(objectXml("Beta", fieldXml("id", "int"))));
  ProgramFolder::writeFile(folder.dir() / "vntlProjects" / "notes.txt", "x");
  // A directory that carries the extension must be skipped too: the name alone does not make a
  // document.
  std::filesystem::create_directories(folder.dir() / "vntlProjects" / "folder.xml");
  TfrmTolleryMain window(folder.dir());
  // The order ignores case; by character code "Shop" would come before "alpha". The "{draft}"
  // document is left out although its content equals that of "Shop".
  EXPECT_EQ(items(window.cbProjects()), (QStringList{"alpha", "beta", "Shop"}));
  // The first project is chosen and generated for.
  EXPECT_EQ(window.ProjectFile, folder.dir() / "vntlProjects" / "alpha.xml");
  // "rec.iid" is the variable, a dot, the prefix "i" for an int field and the field name "id".
  EXPECT_EQ(editorText(window), "cs Alpha\n  var rec;\n  rec.iid;\n\n");
  // A document with an upper-case extension is read from its own file.
  window.cbProjects()->setCurrentIndex(1);
  // The test calls the handler itself and does not depend on setCurrentIndex() to trigger it.
  window.cbProjectsChange();
  // The path keeps the extension as found on disk. Putting ".xml" after the shown name would miss
  // this file where file names are case-sensitive.
  EXPECT_EQ(window.ProjectFile, folder.dir() / "vntlProjects" / "beta.XML");
  EXPECT_EQ(items(window.cbTables()), QStringList{"Beta"});
  window.cbProjects()->setCurrentIndex(2);
  window.cbProjectsChange();
  EXPECT_EQ(window.ProjectFile, folder.dir() / "vntlProjects" / "Shop.xml");
}

// Three openings of one window: a first document has appeared, another that sorts before the
// chosen one has been added, and the chosen one has been removed.
TEST(TolleryWindow, OpeningTheWindowListsTheDocumentsWrittenSinceAndKeepsTheChosenOne) {
  ProgramFolder folder;
  writeTemplates(folder);
  std::filesystem::create_directories(folder.dir() / "vntlProjects");
  TfrmTolleryMain window(folder.dir());
  ASSERT_EQ(window.cbProjects()->count(), 0);
  // Written after the window was made (by the wizard): listed, chosen and
  // generated for at the next opening.
  writeProject(folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "int"))));
  window.show();
  EXPECT_EQ(items(window.cbProjects()), QStringList{"Shop"});
  EXPECT_EQ(window.ProjectFile, folder.dir() / "vntlProjects" / "Shop.xml");
  EXPECT_EQ(editorText(window), "cs Orders\n  var rec;\n  rec.iid;\n\n");
  // show() on a visible window has no effect, so the window is hidden before each further opening.
  window.hide();
  // A document that sorts first does not take the choice away; the chosen
  // project keeps its table and sample.
  writeProject(folder, "alpha", documentText(objectXml("Alpha", fieldXml("id", "int"))));
  // Moves away from the start operation, so an unchanged editor text after the next show() proves
  // that opening did not reset the choices.
  window.operationButton(2)->click();
  const QString sample = editorText(window);
  window.show();
  EXPECT_EQ(items(window.cbProjects()), (QStringList{"alpha", "Shop"}));
  // "Shop" has moved from index 0 to index 1, so the choice has to be kept by name; keeping the
  // index would select "alpha".
  EXPECT_EQ(window.cbProjects()->currentText(), "Shop");
  EXPECT_EQ(window.ProjectFile, folder.dir() / "vntlProjects" / "Shop.xml");
  EXPECT_EQ(items(window.cbTables()), QStringList{"Orders"});
  EXPECT_EQ(editorText(window), sample);
  window.hide();
  // The chosen document is gone: the first one is chosen and generated for.
  std::filesystem::remove(folder.dir() / "vntlProjects" / "Shop.xml");
  window.show();
  EXPECT_EQ(items(window.cbProjects()), QStringList{"alpha"});
  EXPECT_EQ(window.ProjectFile, folder.dir() / "vntlProjects" / "alpha.xml");
  EXPECT_EQ(items(window.cbTables()), QStringList{"Alpha"});
  window.hide();
}

// A pipe named like a document is no document: choosing it would wait for a
// writer when the generator opens it.
TEST(TolleryWindow, PipesAndBareExtensionsAreNotListed) {
  ProgramFolder folder;
  writeTemplates(folder);
  writeProject(folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "int"))));
  // The name sorts before "Shop", so a listed pipe would become the first entry. ASSERT stops the
  // test here because without the pipe the rest would prove nothing.
  ASSERT_EQ(::mkfifo((folder.dir() / "vntlProjects" / "aaa.xml").c_str(), 0600), 0);
  // std::filesystem takes ".xml" as a file name without an extension, and there would be no
  // project name to show for it.
  ProgramFolder::writeFile(folder.dir() / "vntlProjects" / ".xml", "x");
  QComboBox list;
  // Fills a bare combo box without making a window, so a pipe that slipped in shows up as a failed
  // comparison and is not opened.
  TfrmTolleryMain::ListProjects(folder.dir() / "vntlProjects", &list);
  EXPECT_EQ(items(&list), QStringList{"Shop"});
  // The entry shows the name without its extension; the item data carries the real file name from
  // which the document is found.
  EXPECT_EQ(list.itemData(0).toByteArray(), QByteArray("Shop.xml"));
}

// Only "sysLog" is skipped: the "sys" test is case-sensitive, so "SYSTEMS" and "Sysop" stay.
// ObjectIndex() counts the objects of the document, skipped ones included, and must not be taken
// for the row in the list.
TEST(TolleryWindow, SystemObjectsAreSkippedAndTheModelIndexCounts) {
  ProgramFolder folder;
  writeTemplates(folder);
  const std::string field = fieldXml("id", "int");
  writeProject(
      folder, "Shop",
      documentText(objectXml("sysLog", field) + objectXml("Orders", field) + objectXml("Items", field) +
                   objectXml("SYSTEMS", field) + objectXml("Sysop", field)));
  TfrmTolleryMain window(folder.dir());
  EXPECT_EQ(items(window.cbTables()), (QStringList{"Orders", "Items", "SYSTEMS", "Sysop"}));
  // "Orders" is row 0 of the list but object 1 of the document, because "sysLog" is object 0.
  EXPECT_EQ(window.ObjectIndex(), 1);
  EXPECT_EQ(editorText(window), "cs Orders\n  var rec;\n  rec.iid;\n\n");
  window.cbTables()->setCurrentIndex(1);
  window.cbTablesChange();
  // Row 1 plus the one skipped object before it gives 2; using the row itself would generate for
  // "Orders" again.
  EXPECT_EQ(window.ObjectIndex(), 2);
  EXPECT_EQ(editorText(window), "cs Items\n  var rec;\n  rec.iid;\n\n");
}

// Changing the application kind moves C# (3) to C / CPP (1) and leaves Delphi (2) alone. The
// switch belongs to the application buttons only, so C# can be chosen again afterwards.
TEST(TolleryWindow, ApplicationSwitchesTheLanguageToC) {
  ProgramFolder folder;
  writeTemplates(folder);
  writeProject(folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "int"))));
  TfrmTolleryMain window(folder.dir());
  ASSERT_TRUE(window.languageButton(3)->isChecked());
  EXPECT_EQ(window.Styler()->language(), StylerLanguage::CSharp);

  window.applicationButton(2)->click();
  EXPECT_TRUE(window.languageButton(1)->isChecked());
  EXPECT_EQ(window.Language, 1);
  EXPECT_EQ(window.Extension, ".CPP");
  EXPECT_EQ(window.AppPrefix, "TDT_");
  EXPECT_EQ(editorText(window), "TDT_.CPP Orders\n");

  // C# for the desktop is allowed; its template is missing here.
  window.languageButton(3)->click();
  EXPECT_EQ(window.AppPrefix, "TDT_");
  EXPECT_EQ(editorText(window), kErrorText);
  // The file keeps the "\r\n" line ends of kErrorOutput, while the editor is compared with
  // kErrorText, where they are "\n".
  EXPECT_EQ(tollery::testing::readFile(folder.dir() / "Data/CodeTemplates/Temp/TDT_Sample.CS"), kErrorOutput);

  // Back to the web service with C# chosen: C / CPP again.
  window.applicationButton(1)->click();
  EXPECT_TRUE(window.languageButton(1)->isChecked());
  EXPECT_EQ(window.AppPrefix, "TWS_");
  EXPECT_EQ(editorText(window), "TWS_.CPP Orders\n");

  // Delphi stays when the application changes.
  window.languageButton(2)->click();
  EXPECT_EQ(window.Styler()->language(), StylerLanguage::Pascal);
  window.applicationButton(2)->click();
  EXPECT_EQ(window.Language, 2);
  EXPECT_EQ(editorText(window), "TDT_.PAS Orders\n");

  // Stylers and languages do not map one to one: tag 6 shares the Visual Basic styler with tag 4,
  // and tag 1 uses the C# styler. From Delphi the clicks run 2, 4, 5, 6, 1, so each one is a real
  // change of language.
  const struct {
    int tag;
    StylerLanguage styler;
    const char* text;
  } languages[] = {{4, StylerLanguage::VisualBasic, "TDT_.VB Orders\n"},
                   {5, StylerLanguage::JavaScript, "TDT_.JAVA Orders\n"},
                   {6, StylerLanguage::VisualBasic, "TDT_.RB Orders\n"},
                   {1, StylerLanguage::CSharp, "TDT_.CPP Orders\n"}};
  for (const auto& l : languages) {
    window.languageButton(l.tag)->click();
    EXPECT_EQ(window.Styler()->language(), l.styler) << l.tag;
    EXPECT_EQ(editorText(window), l.text) << l.tag;
  }
}

TEST(TolleryWindow, ReloadReturnsToTheStartChoices) {
  ProgramFolder folder;
  writeTemplates(folder);
  writeProject(folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "int"))));
  TfrmTolleryMain window(folder.dir());
  // All three groups are moved off their start choice first, so that each check after the reload
  // can fail.
  window.applicationButton(2)->click();
  window.languageButton(5)->click();
  window.operationButton(2)->click();
  EXPECT_EQ(window.Operation, "DelRecords");
  window.Reload1Click();
  EXPECT_TRUE(window.applicationButton(1)->isChecked());
  EXPECT_TRUE(window.languageButton(3)->isChecked());
  EXPECT_TRUE(window.operationButton(1)->isChecked());
  EXPECT_EQ(window.AppKind, 1);
  EXPECT_EQ(window.AppPrefix, "TWS_");
  EXPECT_EQ(window.Language, 3);
  EXPECT_EQ(window.Extension, ".CS");
  EXPECT_EQ(window.Operation, "GetRecords");
  EXPECT_EQ(editorText(window), "cs Orders\n  var rec;\n  rec.iid;\n\n");
  // The operation buttons still work after the reload and use the restored prefix and extension,
  // here TWS_DelRecords.CS.
  window.operationButton(2)->click();
  EXPECT_EQ(editorText(window), "delete Orders\n");
}

TEST(TolleryWindow, VariableNameEdit) {
  ProgramFolder folder;
  TfrmTolleryMain window(folder.dir());
  QLineEdit* edit = window.edtVar();
  EXPECT_EQ(edit->text(), "rec");
  EXPECT_TRUE(window.btnMembers()->isEnabled());
  EXPECT_FALSE(window.chkComments()->isChecked());
  edit->setFocus();
  // Puts the cursor behind "rec" without selecting, so the typed characters are appended and do
  // not replace the text.
  edit->end(false);
  // Of the typed characters only "_", "a", "b", "c", "d" and "e" are kept, which gives
  // "rec_abcde".
  QTest::keyClicks(edit, "_a b/c?d\"$'*:<>\\|\te");
  EXPECT_EQ(edit->text(), "rec_abcde");
  // Pasted text loses the same characters.
  QApplication::clipboard()->setText("x y/z");
  // Pasting bypasses the key presses, so the characters must be filtered on this way in as well:
  // "x y/z" arrives as "xyz".
  edit->paste();
  EXPECT_EQ(edit->text(), "rec_abcdexyz");
  // A return value of true means the character is refused. The dot is accepted, so a variable may
  // be a member expression.
  for (char16_t refused : std::u16string(u"\t \"$'*/:<>?\\|"))
    EXPECT_TRUE(TfrmTolleryMain::edtVarKeyPress(QChar(refused)));
  EXPECT_FALSE(TfrmTolleryMain::edtVarKeyPress(QChar(u'_')));
  EXPECT_FALSE(TfrmTolleryMain::edtVarKeyPress(QChar(u'.')));

  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "");
  EXPECT_FALSE(window.btnMembers()->isEnabled());
  // Forty characters are typed and 32 remain, the limit of the edit. The members button is enabled
  // again as soon as there is a name.
  QTest::keyClicks(edit, std::string(40, 'v').c_str());
  EXPECT_EQ(edit->text().size(), 32);
  EXPECT_TRUE(window.btnMembers()->isEnabled());
}

TEST(TolleryWindow, MembersButtonAndCopyToClipboard) {
  ProgramFolder folder;
  writeTemplates(folder);
  writeProject(folder, "Shop",
               documentText(objectXml("Orders", fieldXml("id", "int") + fieldXml("at", "datetime"))));
  TfrmTolleryMain window(folder.dir());
  // The date lines contain the current time, so the clock is fixed before anything is generated
  // from it.
  window.setClock(pinnedTime);
  window.edtVar()->setText("o");
  window.chkComments()->setChecked(true);
  window.languageButton(1)->click();
  window.btnMembers()->click();
  EXPECT_EQ(editorText(window),
            "// i_id(int)\no.i_id;\n"
            "// d_at (set valid = 0 if you want date to default to current date/time)\n"
            " o.d_at.valid=1;\n o.d_at.date_time.tm_sec=9;\n o.d_at.date_time.tm_min=5;\n"
            " o.d_at.date_time.tm_hour=14;\n o.d_at.date_time.tm_mday=7;\n o.d_at.date_time.tm_mon=3;\n"
            " o.d_at.date_time.tm_year=2026;\n");
  // Emptied first, so the text found afterwards can only come from the copy action.
  QApplication::clipboard()->clear();
  window.findChild<QAction*>("btnCopy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), editorText(window));
  // Copying leaves the whole text selected. Only the lengths are compared because selectedText()
  // uses U+2029 where toPlainText() has "\n".
  EXPECT_EQ(window.memCode()->textCursor().selectedText().size(), editorText(window).size());
}

TEST(TolleryWindow, GeneratorThatCannotBeBuiltIsReported) {
  ProgramFolder folder;
  writeTemplates(folder);
  writeProject(folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "int"))));
  TfrmTolleryMain window(folder.dir());
  const QString before = editorText(window);
  ASSERT_FALSE(before.isEmpty());
  ASSERT_NE(window.Generator(), nullptr);
  // The window already has a generator at this point. The next choice builds a new one, which
  // needs this file again.
  std::filesystem::remove(folder.dir() / "Data" / "Yvor_SQLTypes.txt");
  // Has to exist before the click, because the report opens as a modal dialog while the click is
  // being handled.
  ModalWatcher watcher;
  window.operationButton(2)->click();
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].objectName, "ExceptionReport");
  EXPECT_TRUE(watcher.seen()[0].text.contains("Yvor_SQLTypes.txt")) << watcher.seen()[0].text.toStdString();
  EXPECT_EQ(editorText(window), before);
  // The earlier generator is gone after the failure, while the editor keeps the last good text.
  EXPECT_EQ(window.Generator(), nullptr);
}

TEST(TolleryWindow, UnreadableDocumentLeavesTheTablesEmpty) {
  ProgramFolder folder;
  writeTemplates(folder);
  writeProject(folder, "Shop",
               documentText("    <DataObj ObjName=\"Orders\" ReadOnly=\"0\">\r\n" + fieldXml("id", "int") +
                            "    </DataObj>\r\n"));
  TfrmTolleryMain window(folder.dir());
  EXPECT_TRUE(window.DataModel.empty());
  EXPECT_EQ(window.cbTables()->count(), 0);
  // With a project chosen, generation runs even without a table and shows the error output; with
  // no project at all the editor stays empty.
  EXPECT_EQ(editorText(window), kErrorText);
}

TEST(TolleryWindow, WideTableFillsTheEditorInOneStep) {
  ProgramFolder folder;
  writeTemplates(folder);
  std::string fields;
  for (int i = 0; i < 500; ++i) fields += fieldXml("column_" + std::to_string(i), "varchar", "20");
  writeProject(folder, "Wide", documentText(objectXml("Wide", fields)));
  TfrmTolleryMain window(folder.dir());
  // The document changes once per load, not once per line.
  int changes = 0;
  QObject::connect(window.memCode()->document(), &QTextDocument::contentsChange, [&changes] { ++changes; });
  window.cbTablesChange();
  // As many changes as one setPlainText of the whole text makes.
  QPlainTextEdit baseline;
  // Measured on a plain editor, because how many changes a single setPlainText() reports is
  // decided by Qt.
  int baselineChanges = 0;
  QObject::connect(baseline.document(), &QTextDocument::contentsChange,
                   [&baselineChanges] { ++baselineChanges; });
  baseline.setPlainText(editorText(window));
  EXPECT_EQ(changes, baselineChanges);
  EXPECT_LE(changes, 2);
  // Two template lines, 500 member lines, the empty line after the marker
  // and the empty block after the last line break.
  EXPECT_EQ(window.memCode()->document()->blockCount(), 2 + 500 + 1 + 1);
  // Blocks count from 0: block 0 is the "cs" line, block 1 the variable, and column n stands in
  // block 2 + n, so column 499 is in block 501.
  EXPECT_EQ(window.memCode()->document()->findBlockByNumber(501).text(), "  rec.szcolumn_499;");
}

}  // namespace
}  // namespace quillmar::ui
