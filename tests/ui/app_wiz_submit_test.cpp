// The wizard's service parameters, review and submission, on the offscreen
// platform: the database pages against a real MariaDB server (a fixture
// database made here) and the SQLite sample behind its ODBC data source, the
// online service the local stand-in kestrin-local on its own loopback
// address, its SOAP port chosen freely and its upload page on port 80 as the
// program expects it. The service is asked what arrived.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "db_env.h"
#include "db_statements.h"
#include "hanging_server.h"
#include "localservice/http_service.h"
#include "localservice/kestrin_service.h"
#include "localservice/service_store.h"
#include "qt_test_support.h"
#include "wizard_databases.h"
#include "read_only_folder.h"
#include "service_logon.h"
#include "service/kestrin_service.h"
#include "sqlapi/sqlapi.h"
#include "ui/frame_projects.h"
#include "ui/frm_app_wiz.h"
#include "ui/frm_vantrel_login.h"
#include "ui/frm_proj_options.h"
#include "ui/frm_vantrel_main.h"
#include "ui/gui.h"
#include "test_program.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"

namespace {

namespace fs = std::filesystem;
namespace ui = quillmar::ui;
namespace service = quillmar::service;
namespace local = quillmar::localservice;
using namespace quillmar::testing;

constexpr const char* kUser = "sub@example.invalid";
constexpr const char* kPassword = "pw 1";

// Per process, so that runs from several build folders do not share them.
const std::string kDatabase = "qmsub_" + std::to_string(getpid());
// Its default service name is longer than the box's limit of 32.
const std::string kLongDatabase = kDatabase + "_" + std::string(30 - kDatabase.size() - 1, 'x');
// A table whose name reaches the document and the service escaped.
const std::string kHostileTable = "o'r<d>er=s";

std::string readFile(const fs::path& file) { return TempFolder::read(file); }

// The part of a text from the opening to the closing tag, both included.
std::string section(const std::string& text, const std::string& element) {
  const auto begin = text.find("<" + element + ">");
  const auto end = text.find("</" + element + ">");
  if (begin == std::string::npos || end == std::string::npos) return "(no " + element + ")";
  return text.substr(begin, end + element.size() + 3 - begin);
}

// A loopback address of this test's own, so that its upload page can take
// port 80 there while other runs use theirs.
std::string freshLoopbackAddress() {
  std::random_device seed;
  std::mt19937 random(seed());
  return "127." + std::to_string(64 + random() % 64) + "." + std::to_string(random() % 256) + "." +
         std::to_string(2 + random() % 250);
}

// What the upload page of the service host is in a test.
enum class UploadPage { Service, Unconfirming, Missing };

class AppWizSubmitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto login = quillmar::testing::serverLogin(TestServer::MySql);
    if (!login) return;
    s_login = std::make_unique<ServerLogin>(*login);
    for (const std::string& name : {kDatabase, kLongDatabase}) {
      runStatements(*s_login, {"DROP DATABASE IF EXISTS " + backQuoted(name),
                               "CREATE DATABASE " + backQuoted(name) + " CHARACTER SET utf8mb4"});
      runStatements(databaseLogin(*s_login, name),
                    {"CREATE TABLE orders (id int PRIMARY KEY, total decimal(10,2))",
                     "CREATE TABLE " + backQuoted(kHostileTable) + " (id int)"});
    }
  }

  static void TearDownTestSuite() {
    if (!s_login) return;
    runStatements(*s_login, {"DROP DATABASE IF EXISTS " + backQuoted(kDatabase),
                             "DROP DATABASE IF EXISTS " + backQuoted(kLongDatabase)});
    s_login.reset();
  }

  void SetUp() override {
    QUILLMAR_REQUIRE_LOGIN(s_login);
    ::unsetenv("QUILLMAR_CIPHER_KEY");
    copyProgramData(QUILLMAR_SOURCE_DATA_DIR, folder.path());
  }

  void TearDown() override {
    m_watcher.reset();
    if (wizard != nullptr) wizard->hide();
    m_startup.reset();
    if (m_web) m_web->stop();
    if (m_webThread.joinable()) m_webThread.join();
    m_http.reset();
    m_service.reset();
    m_store.reset();
  }

  // The service on a loopback address of its own with the given upload page;
  // the program finds it through the server-address file. Answers false
  // (the test then ends) when port 80 cannot be taken.
  bool startService(UploadPage uploadPage) {
    fs::create_directories(serviceFolder.path() / "uploads");
    fs::create_directories(serviceFolder.path() / "kestrinProjects");
    m_store = std::make_unique<local::ServiceStore>(local::DatabaseLogin{
        1, "DRIVER=SQLite3;Database=" + (serviceFolder.path() / "kestrin.db").string(), "", ""});
    m_service = std::make_unique<local::KestrinService>(*m_store, kKey, std::chrono::hours(1));
    for (int attempt = 0; attempt < 5 && soapPort == 0; ++attempt) {
      address = freshLoopbackAddress();
      local::HttpServiceOptions options;
      options.publicHost = address;
      options.uploadFolder = serviceFolder.path() / "uploads";
      options.downloadFolder = serviceFolder.path() / "kestrinProjects";
      options.cipherKey = kKey;
      m_http = std::make_unique<local::HttpService>(*m_service, options);
      try {
        if (uploadPage == UploadPage::Service) m_http->listen(address, 80);
        soapPort = m_http->listen(address, 0);
      } catch (const std::exception& e) {
        m_http.reset();
        m_bindFailure = e.what();
      }
    }
    if (soapPort == 0) {
      if (quillmar::testing::databasesRequired()) {
        ADD_FAILURE() << "port 80 of a loopback address cannot be taken: " << m_bindFailure;
      } else {
        m_skipped = true;
      }
      return false;
    }
    m_http->setSoapPort(soapPort);
    m_http->start();
    if (uploadPage == UploadPage::Unconfirming) {
      // An upload page that answers, but does not confirm the upload.
      m_web = std::make_unique<httplib::Server>();
      m_web->Post("/ASPUpload/Upload-Base.ASP",
                  [this](const httplib::Request& request, httplib::Response& response) {
                    m_unconfirmedUploads += request.has_file("File1") ? 1 : 0;
                    response.set_content("Upload refused: quota exceeded", "text/html");
                  });
      if (!m_web->bind_to_port(address, 80)) {
        ADD_FAILURE() << "the upload page cannot take port 80 of " << address;
        return false;
      }
      m_webThread = std::thread([this] { m_web->listen_after_bind(); });
      while (!m_web->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey +
                                          "\nServerUrlBootstrap=http://" + address + ":" +
                                          std::to_string(soapPort) + "/ServerUrl.txt\n");
    // The user the wizard logs on as.
    const std::string reply = service::GetPortType("http://" + address + ":" + std::to_string(soapPort))
                                  ->Login(kUser, stored("1" + std::string(kPassword)));
    EXPECT_NE(reply.find(':'), std::string::npos) << reply;
    return true;
  }

  void startProgram() {
    m_startup = quillmar::testing::TestStartup::started(folder.paths());
    wizard = quillmar::testing::program().appWiz();
    main = quillmar::testing::program().mainWindow();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NE(main, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_EQ(quillmar::testing::program().dataModule()->session().ServerHost(), address);
    ASSERT_EQ(quillmar::testing::program().dataModule()->session().ServerPort(), std::to_string(soapPort));
  }

  // Answers the dialogs of a submission: the database login with the MySQL
  // login, the service logon with the test user (cancelled when logon is
  // false, or when it stays open), the project options with the code type
  // (cancelled when none), messages with OK; then whatever m_answer adds.
  void watch(bool logon = true, std::optional<int> codeType = 2) {
    m_watcher.emplace([this, logon, codeType](QWidget* dialog) {
      if (m_answer && m_answer(dialog)) return;
      const QString name = dialog->objectName();
      if (name == "frmLogin") {
        typeDatabaseLogin(dialog, m_serverType, serverHost(*s_login), s_login->user, s_login->password);
      } else if (name == "frmVantrelLogin" && logon && !dialog->property("answered").toBool()) {
        dialog->setProperty("answered", true);
        QObject::connect(
            static_cast<QDialog*>(dialog), &QDialog::finished, dialog,
            [dialog] { dialog->setProperty("answered", false); }, Qt::SingleShotConnection);
        dialog->findChild<QLineEdit*>("edtUserID")->setText(kUser);
        dialog->findChild<QLineEdit*>("edtPassword")->setText(kPassword);
        QTimer::singleShot(0, dialog, [dialog] { dialog->findChild<QPushButton*>("btnOK")->click(); });
      } else if (name == "frmVantrelLogin" && logon) {
        // Still open after OK: the logon failed.
        static_cast<QDialog*>(dialog)->reject();
      } else if (name == "frmProjOptions" && codeType) {
        dialog->findChild<QRadioButton*>(*codeType == 2 ? "cbProfessional" : "cbFree")->click();
        dialog->findChild<QPushButton*>("btnOK")->click();
      } else {
        ModalWatcher::defaultAnswer(dialog);
      }
    });
  }

  template <typename T>
  T* control(const char* name) const {
    T* widget = wizard->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  int page() const { return control<QStackedWidget>("pcWizard")->currentIndex(); }

  // Opens the wizard (not modally, so that the test can work it), chooses
  // the database and goes on to the given page.
  void openAt(const std::string& database, int targetPage) {
    wizard->show();
    QListWidget* list = control<QListWidget>("lvDatabases");
    const auto found = list->findItems(QString::fromStdString(database), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << database;
    list->setCurrentItem(found.front());
    ASSERT_EQ(wizard->DatabaseName(), database);
    while (page() < targetPage) {
      const int before = page();
      control<QPushButton>("btnNext")->click();
      ASSERT_EQ(page(), before + 1) << "Next did not leave page " << before;
    }
  }

  std::vector<QString> seenNames() const {
    std::vector<QString> names;
    for (const auto& dialog : m_watcher->seen()) {
      if (names.empty() || names.back() != dialog.objectName) names.push_back(dialog.objectName);
    }
    return names;
  }
  // The names of the dialogs seen since the given count.
  std::vector<QString> seenSince(std::size_t start) const {
    std::vector<QString> names;
    for (std::size_t i = start; i < m_watcher->seen().size(); ++i) {
      const QString& name = m_watcher->seen()[i].objectName;
      if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
  }

  void submit() { control<QPushButton>("btnSubmit")->click(); }

  // The projects of the test user, as the service holds them.
  std::vector<service::project_t> projectsAtService() const {
    const auto portType = service::GetPortType("http://" + address + ":" + std::to_string(soapPort));
    const std::string reply = portType->Login(kUser, stored("0" + std::string(kPassword)));
    service::ServiceSession session;
    const auto split = service::SplitLoginReply(reply);
    session.SetUID(split.userId);
    session.SetSID(split.sessionId);
    return portType->GetProjectRecordSet(session.GetSessionToken(kKey), "", 1, 512);
  }

  std::vector<std::string> uploads() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(serviceFolder.path() / "uploads")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> projectFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder.path() / "vntlProjects", error), end; !error && it != end; ++it) {
      names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A submission whose upload fails: the wizard stays open with its
  // document, nothing is recorded. Answers the failure's report.
  quillmar::testing::SeenDialog submitToFailingUpload() {
    startProgram();
    watch(true, 0);
    openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
    const std::size_t before = m_watcher->seen().size();
    submit();
    const auto names = seenSince(before);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(std::vector<QString>(names.begin(), names.begin() + std::min<std::size_t>(2, names.size())),
              (std::vector<QString>{"frmVantrelLogin", "frmProjOptions"}));
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(projectsAtService().empty());
    const std::string sid = quillmar::testing::program().dataModule()->SessionID();
    EXPECT_EQ(projectFiles(), (std::vector<std::string>{kDatabase + ".Xml", kDatabase + sid + ".Xml"}));
    return m_watcher->seen().empty() ? quillmar::testing::SeenDialog{} : m_watcher->seen().back();
  }

  static std::unique_ptr<ServerLogin> s_login;
  ProgramFolder folder;
  TempFolder serviceFolder;
  std::string address;
  int soapPort = 0;
  ui::TfrmAppWiz* wizard = nullptr;
  ui::TfrmVantrelMain* main = nullptr;
  std::function<bool(QWidget*)> m_answer;
  std::optional<ModalWatcher> m_watcher;
  int m_unconfirmedUploads = 0;
  bool m_skipped = false;
  // The database login's server type: 2 MySQL, 5 a data source naming a
  // database file.
  int m_serverType = 2;

 private:
  std::unique_ptr<local::ServiceStore> m_store;
  std::unique_ptr<local::KestrinService> m_service;
  std::unique_ptr<local::HttpService> m_http;
  std::unique_ptr<httplib::Server> m_web;
  std::thread m_webThread;
  std::string m_bindFailure;
  std::unique_ptr<quillmar::testing::TestStartup> m_startup;
};

std::unique_ptr<ServerLogin> AppWizSubmitTest::s_login;

// Starts the service or ends the test: skipped where port 80 cannot be
// taken (not root), failed when servers are required.
#define START_SERVICE(page)                                                           \
  do {                                                                                \
    if (!startService(page)) {                                                        \
      if (m_skipped) GTEST_SKIP() << "port 80 of a loopback address cannot be taken"; \
      return;                                                                         \
    }                                                                                 \
  } while (false)

const QString kSuccessText = ui::messageDialogText(
    "Project was uploaded successfully. \r"
    "Please update the projects list within the next few hours to download the completed project.");

TEST_F(AppWizSubmitTest, SubmissionUploadsTheDocumentAndAddsTheProject) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(true, 2);
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  EXPECT_FALSE(control<QPushButton>("btnNext")->isEnabled());
  control<QLineEdit>("edtVersion")->setText("2.5b");
  control<QLineEdit>("edtServiceURL")->setText("http://shop.example:9/a'b");
  control<QSpinBox>("edtServicePort")->setValue(8443);
  const std::size_t before = m_watcher->seen().size();
  submit();
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin", "frmProjOptions", "MessageDialog"}));
  ASSERT_FALSE(m_watcher->seen().empty());
  EXPECT_EQ(m_watcher->seen().back().text, kSuccessText);
  EXPECT_EQ(m_watcher->seen().back().icon, QMessageBox::Information);
  EXPECT_FALSE(wizard->isVisible());
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The document carries this submission's session id in its name, next to
  // the database name, and arrived byte for byte.
  const std::string sid = quillmar::testing::program().dataModule()->SessionID();
  const std::string uid = quillmar::testing::program().dataModule()->session().UID();
  ASSERT_EQ(sid.size(), 32u);
  const std::string name = kDatabase + sid + ".Xml";
  EXPECT_EQ(projectFiles(), (std::vector<std::string>{kDatabase + ".Xml", name}));
  ASSERT_EQ(uploads(), (std::vector<std::string>{name}));
  const std::string document = readFile(folder.path() / "vntlProjects" / name);
  EXPECT_EQ(readFile(serviceFolder.path() / "uploads" / name), document);
  EXPECT_EQ(section(document, "WebService"),
            "<WebService>\r\n"
            "    <ServiceName>" +
                kDatabase +
                "Service</ServiceName>\r\n"
                "    <LibraryName>" +
                kDatabase +
                "ServiceCore</LibraryName>\r\n"
                "    <DefaultServiceURL>http://shop.example:9/a&apos;b</DefaultServiceURL>\r\n"
                "    <ServicePort>8443</ServicePort>\r\n"
                "    <ServiceNamespace>ns1</ServiceNamespace>\r\n"
                "    <CodeVersion>2.5b</CodeVersion>\r\n"
                "  </WebService>");
  EXPECT_NE(document.find("ObjName=\"o&apos;r&lt;d&gt;er=s\""), std::string::npos) << document;

  // The project record, member by member.
  const auto projects = projectsAtService();
  ASSERT_EQ(projects.size(), 1u);
  const service::project_t& project = projects.front();
  EXPECT_EQ(std::to_string(project.i_UID), uid);
  EXPECT_EQ(project.sz_SID, sid);
  EXPECT_EQ(project.sz_DatabaseName, kDatabase);
  EXPECT_EQ(project.sz_ServiceName, kDatabase + "Service");
  EXPECT_EQ(project.sz_CodeVersion, "2.5b");
  EXPECT_EQ(project.i_Status, 0);
  EXPECT_EQ(project.i_CodeType, 2);
  ASSERT_TRUE(project.d_DateCreated.has_value());
  EXPECT_EQ(project.d_DateCreated->valid, 1);  // stamped by the service

  // A second submission logs on anew and writes a document of its own; the
  // options dialog offers the last choice again.
  wizard->show();
  EXPECT_TRUE(
      quillmar::testing::program().projOptions()->findChild<QRadioButton*>("cbProfessional")->isChecked());
  m_answer = [](QWidget* dialog) {
    if (dialog->objectName() != "frmProjOptions") return false;
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("cbProfessional")->isChecked());
    dialog->findChild<QRadioButton*>("cbFree")->click();
    dialog->findChild<QPushButton*>("btnOK")->click();
    return true;
  };
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  submit();
  const std::string secondSid = quillmar::testing::program().dataModule()->SessionID();
  EXPECT_NE(secondSid, sid);
  EXPECT_EQ(uploads().size(), 2u);
  EXPECT_TRUE(fs::exists(serviceFolder.path() / "uploads" / (kDatabase + secondSid + ".Xml")));
  std::vector<std::pair<std::string, int>> recorded;
  for (const auto& p : projectsAtService()) recorded.emplace_back(p.sz_SID, p.i_CodeType);
  std::sort(recorded.begin(), recorded.end());
  std::vector<std::pair<std::string, int>> expected = {{sid, 2}, {secondSid, 0}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recorded, expected);
}

TEST_F(AppWizSubmitTest, CancelledLogonEndsTheSubmissionSilently) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(false);
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  // An earlier session is discarded by the submission.
  quillmar::testing::program().dataModule()->SetSID("earlier");
  const std::size_t before = m_watcher->seen().size();
  submit();
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin"}));
  EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "");
  EXPECT_TRUE(wizard->isVisible());
  EXPECT_EQ(projectFiles(), (std::vector<std::string>{kDatabase + ".Xml"}));
  EXPECT_TRUE(uploads().empty());
  EXPECT_TRUE(projectsAtService().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AppWizSubmitTest, CancelledOptionsKeepTheDocumentAndSendNothing) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(true, std::nullopt);
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const std::size_t before = m_watcher->seen().size();
  submit();
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin", "frmProjOptions"}));
  const std::string sid = quillmar::testing::program().dataModule()->SessionID();
  ASSERT_FALSE(sid.empty());
  EXPECT_EQ(projectFiles(), (std::vector<std::string>{kDatabase + ".Xml", kDatabase + sid + ".Xml"}));
  EXPECT_TRUE(uploads().empty());
  EXPECT_TRUE(projectsAtService().empty());
  EXPECT_TRUE(wizard->isVisible());
}

