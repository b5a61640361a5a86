// The windows each window of the program opens, as scripts for DialogScript:
// the new-service wizard's (from the main window's New command), the main
// window's, the snippet tool's and the Silverlight tool's. The program runs
// in a program folder of its own with the data files, its online service
// pointed at a loopback port that refuses connections; the wizard lists the
// sample database behind its ODBC data source.
#pragma once

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db_env.h"
#include "dialog_script.h"
#include "loopback_listener.h"
#include "qt_test_support.h"
#include "service/kestrin_records.h"
#include "ui/frame_projects.h"
#include "ui/frm_app_wiz.h"
#include "ui/frm_brenvale.h"
#include "ui/frm_login.h"
#include "ui/frm_query_builder.h"
#include "ui/frm_tollery_main.h"
#include "ui/frm_user_def_data.h"
#include "ui/frm_vantrel_login.h"
#include "ui/frm_vantrel_main.h"
#include "ui/gui.h"
#include "ui/layout_frames.h"
#include "test_program.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"

namespace quillmar::testing {

namespace owned_dialogs {

namespace ui = quillmar::ui;

inline QWidget* mainWindow() { return quillmar::testing::program().mainWindow(); }
inline QWidget* wizard() { return quillmar::testing::program().appWiz(); }
inline QWidget* structureEditor() { return quillmar::testing::program().userDefData(); }
inline QWidget* serviceLogon() { return quillmar::testing::program().vantrelLogin(); }
inline QWidget* snippetTool() { return quillmar::testing::program().tolleryMain(); }
inline QWidget* sqlBuilder() { return quillmar::testing::program().queryBuilder(); }
inline QWidget* silverlightTool() { return quillmar::testing::program().brenvale(); }

template <typename T>
T* control(const QWidget* window, const char* name) {
  T* widget = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

inline void click(QWidget* window, const char* button) {
  if (auto* b = control<QPushButton>(window, button)) b->click();
}

inline bool anyMessageBox(const QWidget* window) {
  return qobject_cast<const QMessageBox*>(window) != nullptr;
}

inline void pressFirstButton(QWidget* window) {
  if (auto* box = qobject_cast<QMessageBox*>(window)) box->buttons().value(0)->click();
}

inline void pressRetry(QWidget* window) {
  if (auto* box = qobject_cast<QMessageBox*>(window)) box->button(QMessageBox::Retry)->click();
}

inline void reject(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
}

}  // namespace owned_dialogs

// The new-service wizard, opened by the main window's New command: the
// database login and its message, the structure editor and its message,
// Replace String, Remove String, the service logon and its message, the
// project options and the upload's message; after the wizard the Projects
// command asks for a logon over the main window.
inline std::vector<ScriptStep> wizardScript(const std::string& odbcSource) {
  using namespace owned_dialogs;
  const QString source = QString::fromStdString(odbcSource);
  return {
      ExpectedWindow{"database login", named("frmLogin"), wizard, true,
                     [](QWidget* login) {
                       control<QComboBox>(login, "cbServerType")->setCurrentIndex(5);
                       // No data source chosen: the wizard says so.
                       control<QComboBox>(login, "cbODBC")->setCurrentIndex(-1);
                       click(login, "btnOK");
                     }},
      ExpectedWindow{"no data source message",
                     messageStartingWith(ui::messageDialogText("The databases could not be listed:\r"
                                                               "No ODBC data source is selected.")),
                     wizard, true, pressRetry},
      ExpectedWindow{"database login again", named("frmLogin"), wizard, true,
                     [source](QWidget* login) {
                       auto* sources = control<QComboBox>(login, "cbODBC");
                       sources->setCurrentIndex(sources->findText(source));
                       click(login, "btnOK");
                     }},
      ExpectedWindow{"wizard", named("frmAppWiz"), mainWindow, true, nullptr},
      ActionWhile{"choose the sample database and edit the structures", wizard,
                  [source] {
                    auto* sources = control<QComboBox>(quillmar::testing::program().login(), "cbODBC");
                    sources->setCurrentIndex(sources->findText(source));
                    quillmar::testing::program().appWiz()->LoadDatabases();
                    auto* databases = control<QListWidget>(wizard(), "lvDatabases");
                    EXPECT_EQ(databases->count(), 1);
                    databases->setCurrentRow(0);
                    EXPECT_NE(quillmar::testing::program().appWiz()->CodeGen(), nullptr);
                    quillmar::testing::program().appWiz()->btnEditUDDSClick();
                  }},
      ExpectedWindow{"structure editor", named("frmUserDefData"), wizard, true,
                     [](QWidget* editor) {
                       click(editor, "btnNewComplex");
                       click(editor, "btnNewComplex");
                       // Renaming the second structure after the first one
                       // is refused with a message.
                       auto* list = control<QListWidget>(editor, "lbTypes");
                       list->setCurrentRow(1);
                       list->editItem(list->item(1));
                       auto* name = list->findChild<QLineEdit*>(QStringLiteral("NameEditor"));
                       ASSERT_NE(name, nullptr);
                       name->setText(QStringLiteral("userdefined1"));
                       QTest::keyClick(name, Qt::Key_Return);
                     }},
      ExpectedWindow{
          "structure editor message",
          messageStartingWith(ui::messageDialogText(ui::TfrmUserDefData::kDuplicateStructureMessage)),
          structureEditor, true, pressFirstButton},
      ExpectedWindow{"structure editor after its message", named("frmUserDefData"), wizard, true,
                     [](QWidget* editor) {
                       // The refused name is open again: given up, then the
                       // editor is cancelled.
                       if (auto* name = editor->findChild<QLineEdit*>(QStringLiteral("NameEditor")))
                         QTest::keyClick(name, Qt::Key_Escape);
                       click(editor, "btnCancel");
                     }},
      ActionWhile{"replace string", wizard,
                  [] { quillmar::testing::program().appWiz()->ReplaceString1Click(); }},
      ExpectedWindow{"replace", named("frmReplace"), wizard, true, reject},
      ActionWhile{"remove string", wizard,
                  [] { quillmar::testing::program().appWiz()->RemoveString1Click(); }},
      ExpectedWindow{"remove string input",
                     [](const QWidget* w) { return qobject_cast<const QInputDialog*>(w) != nullptr; }, wizard,
                     false, reject},
      ActionWhile{"submit", wizard, [] { quillmar::testing::program().appWiz()->btnSubmitClick(); }},
      ExpectedWindow{"service logon", named("frmVantrelLogin"), wizard, true,
                     [](QWidget* logon) {
                       control<QLineEdit>(logon, "edtUserID")->setText(QStringLiteral("newcomer"));
                       control<QLineEdit>(logon, "edtPassword")->setText(QStringLiteral("secret"));
                       click(logon, "btnOK");  // the service cannot be reached
                     }},
      ExpectedWindow{"communication failure message",
                     messageStartingWith(ui::messageDialogText(ui::kCommunicationFailureMessage)),
                     serviceLogon, true, pressFirstButton},
      ExpectedWindow{"service logon after its message", named("frmVantrelLogin"), wizard, true,
                     [](QWidget* logon) {
                       // As if the logon had succeeded.
                       quillmar::testing::program().dataModule()->SetUID("7");
                       quillmar::testing::program().dataModule()->SetSID("SESSION7");
                       reject(logon);
                     }},
      ExpectedWindow{"project options", named("frmProjOptions"), wizard, true,
                     [](QWidget* options) { click(options, "btnOK"); }},
      // The upload page cannot be reached: a message or the failure's report.
      ExpectedWindow{"upload failure", anyMessageBox, wizard, false, pressFirstButton},
      ActionWhile{"close the wizard", wizard,
                  [] {
                    quillmar::testing::program().dataModule()->SetSID("");
                    quillmar::testing::program().appWiz()->reject();
                  }},
      ExpectedWindow{"service logon of the Projects command", named("frmVantrelLogin"), mainWindow, true,
                     reject},
  };
}

// The main window's own windows: the about box, the service logon, and the
// confirmation of Delete Project (answered No). The test runs About, Logon
// and Delete Project in this order.
inline std::vector<ScriptStep> mainWindowScript() {
  using namespace owned_dialogs;
  return {
      ExpectedWindow{"about box", named("Orvix"), mainWindow, true, reject},
      ExpectedWindow{"service logon", named("frmVantrelLogin"), mainWindow, true, reject},
      ExpectedWindow{"delete confirmation", message("Are you sure you want to delete the selected project?"),
                     mainWindow, true,
                     [](QWidget* box) {
                       auto* messageBox = qobject_cast<QMessageBox*>(box);
                       messageBox->button(QMessageBox::No)->click();
                     }},
  };
}

// The snippet tool, opened by the main window's Tollery command: the SQL
// builder and its message, then the report of a document that cannot be
// read.
inline std::vector<ScriptStep> snippetToolScript(std::filesystem::path programFolder) {
  using namespace owned_dialogs;
  return {
      ExpectedWindow{"snippet tool", named("frmTolleryMain"), mainWindow, true, nullptr},
      ActionWhile{"SQL builder", snippetTool,
                  [] { quillmar::testing::program().tolleryMain()->btnSqlClick(); }},
      ExpectedWindow{"SQL builder", named("frmQueryBuilder"), snippetTool, true,
                     [](QWidget* builder) { click(builder, "btnBuildSql"); }},
      ExpectedWindow{"SQL builder message", named("msgBuildError"), sqlBuilder, false, pressFirstButton},
      ExpectedWindow{"SQL builder after its message", named("frmQueryBuilder"), snippetTool, true, reject},
      ActionWhile{"reload with a broken document", snippetTool,
                  [programFolder] {
                    std::filesystem::create_directories(programFolder / "vntlProjects");
                    std::ofstream(programFolder / "vntlProjects" / "Broken.xml") << "<VntlClient><Data";
                    quillmar::testing::program().tolleryMain()->Reload1Click();
                  }},
      ExpectedWindow{"snippet tool failure report", named("ExceptionReport"), snippetTool, false,
                     pressFirstButton},
      ActionWhile{"close the snippet tool", snippetTool,
                  [] { quillmar::testing::program().tolleryMain()->reject(); }},
  };
}

// The Silverlight tool, opened by the main window's Silverlight command: the
// code options, the table parameters of the first table, the relations and
// the report of a page that cannot be generated (its templates are gone).
inline std::vector<ScriptStep> silverlightToolScript(std::filesystem::path programFolder) {
  using namespace owned_dialogs;
  return {
      ExpectedWindow{"Silverlight tool", named("frmBrenvale"), mainWindow, true, nullptr},
      ActionWhile{"code options", silverlightTool,
                  [] { quillmar::testing::program().brenvale()->btnParamsClick(); }},
      ExpectedWindow{"code options", named("frmCodeParams"), silverlightTool, true, reject},
      ActionWhile{"table parameters", silverlightTool,
                  [] {
                    auto* link = control<QLabel>(quillmar::testing::program().brenvale()->Frame(), "Config1");
                    emit link->linkActivated(QStringLiteral("configure"));
                  }},
      ExpectedWindow{"table parameters", named("frmTableParams"), silverlightTool, false, reject},
      ActionWhile{"relations", silverlightTool,
                  [programFolder] {
                    std::filesystem::remove_all(programFolder / "Data" / "Silver");
                    quillmar::testing::program().brenvale()->btnRelClick();
                  }},
      // Taken as chosen although the empty page offers no fields: the
      // page is generated.
      ExpectedWindow{"relations", named("frmRelations"), silverlightTool, false,
                     [](QWidget* relations) { qobject_cast<QDialog*>(relations)->accept(); }},
      ExpectedWindow{"Silverlight tool failure report", named("ExceptionReport"), silverlightTool, false,
                     pressFirstButton},
      ActionWhile{"close the Silverlight tool", silverlightTool,
                  [] { quillmar::testing::program().brenvale()->reject(); }},
  };
}

// The program started in a folder of its own with the data files; the main
// window shown at a known place; the online service on a loopback port
// that refuses connections.
class OwnedDialogsProgram {
 public:
  explicit OwnedDialogsProgram(const std::filesystem::path& dataFolder) {
    for (const char* sub : {"Metadata", "FixScripts", "Data"}) {
      std::filesystem::copy(dataFolder / sub, folder.path() / sub, std::filesystem::copy_options::recursive);
    }
    folder.write("Quillmar.settings", "[Settings]\nCipherKey=00112233445566778899AABBCCDDEEFF\n");
    m_startup = std::make_unique<quillmar::testing::TestStartup>(folder.paths());
    m_startup->CreateObjects();
    quillmar::testing::program().mainWindow()->move(120, 80);
    quillmar::testing::program().mainWindow()->show();
    quillmar::testing::program().dataModule()->SetServerHost("127.0.0.1");
    quillmar::testing::program().dataModule()->SetServerPort(std::to_string(closedLoopbackPort()));
  }
  ~OwnedDialogsProgram() {
    if (quillmar::testing::program().mainWindow() != nullptr)
      quillmar::testing::program().mainWindow()->hide();
  }
  OwnedDialogsProgram(const OwnedDialogsProgram&) = delete;
  OwnedDialogsProgram& operator=(const OwnedDialogsProgram&) = delete;

  // A project row selected in the project list, for Delete Project.
  void selectSampleProject() {
    service::project_t project;
    project.sz_SID = "S1";
    project.sz_DatabaseName = "Shop";
    project.sz_ServiceName = "ShopService";
    project.d_DateCreated = service::date_t{1, service::tm{5, 4, 13, 9, 3, 2024, 0, 0, 0}};
    ui::TframeProjects* frame = quillmar::testing::program().mainWindow()->frameProjects();
    frame->AddProjectRows({project});
    auto* list = frame->findChild<QTreeWidget*>(QStringLiteral("lvProjects"));
    ASSERT_NE(list, nullptr);
    list->setCurrentItem(list->topLevelItem(0));
  }

  ProgramFolder folder;

 private:
  std::unique_ptr<quillmar::testing::TestStartup> m_startup;
};

}  // namespace quillmar::testing
