// Renders the main window, the about box, the database login dialog, the
// service logon dialog, the project list (with sample rows), the new-service
// wizard's pages (the database and object pages on the sample SQLite
// database behind the ODBC data source "QuillmarSample"), the replace dialog,
// the project options dialog, the SQL builder (with a built query), the
// snippet tool (a C# and a C++ sample over a sample document) and the
// Silverlight tool window and dialogs (silver_screenshots.cpp) of the
// program to PNG files:
// vordex_screenshots <output folder>. Run on the offscreen platform by
// scripts/screenshots.sh. With --over-wizard it takes the pictures of the
// wizard's dialogs over the wizard instead (stacked_screenshots.cpp), run by
// the script under an X server with a window manager. The windows are
// created by the program's own start-up in this program's folder (the
// build's program folder with the data files), shown, drawn and saved; the
// ini file is one of a temporary folder.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QLayout>
#include <QPixmap>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "schema/metadata_document.h"
#include "service/kestrin_records.h"
#include "ui/frame_projects.h"
#include "ui/frm_app_wiz.h"
#include "ui/frm_proj_options.h"
#include "ui/frm_login.h"
#include "ui/frm_query_builder.h"
#include "ui/frm_replace.h"
#include "ui/frm_tollery_main.h"
#include "ui/frm_user_def_data.h"
#include "ui/frm_vantrel_login.h"
#include "ui/frm_vantrel_main.h"
#include "test_program.h"
#include "ui/orvix.h"
#include "ui/query_panel/tk_query_panel.h"
#include "ui/rich_text_box.h"
#include "ui/startup.h"
#include "silver_screenshots.h"
#include "screenshot_files.h"
#include "screenshot_model.h"
#include "stacked_screenshots.h"

namespace {

namespace service = quillmar::service;
using quillmar::screenshots::saveShown;
using quillmar::screenshots::writePng;

service::project_t sampleProject(const char* sid, const char* database, int status, int codeType, int day) {
  service::project_t project;
  project.sz_SID = sid;
  project.sz_DatabaseName = database;
  project.sz_ServiceName = "ShopService";
  project.i_Status = status;
  project.i_CodeType = codeType;
  service::tm when;
  when.tm_year = 2026;
  when.tm_mon = 12;
  when.tm_mday = day;
  when.tm_hour = 9;
  when.tm_min = 30;
  project.d_DateCreated = service::date_t{1, when};
  return project;
}

// The structure editor over a folder of its own, with one structure of
// four members as a user would enter them.
bool saveStructureEditor(const QDir& folder) {
  QTemporaryDir programFolder;
  if (!programFolder.isValid()) return false;
  quillmar::ui::TfrmUserDefData editor(programFolder.path().toStdString());
  editor.btnNewComplexClick();
  for (int i = 0; i < 3; ++i) editor.btnNewMemberClick();
  auto* grid = editor.findChild<QTableWidget*>(QStringLiteral("AdvGrid"));
  if (grid == nullptr || grid->rowCount() != 4) return false;
  const struct {
    const char* name;
    const char* type;
    const char* length;
    const char* comment;
  } members[] = {{"CustomerID", "Integer", "1", "Key of the customer"},
                 {"Street", "String", "64", ""},
                 {"City", "String", "32", ""},
                 {"Since", "Date", "1", "First order"}};
  for (int row = 0; row < 4; ++row) {
    const auto& member = members[row];
    const QString cells[] = {QString::fromLatin1(member.name), QString::fromLatin1(member.type),
                             QString::fromLatin1(member.length), QString::fromLatin1(member.comment)};
    for (int column = 0; column < 4; ++column) {
      QTableWidgetItem* item = grid->item(row, column + 1);
      if (item == nullptr) return false;
      item->setText(cells[column]);
    }
  }
  return saveShown(editor, folder, QStringLiteral("structure_editor.png"));
}

// One page of the wizard, drawn without showing the wizard (showing it starts
// with the modal database login).
bool saveWizardPage(quillmar::ui::TfrmAppWiz& wizard, int page, const QDir& folder, const QString& name) {
  auto* pages = wizard.findChild<QStackedWidget*>(QStringLiteral("pcWizard"));
  if (pages == nullptr) return false;
  pages->setCurrentIndex(page);
  wizard.ensurePolished();
  if (wizard.layout() != nullptr) wizard.layout()->activate();
  wizard.resize(wizard.sizeHint().expandedTo(wizard.minimumSize()));
  return writePng(wizard.grab(), folder, name);
}

// The wizard as a user sees it after logging in to the sample data source
// and choosing it; page 0, then page 1.
bool saveWizard(const QDir& folder) {
  namespace ui = quillmar::ui;
  // The database login that the wizard shows is answered with the data
  // source type; a message box (a failure) with its first button.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (quillmar::testing::program().login()->isVisible()) {
      quillmar::testing::program().login()->findChild<QComboBox*>("cbServerType")->setCurrentIndex(5);
      auto* sources = quillmar::testing::program().login()->findChild<QComboBox*>("cbODBC");
      sources->setCurrentIndex(sources->findText(QStringLiteral("QuillmarSample")));
      quillmar::testing::program().login()->findChild<QPushButton*>("btnOK")->click();
      return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      std::fprintf(stderr, "vordex_screenshots: %s\n", qPrintable(box->text()));
      box->buttons().value(0)->click();
    }
  });
  answer.start(10);
  ui::TfrmAppWiz& wizard = *quillmar::testing::program().appWiz();
  wizard.show();
  auto* databases = wizard.findChild<QListWidget*>("lvDatabases");
  if (databases->count() == 0) {
    std::fprintf(stderr, "vordex_screenshots: the data source QuillmarSample lists no database\n");
    return false;
  }
  databases->setCurrentRow(0);
  bool ok = saveShown(wizard, folder, QStringLiteral("wizard_database.png"));
  wizard.findChild<QPushButton*>("btnNext")->click();
  if (wizard.currentPage() != 1) {
    std::fprintf(stderr, "vordex_screenshots: the wizard stayed on its first page\n");
    return false;
  }
  ok = saveShown(wizard, folder, QStringLiteral("wizard_objects.png")) && ok;
  wizard.hide();
  return ok;
}