TEST_F(AppWizSubmitTest, UploadThatIsNotConfirmedIsReported) {
  START_SERVICE(UploadPage::Unconfirming);
  const auto report = submitToFailingUpload();
  EXPECT_EQ(report.objectName, "MessageDialog");
  EXPECT_EQ(report.text, "Error uploading project file.");
  EXPECT_EQ(report.icon, QMessageBox::Critical);
  EXPECT_EQ(m_unconfirmedUploads, 1);
}

TEST_F(AppWizSubmitTest, UnreachableUploadPageReachesTheDefaultReport) {
  START_SERVICE(UploadPage::Missing);
  const auto report = submitToFailingUpload();
  EXPECT_EQ(report.objectName, "ExceptionReport");
  EXPECT_EQ(report.icon, QMessageBox::Critical);
  // The transport failure's own text.
  EXPECT_FALSE(report.text.isEmpty());
  EXPECT_NE(report.text, "Error uploading project file.");
}

TEST_F(AppWizSubmitTest, UserIdThatIsNotDecimalFailsTheRecordAfterTheUpload) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(true, 2);
  m_answer = [](QWidget* dialog) {
    // Once logged on, the session's user id turns into text that is no number.
    if (dialog->objectName() == "frmProjOptions") quillmar::testing::program().dataModule()->SetUID("12a");
    return false;
  };
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const std::size_t before = m_watcher->seen().size();
  submit();
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin", "frmProjOptions", "MessageDialog"}));
  EXPECT_EQ(m_watcher->seen().back().text, "Error adding project record to database.");
  EXPECT_EQ(m_watcher->seen().back().icon, QMessageBox::Critical);
  EXPECT_EQ(uploads().size(), 1u);
  EXPECT_TRUE(projectsAtService().empty());
  EXPECT_TRUE(wizard->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The service stops answering after the upload: the record insertion waits
// under the hourglass for the time the settings allow (1 s here), is not
// added, and the message says which call failed, where and after how long.
TEST_F(AppWizSubmitTest, RecordInsertionThatIsNeverAnsweredEndsWithItsAddressAndTime) {
  START_SERVICE(UploadPage::Service);
  folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey +
                                        "\nServerUrlBootstrap=http://" + address + ":" +
                                        std::to_string(soapPort) +
                                        "/ServerUrl.txt\nServiceConnectTimeout=1\nServiceReplyTimeout=1\n");
  startProgram();
  std::atomic<int> cursorWhileWaiting{-2};
  quillmar::service::test::HangingServer hanging(
      [&cursorWhileWaiting] {
        const QCursor* cursor = QApplication::overrideCursor();
        cursorWhileWaiting = cursor != nullptr ? cursor->shape() : -1;
      },
      address);
  watch(true, 2);
  m_answer = [&hanging](QWidget* dialog) {
    // Logged on and uploading next: the service's SOAP port goes silent.
    if (dialog->objectName() == "frmProjOptions") {
      quillmar::testing::program().dataModule()->SetServerPort(std::to_string(hanging.port()));
    }
    return false;
  };
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const std::size_t before = m_watcher->seen().size();
  submit();
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin", "frmProjOptions", "MessageDialog"}));
  EXPECT_EQ(m_watcher->seen().back().text.toStdString(),
            "Error adding project record to database.\nInsertProjectRecord: the service at http://" +
                address + ":" + std::to_string(hanging.port()) + " did not answer within 1 s");
  EXPECT_EQ(m_watcher->seen().back().icon, QMessageBox::Critical);
  EXPECT_EQ(hanging.requests(), 1);
  EXPECT_EQ(cursorWhileWaiting.load(), Qt::WaitCursor);
  EXPECT_EQ(uploads().size(), 1u);
  EXPECT_TRUE(projectsAtService().empty());
  EXPECT_TRUE(wizard->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AppWizSubmitTest, UnreachableServiceEndsTheSubmissionAtTheLogon) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  // The service moves away after the program found it.
  // (port 1 of its address: nothing listens there).
  quillmar::testing::program().dataModule()->SetServerPort("1");
  watch(true, 2);
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const std::size_t before = m_watcher->seen().size();
  submit();
  // The logon dialog reports the failure itself and is then closed.
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin", "MessageDialog", "frmVantrelLogin"}));
  // The message says what failed and where (libcurl's reason follows).
  const std::string expected = ui::messageDialogText(ui::kCommunicationFailureMessage).toStdString() +
                               "\nLogin: the service at http://" + address + ":1 could not be reached: ";
  EXPECT_EQ(m_watcher->seen()[before + 1].text.toStdString().substr(0, expected.size()), expected);
  EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "");
  EXPECT_EQ(projectFiles(), (std::vector<std::string>{kDatabase + ".Xml"}));
  EXPECT_TRUE(uploads().empty());
  EXPECT_TRUE(wizard->isVisible());
}

TEST_F(AppWizSubmitTest, ReadOnlyProjectFolderIsReportedWithItsReason) {
  START_SERVICE(UploadPage::Service);
  // The service's store and the program's ini file stay writable for the
  // user the read-only scope runs as.
  ::chmod(serviceFolder.path().c_str(), 0777);
  for (const auto& entry : fs::directory_iterator(serviceFolder.path())) ::chmod(entry.path().c_str(), 0777);
  startProgram();
  watch(true, 2);
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  ::chmod(folder.paths().iniFile.c_str(), 0666);
  const std::string checkDocument = readFile(folder.path() / "vntlProjects" / (kDatabase + ".Xml"));
  const std::size_t before = m_watcher->seen().size();
  {
    quillmar::testing::ReadOnlyFolder readOnly(folder.path(), folder.path() / "vntlProjects");
    submit();
  }
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin", "ExceptionReport"}));
  const std::string sid = quillmar::testing::program().dataModule()->SessionID();
  ASSERT_FALSE(sid.empty());
  EXPECT_EQ(m_watcher->seen().back().text.toStdString(),
            "Cannot create file " + (folder.path() / "vntlProjects" / (kDatabase + sid + ".Xml")).string() +
                " (Permission denied)");
  // Nothing lost: the folder's document, the session and the wizard stay.
  EXPECT_EQ(projectFiles(), (std::vector<std::string>{kDatabase + ".Xml"}));
  EXPECT_EQ(readFile(folder.path() / "vntlProjects" / (kDatabase + ".Xml")), checkDocument);
  EXPECT_TRUE(wizard->isVisible());
  EXPECT_TRUE(uploads().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Records the file addresses the program asks the system to open.
class OpenedFiles : public QObject {
  Q_OBJECT
 public:
  OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  std::vector<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(AppWizSubmitTest, ReviewWritesTheDocumentWithoutTouchingTheSession) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(true, 2);
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const fs::path document = folder.path() / "vntlProjects" / (kDatabase + ".Xml");
  for (const std::string& session : {std::string(), std::string("S-1")}) {
    quillmar::testing::program().dataModule()->SetSID(session);
    fs::remove(document);
    control<QLineEdit>("edtVersion")->setText(QString::fromStdString("v" + session));
    OpenedFiles opened;
    const std::size_t before = m_watcher->seen().size();
    control<QPushButton>("btnShowXml")->click();
    EXPECT_EQ(m_watcher->seen().size(), before);  // no logon, no message
    EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), session);
    ASSERT_TRUE(fs::exists(document));
    EXPECT_EQ(section(readFile(document), "CodeVersion"), "<CodeVersion>v" + session + "</CodeVersion>");
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(QString::fromStdString(document.string())));
  }
  EXPECT_TRUE(uploads().empty());
}