// A small metadata document for the SQL builder.
constexpr const char* kShopDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VntlClient>\r\n"
    "  <SQLServer>\r\n    <DatabaseName>QuillmarSample</DatabaseName>\r\n    <ServerType>5</ServerType>\r\n"
    "  </SQLServer>\r\n  <DatabaseTables>\r\n"
    "    <DataObj ObjType=\"T\" ObjName=\"Orders\" ObjModuleName=\"Orders\" ObjClassName=\"COrders\" "
    "ObjID=\"0\" "
    "ReadOnly=\"0\">\r\n"
    "      <FieldObj FieldName=\"OrderID\" FieldType=\"int\" FieldLength=\"4\" FieldPrimaryKey=\"-1\" "
    "FieldIdentity=\"-1\" FieldComment=\"\"/>\r\n"
    "      <FieldObj FieldName=\"CustomerID\" FieldType=\"varchar\" FieldLength=\"5\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"\"/>\r\n"
    "      <FieldObj FieldName=\"OrderDate\" FieldType=\"datetime\" FieldLength=\"8\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"\"/>\r\n"
    "      <FieldObj FieldName=\"Freight\" FieldType=\"float\" FieldLength=\"8\" FieldPrimaryKey=\"0\" "
    "FieldIdentity=\"0\" FieldComment=\"\"/>\r\n"
    "    </DataObj>\r\n  </DatabaseTables>\r\n</VntlClient>\r\n";