TEST_F(AppWizSubmitTest, ReviewWithoutAProgramForTheDocumentShowsItsPath) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(true, 2);
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const fs::path document = folder.path() / "vntlProjects" / (kDatabase + ".Xml");
  fs::remove(document);
  m_answer = [](QWidget* dialog) {
    auto* copy = dialog->findChild<QPushButton*>("btnCopy");
    if (copy != nullptr) copy->click();
    return copy != nullptr;
  };
  QApplication::clipboard()->setText("before");
  const std::size_t before = m_watcher->seen().size();
  control<QPushButton>("btnShowXml")->click();  // no program takes file addresses here
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"MessageDialog"}));
  EXPECT_EQ(m_watcher->seen().back().text.toStdString(),
            "Could not open the metadata document.\nNo program on this computer is set to open the file:\n" +
                document.string() + "\n\nCopy puts the path on the clipboard.");
  EXPECT_EQ(m_watcher->seen().back().icon, QMessageBox::Critical);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), document.string());
  EXPECT_TRUE(fs::exists(document));
  EXPECT_TRUE(wizard->isVisible());
}

TEST_F(AppWizSubmitTest, RefusedLogonDuringSubmissionIsSaid) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(true, 2);
  // The service refuses the password: its reply holds no colon.
  m_answer = [](QWidget* dialog) {
    if (dialog->objectName() != "frmVantrelLogin" || dialog->property("answered").toBool()) return false;
    dialog->setProperty("answered", true);
    dialog->findChild<QLineEdit*>("edtUserID")->setText(kUser);
    dialog->findChild<QLineEdit*>("edtPassword")->setText("wrong");
    QTimer::singleShot(0, dialog, [dialog] { dialog->findChild<QPushButton*>("btnOK")->click(); });
    return true;
  };
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const std::size_t before = m_watcher->seen().size();
  submit();
  // The logon dialog says so and stays open; the second look cancels it.
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin", "MessageDialog", "frmVantrelLogin"}));
  const auto message =
      std::find_if(m_watcher->seen().begin() + static_cast<std::ptrdiff_t>(before), m_watcher->seen().end(),
                   [](const auto& seen) { return seen.objectName == "MessageDialog"; });
  ASSERT_NE(message, m_watcher->seen().end());
  EXPECT_EQ(
      message->text.toStdString(),
      "The Quillmar server refused the logon.\nCheck the login ID and the password and try again. A new "
      "user needs a login ID that is not registered yet.");
  EXPECT_EQ(message->icon, QMessageBox::Critical);
  EXPECT_EQ(quillmar::testing::program().vantrelLogin()->result(), QDialog::Rejected);
  EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "");
  EXPECT_EQ(projectFiles(), (std::vector<std::string>{kDatabase + ".Xml"}));
  EXPECT_TRUE(uploads().empty());
  EXPECT_TRUE(projectsAtService().empty());
  EXPECT_TRUE(wizard->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The submission discards the session before its logon: from then on the
// main window behind the wizard shows what it shows without a session, an
// empty project list with Download and Delete disabled.
TEST_F(AppWizSubmitTest, SubmissionThatDiscardsTheSessionEmptiesTheProjectList) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch(true, 2);
  main->findChild<QAction*>("actLogon")->trigger();
  ui::TWebAppDataModule* const dataModule = quillmar::testing::program().dataModule();
  ASSERT_FALSE(dataModule->SessionID().empty());
  service::project_t project;
  project.i_UID = std::stoi(dataModule->session().UID());
  project.sz_SID = dataModule->SessionID();
  project.sz_DatabaseName = "Shop";
  project.sz_ServiceName = "ShopService";
  project.sz_CodeVersion = "1.0";
  project.i_Status = 1;
  project.i_CodeType = 0;
  project.d_DateCreated = service::date_t{0, std::nullopt};
  ASSERT_EQ(service::GetPortType(dataModule->ServiceAddress())
                ->InsertProjectRecord(dataModule->GetSessionToken(), project),
            0);
  main->findChild<QAction*>("actProjList")->trigger();
  QTreeWidget* list = main->frameProjects()->projectList();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  list->setCurrentItem(list->topLevelItem(0));
  ASSERT_TRUE(main->findChild<QAction*>("actDelProject")->isEnabled());
  ASSERT_TRUE(main->findChild<QAction*>("actDownloadProj")->isEnabled());

  // The submission's logon is cancelled; what the main window shows when it
  // opens is noted.
  watch(false);
  int rowsAtLogon = -1;
  bool commandsAtLogon = true;
  m_answer = [&](QWidget* dialog) {
    if (dialog->objectName() == "frmVantrelLogin" && rowsAtLogon < 0) {
      rowsAtLogon = list->topLevelItemCount();
      commandsAtLogon = main->findChild<QAction*>("actDelProject")->isEnabled() ||
                        main->findChild<QAction*>("actDownloadProj")->isEnabled();
    }
    return false;
  };
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  const std::size_t before = m_watcher->seen().size();
  submit();
  EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmVantrelLogin"}));
  EXPECT_EQ(rowsAtLogon, 0);
  EXPECT_FALSE(commandsAtLogon);
  EXPECT_EQ(dataModule->SessionID(), "");
  EXPECT_TRUE(wizard->isVisible());
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(main->findChild<QAction*>("actDelProject")->isEnabled());
  EXPECT_FALSE(main->findChild<QAction*>("actDownloadProj")->isEnabled());
}

TEST_F(AppWizSubmitTest, ServiceParameterBoxes) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch();
  openAt(kDatabase, ui::TfrmAppWiz::kPageService);
  auto* name = control<QLineEdit>("edtServiceName");
  auto* url = control<QLineEdit>("edtServiceURL");
  auto* version = control<QLineEdit>("edtVersion");
  auto* space = control<QLineEdit>("edtCodeNamespace");
  auto* port = control<QSpinBox>("edtServicePort");
  EXPECT_EQ(name->text().toStdString(), kDatabase + "Service");
  EXPECT_EQ(url->text(), "http://localhost");
  EXPECT_EQ(version->text(), "1.0");
  EXPECT_EQ(space->text(), "ns1");
  EXPECT_TRUE(space->isHidden());
  EXPECT_TRUE(control<QLabel>("lblCodeNamespace")->isHidden());
  EXPECT_EQ(port->value(), 8080);
  EXPECT_EQ(port->minimum(), 32);
  EXPECT_EQ(port->maximum(), 32767);
  EXPECT_EQ(control<QPushButton>("btnShowXml")->text(), "Review Database Metadata XML");
  EXPECT_EQ(
      control<QPushButton>("btnShowXml")->toolTip(),
      "Click here to view the Xml database metadata that will be encrypted and submitted to the server");
  EXPECT_EQ(control<QPushButton>("btnSubmit")->text(), "Submit Database Metadata XML");
  EXPECT_EQ(control<QPushButton>("btnSubmit")->toolTip(),
            "Click here to submit the encrypted Xml database metadata to the Dunmere server");

  // Typed refused characters are dropped; the URL box takes colon and slash.
  struct Typing {
    QLineEdit* box;
    const char* typed;
    const char* result;
  };
  const std::vector<Typing> typings = {
      {name, "a\tb c\"d'e*f/g:h<i>j?k\\l|m-n_o", "abcdefghijklm-n_o"},
      {version, "1 .2/b", "1.2b"},
      {url, "http://h:8/p q\"'*<>?\\|x", "http://h:8/pqx"},
  };
  for (const Typing& t : typings) {
    t.box->clear();
    t.box->setFocus();
    QTest::keyClicks(t.box, t.typed);
    EXPECT_EQ(t.box->text().toStdString(), t.result) << t.typed;
  }
  // Tab adds nothing to a box and moves the focus on, out of every box.
  wizard->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
  for (QLineEdit* box : {name, url, version}) {
    box->setFocus();
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    const QString before = box->text();
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus()) << box->objectName().toStdString();
    EXPECT_EQ(box->text(), before);
  }
  // Limits apply to typing: 32, 128 and 8 characters.
  for (const auto& [box, limit] :
       std::vector<std::pair<QLineEdit*, int>>{{name, 32}, {url, 128}, {version, 8}}) {
    box->clear();
    QTest::keyClicks(box, QString(limit + 5, QLatin1Char('x')));
    EXPECT_EQ(box->text().size(), limit);
  }

  // Port: numbers only; brought into the range when left; empty counts as 80;
  // page keys step by 100.
  struct PortCase {
    const char* typed;
    int value;
  };
  for (const PortCase& c :
       {PortCase{"99999", 32767}, PortCase{"5", 32}, PortCase{"", 80}, PortCase{"4a4", 44}}) {
    port->setFocus();
    port->selectAll();
    QTest::keyClick(port, Qt::Key_Delete);
    QTest::keyClicks(port, c.typed);
    // The box is left.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(port, &leave);
    EXPECT_EQ(port->value(), c.value) << c.typed;
    EXPECT_EQ(port->text().toStdString(), std::to_string(c.value)) << c.typed;
  }
  port->setValue(8080);
  port->setFocus();
  QTest::keyClick(port, Qt::Key_PageUp);
  EXPECT_EQ(port->value(), 8180);
  QTest::keyClick(port, Qt::Key_Up);
  EXPECT_EQ(port->value(), 8181);
  QTest::keyClick(port, Qt::Key_PageDown);
  EXPECT_EQ(port->value(), 8081);

  // A long database name gives a default longer than the limit; it stays
  // whole, typing adds nothing, deleting works.
  control<QPushButton>("btnBack")->click();
  control<QPushButton>("btnBack")->click();
  openAt(kLongDatabase, ui::TfrmAppWiz::kPageService);
  const QString longName = QString::fromStdString(kLongDatabase + "Service");
  ASSERT_GT(longName.size(), 32);
  EXPECT_EQ(name->text(), longName);
  name->setFocus();
  name->end(false);
  QTest::keyClicks(name, "z");
  EXPECT_EQ(name->text(), longName);
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_EQ(name->text(), longName.left(longName.size() - 1));
  // Other boxes keep their texts between pages; the name follows the database.
  EXPECT_EQ(port->value(), 8081);
}