// The snippet tool over a program folder of its own: the program's data
// files and one sample document (Shop, table Orders), with the C# sample it
// shows at start and the C / C++ sample.
bool saveSnippetTool(const QDir& folder) {
  namespace ui = quillmar::ui;
  namespace schema = quillmar::schema;
  const QTemporaryDir programFolder;
  if (!programFolder.isValid()) return false;
  const std::filesystem::path root = programFolder.path().toStdString();
  std::error_code error;
  std::filesystem::copy(ui::ProgramPaths::ofRunningProgram().folder / "Data", root / "Data",
                        std::filesystem::copy_options::recursive, error);
  if (error) return false;
  std::filesystem::create_directories(root / "vntlProjects");
  using quillmar::screenshots::field;
  const schema::TableView_record orders =
      quillmar::screenshots::object("Orders", 'T',
                                    {field("order_id", "int", 4, true), field("customer", "varchar", 40),
                                     field("created_on", "datetime", 8), field("total", "float", 8)});
  const schema::MetadataDocumentValues values{.DatabaseName = "Shop",
                                              .ServerIP = "127.0.0.1",
                                              .OracleSID = "",
                                              .ServerType = 2,
                                              .UserID = "shopper",
                                              .ServiceName = "ShopService",
                                              .DefaultServiceURL = "http://localhost",
                                              .ServicePort = "8080",
                                              .ServiceNamespace = "ns1",
                                              .CodeVersion = "1.0"};
  int illegalNames = 0;
  try {
    schema::WriteMetadataXml(root / "vntlProjects" / "Shop.xml", values, {orders}, illegalNames);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vordex_screenshots: %s\n", e.what());
    return false;
  }
  ui::TfrmTolleryMain tool(root);
  bool ok = saveShown(tool, folder, QStringLiteral("snippet_tool_cs.png"));
  tool.languageButton(1)->click();
  ok = saveShown(tool, folder, QStringLiteral("snippet_tool_cpp.png")) && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // --over-wizard: the dialogs of the wizard over the wizard, from the
  // screen of an X server with a window manager (stacked_screenshots.cpp).
  const bool overWizard = argc == 3 && std::string_view(argv[1]) == "--over-wizard";
  if (argc != 2 && !overWizard) {
    std::fprintf(stderr, "usage: vordex_screenshots [--over-wizard] <output folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[argc - 1]));
  if (!QDir().mkpath(folder.path())) return 1;

  namespace ui = quillmar::ui;
  // The database login is stored on the way (password encrypted): into an
  // ini file of a temporary folder, under a throwaway key unless one is set.
  const QTemporaryDir iniFolder;
  if (!iniFolder.isValid()) return 1;
  ui::ProgramPaths paths = ui::ProgramPaths::ofRunningProgram();
  paths.iniFile = iniFolder.filePath(QStringLiteral("vordex.ini")).toStdString();
  ::setenv("QUILLMAR_CIPHER_KEY", "00112233445566778899AABBCCDDEEFF", 0);
  quillmar::testing::TestStartup startup(paths);
  startup.CreateObjects();
  if (overWizard) return quillmar::screenshots::saveDialogsOverWizard(folder) ? 0 : 1;
  if (quillmar::testing::program().mainWindow() == nullptr ||
      quillmar::testing::program().orvix() == nullptr || quillmar::testing::program().login() == nullptr)
    return 1;
  bool ok = saveShown(*quillmar::testing::program().mainWindow(), folder, QStringLiteral("main_window.png"));
  ok = saveShown(*quillmar::testing::program().orvix(), folder, QStringLiteral("about_box.png")) && ok;
  ok = saveShown(*quillmar::testing::program().login(), folder, QStringLiteral("login_dialog.png")) && ok;
  if (quillmar::testing::program().vantrelLogin() == nullptr) return 1;
  ok = saveShown(*quillmar::testing::program().vantrelLogin(), folder, QStringLiteral("service_logon.png")) &&
       ok;
  ui::TframeProjects* projects = quillmar::testing::program().mainWindow()->frameProjects();
  if (projects == nullptr) return 1;
  projects->AddProjectRows({sampleProject("7F3A9C21", "Shop", 1, 2, 14),
                            sampleProject("B41E0D77", "Sales", 0, 0, 16),
                            sampleProject("C90D5E12", "Stock", 2, 1, 17)});
  projects->showProjectsTab();
  ok =
      saveShown(*quillmar::testing::program().mainWindow(), folder, QStringLiteral("project_list.png")) && ok;
  ok = saveSnippetTool(folder) && ok;
  if (quillmar::testing::program().appWiz() == nullptr ||
      quillmar::testing::program().projOptions() == nullptr ||
      quillmar::testing::program().replace() == nullptr)
    return 1;
  ok = saveWizard(folder) && ok;
  ok = saveShown(*quillmar::testing::program().replace(), folder, QStringLiteral("replace_dialog.png")) && ok;
  ok = saveWizardPage(*quillmar::testing::program().appWiz(), ui::TfrmAppWiz::kPageService, folder,
                      QStringLiteral("wizard_service.png")) &&
       ok;
  if (auto* help =
          quillmar::testing::program().appWiz()->findChild<QTextEdit*>(QStringLiteral("memoSubmit"))) {
    ui::LoadRtfFile(*help, ui::ProgramPaths::ofRunningProgram().folder / "vntl_Submit.rtf");
  }
  ok = saveWizardPage(*quillmar::testing::program().appWiz(), ui::TfrmAppWiz::kPageSubmit, folder,
                      QStringLiteral("wizard_submit.png")) &&
       ok;
  ok =
      saveShown(*quillmar::testing::program().projOptions(), folder, QStringLiteral("project_options.png")) &&
      ok;
  ok = saveStructureEditor(folder) && ok;

  // The SQL builder with a built query.
  QTemporaryDir documents;
  if (quillmar::testing::program().queryBuilder() == nullptr || !documents.isValid()) return 1;
  QFile document(documents.filePath(QStringLiteral("Shop.xml")));
  if (!document.open(QIODevice::WriteOnly) || document.write(kShopDocument) < 0) return 1;
  document.close();
  quillmar::testing::program().queryBuilder()->SetProjectFile(document.fileName());
  quillmar::testing::program().queryBuilder()->show();
  ui::TKQueryPanel* panel = quillmar::testing::program().queryBuilder()->QPanel();
  panel->SetResultFields({"OrderID", "CustomerID", "Freight"});
  panel->AddCondition({}, {"CustomerID", "InList", {"ALFKI", "ERNSH"}});
  const ui::TKQueryPanel::NodePath group = panel->AddGroup({}, quillmar::querypanel::TLinkType::fltAny);
  panel->AddCondition(group, {"OrderDate", "GreaterOrEqual", {"3/5/2009 10:20 AM"}});
  panel->AddCondition(group, {"Freight", "GreaterThan", {"30"}});
  quillmar::testing::program()
      .queryBuilder()
      ->findChild<QPushButton*>(QStringLiteral("btnBuildSql"))
      ->click();
  ok = saveShown(*quillmar::testing::program().queryBuilder(), folder, QStringLiteral("sql_builder.png")) &&
       ok;
  ok = quillmar::screenshots::saveSilverlightScreenshots(folder) && ok;
  return ok ? 0 : 1;
}