TEST_F(AppWizSubmitTest, SubmitPageShowsItsHelpPageOrReportsItMissing) {
  START_SERVICE(UploadPage::Service);
  startProgram();
  watch();
  openAt(kDatabase, ui::TfrmAppWiz::kPageSubmit);
  auto* memo = control<QTextEdit>("memoSubmit");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_TRUE(memo->toPlainText().startsWith("Submitting your service")) << memo->toPlainText().toStdString();
  wizard->hide();

  // Each opening reads the page again: without it the failure is reported
  // after the database list is built and the page shows no text; Copy takes
  // the page's path.
  fs::remove(folder.path() / "vntl_Submit.rtf");
  m_answer = [](QWidget* dialog) {
    auto* copy = dialog->findChild<QPushButton*>("btnCopy");
    if (copy != nullptr) copy->click();
    return copy != nullptr;
  };
  const std::string page = (folder.path() / "vntl_Submit.rtf").string();
  for (int opening = 0; opening < 2; ++opening) {
    QApplication::clipboard()->setText("before");
    const std::size_t before = m_watcher->seen().size();
    wizard->show();
    EXPECT_EQ(seenSince(before), (std::vector<QString>{"frmLogin", "MessageDialog"}));
    EXPECT_EQ(m_watcher->seen().back().text.toStdString(),
              "Could not open the help page of the Submit page.\nThere is no file at:\n" + page +
                  "\n\nCopy puts the path on the clipboard.");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), page);
    EXPECT_TRUE(memo->document()->isEmpty());
    EXPECT_GT(control<QListWidget>("lvDatabases")->count(), 0);
    wizard->hide();
  }
}

// From the main window's New command to the project row: the database login,
// the database, the objects, the service parameters, the submission with its
// logon and options, and the refreshed project list.
TEST_F(AppWizSubmitTest, NewServiceEndsAsARowOfTheProjectList) {
  START_SERVICE(UploadPage::Service);
  const auto odbc = quillmar::testing::serverLogin(TestServer::OdbcSqlite);
  ASSERT_TRUE(odbc.has_value());
  struct Source {
    int serverType;
    std::string database;
  };
  startProgram();
  std::vector<std::string> submitted;
  for (const Source& source : {Source{2, kDatabase}, Source{5, odbc->dbString}}) {
    SCOPED_TRACE(source.database);
    m_serverType = source.serverType;
    bool driven = false;
    watch(true, 2);
    m_answer = [&](QWidget* dialog) {
      if (dialog != wizard || driven) return false;
      driven = true;
      // Worked from outside the watcher's own call, as the dialogs it opens
      // need the watcher.
      QTimer::singleShot(0, wizard, [&] {
        QListWidget* list = control<QListWidget>("lvDatabases");
        const auto found = list->findItems(QString::fromStdString(source.database), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        for (int next = 0; next < 3; ++next) control<QPushButton>("btnNext")->click();
        ASSERT_EQ(page(), ui::TfrmAppWiz::kPageSubmit);
        control<QLineEdit>("edtVersion")->setText("3.1");
        submit();
      });
      return true;
    };
    main->findChild<QAction*>("actNewApp")->trigger();
    EXPECT_TRUE(driven);
    EXPECT_FALSE(wizard->isVisible());
    ASSERT_FALSE(m_watcher->seen().empty());
    EXPECT_EQ(m_watcher->seen().back().text, kSuccessText);
    submitted.push_back(quillmar::testing::program().dataModule()->SessionID());
    m_watcher.reset();
    m_answer = nullptr;
  }

  // The Projects tab shows the two projects as the service answers them.
  ui::TframeProjects* frame = main->frameProjects();
  EXPECT_EQ(frame->pageControl()->currentIndex(), 0);
  QTreeWidget* list = frame->projectList();
  std::vector<std::string> rows;
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    rows.push_back(item->text(ui::kColumnDatabase).toStdString() + "|" +
                   item->text(ui::kColumnCodeOption).toStdString() + "|" +
                   item->text(ui::kColumnSessionId).toStdString() + "|" +
                   item->text(ui::kColumnStatus).toStdString());
  }
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> expected = {kDatabase + "|Professional|" + submitted[0] + "|0",
                                       odbc->dbString + "|Professional|" + submitted[1] + "|0"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rows, expected);
  for (const auto& project : projectsAtService()) EXPECT_EQ(project.sz_CodeVersion, "3.1");
}

}  // namespace

#include "app_wiz_submit_test.moc"
