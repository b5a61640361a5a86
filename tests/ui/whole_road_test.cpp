// The whole road of one request on the embedded default, as a person takes
// it, under a real X server (Xvfb) with a window manager (openbox): New, the
// database login to the sample database behind its ODBC data source, the
// wizard's pages and names, Submit to the local service kestrin-local (the
// real program, started here on a loopback address of its own, its upload
// page on port 80 there, projects built at once), the project list showing
// the project submitted and then built, Download (the test plays the browser
// the program hands the address to, and stores the archive), the archive
// holding the submitted document byte for byte, and Delete removing the
// project, then the snippet and the Silverlight tool opened and left. Every
// window opened on the way is owned by the window that opened it, centred
// over it and the top-most window on the screen; when the wizard and each
// tool close, the main window is the active window again (the window
// manager's _NET_ACTIVE_WINDOW). Pictures of the screen land in whole_road/
// of the build's test folder, with the service's log.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "db_env.h"
#include "dialog_script.h"
#include "qt_test_support.h"
#include "ui/frame_projects.h"
#include "ui/frm_app_wiz.h"
#include "ui/frm_login.h"
#include "ui/frm_vantrel_main.h"
#include "ui/gui.h"
#include "test_program.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"
#include "wizard_databases.h"
#include "x_display.h"

namespace {

namespace fs = std::filesystem;
namespace ui = quillmar::ui;
using namespace quillmar::testing;

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new XDisplayEnvironment(QUILLMAR_ROAD_OUTPUT_DIR, "whole_road_test"));

constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";
// The logon registered on the way ("New User"); passwords hold at most 8.
constexpr const char* kUser = "road@example.invalid";
constexpr const char* kPassword = "road-pw1";

std::string readFile(const fs::path& file) { return TempFolder::read(file); }

// A loopback address of this test's own, so that the upload page can take
// port 80 there while other runs use theirs.
std::string freshLoopbackAddress() {
  std::random_device seed;
  std::mt19937 random(seed());
  return "127." + std::to_string(64 + random() % 64) + "." + std::to_string(random() % 256) + "." +
         std::to_string(2 + random() % 250);
}

// kestrin-local started as a program: SOAP on a free port of a fresh
// loopback address, the upload page on port 80 of it, projects built as soon
// as they are added.
class LocalService {
 public:
  LocalService(fs::path storage, fs::path settings, fs::path log)
      : m_storage(std::move(storage)), m_settings(std::move(settings)), m_log(std::move(log)) {}
  ~LocalService() { quillmar::testing::stop(m_pid); }
  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;

  // Empty when it runs, else what went wrong.
  std::string start() {
    std::string failure;
    for (int attempt = 0; attempt < 5; ++attempt) {
      address = freshLoopbackAddress();
      std::ofstream(m_log, std::ios::app) << "---- starting on " << address << "\n";
      m_pid = quillmar::testing::spawn(
          {QUILLMAR_KESTRIN_LOCAL, "--bind", address, "--host", address, "--port", "0", "--web-port", "80",
           "--storage", m_storage.string(), "--settings", m_settings.string(), "--build-delay", "0", "--log"},
          m_log.string());
      if (m_pid <= 0) return "kestrin-local (" + std::string(QUILLMAR_KESTRIN_LOCAL) + ") cannot be started";
      const std::regex listening("listening on http://" +
                                 std::regex_replace(address, std::regex("\\."), "\\.") +
                                 ":([0-9]+)/( and port 80)?");
      QElapsedTimer waited;
      waited.start();
      while (waited.elapsed() < 15000) {
        std::smatch found;
        const std::string text = readFile(m_log);
        if (std::regex_search(text, found, listening)) {
          port = std::stoi(found[1]);
          if (found[2].matched) return {};
          failure = "port 80 of " + address + " cannot be taken for the upload page";
          break;
        }
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
          m_pid = -1;
          return "kestrin-local ended at start; its log:\n" + readFile(m_log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (failure.empty()) failure = "kestrin-local did not say it listens within 15 s";
      quillmar::testing::stop(m_pid);
      port = 0;
    }
    return failure + "; its log:\n" + readFile(m_log);
  }

  std::string log() const { return readFile(m_log); }

  std::string address;
  int port = 0;

 private:
  fs::path m_storage;
  fs::path m_settings;
  fs::path m_log;
  pid_t m_pid = -1;
};

// Stands in for the browser the program hands web addresses to: records
// each address and fetches it as a browser's download would, keeping the
// file under the address's file name.
class Browser : public QObject {
  Q_OBJECT

 public:
  explicit Browser(fs::path downloads) : m_downloads(std::move(downloads)) {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
  }
  ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

  Q_INVOKABLE void open(const QUrl& url) {
    opened.push_back(url.toString().toStdString());
    httplib::Client client(url.host().toStdString(), url.port(80));
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    const auto reply = client.Get(url.path(QUrl::FullyEncoded).toStdString());
    if (!reply) {
      failures.push_back("GET " + opened.back() + ": " + httplib::to_string(reply.error()));
      return;
    }
    if (reply->status != 200) {
      failures.push_back("GET " + opened.back() + ": status " + std::to_string(reply->status));
      return;
    }
    const fs::path file = m_downloads / url.fileName().toStdString();
    std::ofstream(file, std::ios::binary) << reply->body;
    stored.push_back(file);
  }

  std::vector<std::string> opened;
  std::vector<std::string> failures;
  std::vector<fs::path> stored;

 private:
  fs::path m_downloads;
};

// A program's standard output, its exit status 0 required.
std::optional<std::string> programOutput(const QString& program, const QStringList& arguments) {
  const auto text = quillmar::testing::output(program, arguments);
  if (!text) return std::nullopt;
  return text->toStdString();
}

template <typename T>
T* control(const QWidget* window, const char* name) {
  T* widget = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << "no control " << name << " in " << window->objectName().toStdString();
  return widget;
}

QAction* mainAction(const char* name) {
  auto* action = quillmar::testing::program().mainWindow()->findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(action, nullptr) << "the main window has no command " << name;
  return action;
}

// The project list's rows: database, session id and status.
struct ProjectRow {
  std::string database;
  std::string sessionId;
  std::string status;
  bool operator==(const ProjectRow&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ProjectRow& row) {
  return out << "{" << row.database << ", " << row.sessionId << ", state " << row.status << "}";
}

// Holds the window manager still (into held) once the button sees the
// mouse button go up, before the button acts on it.
class PauseOnRelease : public QObject {
 public:
  PauseOnRelease(QAbstractButton& button, std::unique_ptr<quillmar::testing::WindowManagerPaused>& held)
      : QObject(&button), m_held(held) {
    button.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && !m_held)
      m_held = std::make_unique<quillmar::testing::WindowManagerPaused>();
    return false;
  }

 private:
  std::unique_ptr<quillmar::testing::WindowManagerPaused>& m_held;
};

std::vector<ProjectRow> projectRows() {
  std::vector<ProjectRow> rows;
  QTreeWidget* list = quillmar::testing::program().mainWindow()->frameProjects()->projectList();
  for (int index = 0; index < list->topLevelItemCount(); ++index) {
    const QTreeWidgetItem* item = list->topLevelItem(index);
    rows.push_back({item->text(ui::kColumnDatabase).toStdString(),
                    item->text(ui::kColumnSessionId).toStdString(),
                    item->text(ui::kColumnStatus).toStdString()});
  }
  return rows;
}

class WholeRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_X_DISPLAY();
    ::unsetenv("QUILLMAR_CIPHER_KEY");
    copyProgramData(QUILLMAR_SOURCE_DATA_DIR, folder.path());
    fs::create_directories(downloads.path());
  }

  void TearDown() override {
    m_startup.reset();
    if (service) {
      // Kept beside the pictures for a look after a failure.
      std::ofstream(XDisplayEnvironment::s_pictures / "kestrin-local.log") << service->log();
    }
    service.reset();
  }

  // Every window of a script: owned by its opener, centred over it and the
  // top-most window on the screen (a picture of the screen kept).
  void run(const std::string& phase, std::vector<ScriptStep> steps, const std::function<void()>& body) {
    const DialogScript script(std::move(steps), [&](const ExpectedWindow& expected, QWidget* window) {
      quillmar::testing::expectOnTopOfItsOpener(expected, window,
                                                std::to_string(++m_pictures) + "-" + phase + "-" +
                                                    quillmar::testing::x_display::fileName(expected.label) +
                                                    ".png");
    });
    body();
    EXPECT_EQ(script.remaining(), std::vector<std::string>{}) << "steps of " << phase << " not reached";
  }

  // The window manager names the main window active, as does the program
  // (a picture of the screen kept).
  void activeAgain(const std::string& label) {
    quillmar::testing::expectActive(
        quillmar::testing::program().mainWindow(), label,
        std::to_string(++m_pictures) + "-" + quillmar::testing::x_display::fileName(label) + ".png");
  }

  ProgramFolder folder;
  TempFolder serviceFolder;
  TempFolder downloads;
  std::unique_ptr<LocalService> service;

  std::unique_ptr<quillmar::testing::TestStartup> m_startup;
  int m_pictures = 0;
};

const QString kSuccessText = ui::messageDialogText(
    "Project was uploaded successfully. \r"
    "Please update the projects list within the next few hours to download the completed project.");

TEST_F(WholeRoadTest, NewSubmitListDownloadAndDeleteOnTheSampleDatabase) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, odbc);
  const QString dataSource = QString::fromStdString(odbc.dbString);

  // The local service and the program's settings that point at it, as
  // scripts/run.sh writes them.
  const fs::path settings = folder.path() / "Quillmar.settings";
  folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey + "\n");
  // It holds the cipher key: readable by its owner only.
  fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  service = std::make_unique<LocalService>(serviceFolder.path() / "kestrin-data", settings,
                                           serviceFolder.path() / "kestrin-local.log");
  if (const std::string failure = service->start(); !failure.empty()) {
    if (failure.find("port 80") != std::string::npos && !quillmar::testing::databasesRequired())
      GTEST_SKIP() << failure;
    FAIL() << failure;
  }
  const std::string base = "http://" + service->address + ":" + std::to_string(service->port);
  folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey + "\nServerUrlBootstrap=" +
                                        base + "/ServerUrl.txt\nDownloadBase=" + base + "\n");

  // Start-up: the main window fetches the service's address when it shows.
  m_startup = quillmar::testing::TestStartup::started(folder.paths());
  ui::TfrmVantrelMain* main = quillmar::testing::program().mainWindow();
  ASSERT_NE(main, nullptr);
  main->move(120, 80);
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  ASSERT_EQ(quillmar::testing::program().dataModule()->session().ServerHost(), service->address)
      << "the server-address file of " << base << " was not read";
  ASSERT_EQ(quillmar::testing::program().dataModule()->session().ServerPort(), std::to_string(service->port));

  // New: the database login over the wizard, the wizard's pages, a renaming
  // of its names, Submit with the logon of a new user, the project options
  // and the upload's confirmation.
  const auto wizard = [] { return static_cast<QWidget*>(quillmar::testing::program().appWiz()); };
  const auto mainWindow = [] { return static_cast<QWidget*>(quillmar::testing::program().mainWindow()); };
  std::string database;
  std::vector<std::string> classNames;
  std::unique_ptr<quillmar::testing::WindowManagerPaused> pausedAtOk;
  run("new",
      {
          ExpectedWindow{"database login", quillmar::testing::named("frmLogin"), wizard, true,
                         [dataSource](QWidget* login) {
                           EXPECT_EQ(login->windowTitle(), "SQL Server Login");
                           auto* type = control<QComboBox>(login, "cbServerType");
                           const int access = type->findText(QStringLiteral("Access Database (ODBC DSN)"));
                           ASSERT_GE(access, 0) << "no server type \"Access Database (ODBC DSN)\"";
                           type->setCurrentIndex(access);
                           auto* sources = control<QComboBox>(login, "cbODBC");
                           ASSERT_TRUE(sources->isVisibleTo(login)) << "the ODBC list is not shown";
                           const int source = sources->findText(dataSource);
                           ASSERT_GE(source, 0)
                               << "the ODBC list does not offer " << dataSource.toStdString();
                           sources->setCurrentIndex(source);
                           // "Login Name" and "Password" stay empty.
                           EXPECT_EQ(control<QLineEdit>(login, "edtUserID")->text(), QString());
                           EXPECT_EQ(control<QLineEdit>(login, "edtPassword")->text(), QString());
                           auto* ok = control<QPushButton>(login, "btnOK");
                           ASSERT_TRUE(ok->isEnabled()) << "OK is off with a data source chosen";
                           ok->click();
                         }},
          ExpectedWindow{"wizard", quillmar::testing::named("frmAppWiz"), mainWindow, true, nullptr},
          ActionWhile{"choose the database and rename", wizard,
                      [&database] {
                        QWidget* w = quillmar::testing::program().appWiz();
                        auto* databases = control<QListWidget>(w, "lvDatabases");
                        ASSERT_EQ(databases->count(), 1) << "the wizard lists no database of the data source";
                        database = databases->item(0)->text().toStdString();
                        databases->setCurrentRow(0);
                        ASSERT_NE(quillmar::testing::program().appWiz()->CodeGen(), nullptr)
                            << "choosing " << database << " failed";
                        control<QPushButton>(w, "btnNext")->click();
                        ASSERT_EQ(control<QStackedWidget>(w, "pcWizard")->currentIndex(),
                                  ui::TfrmAppWiz::kPageObjects)
                            << "Next did not reach the tables and views";
                        auto* rename = w->findChild<QAction*>(QStringLiteral("ReplaceString1"));
                        ASSERT_NE(rename, nullptr) << "no Replace String command";
                        rename->trigger();
                      }},
          ExpectedWindow{"replace string", quillmar::testing::named("frmReplace"), wizard, true,
                         [](QWidget* replace) {
                           control<QLineEdit>(replace, "edtFind")->setText(QStringLiteral("Order"));
                           control<QLineEdit>(replace, "edtReplace")->setText(QStringLiteral("Purchase"));
                           control<QPushButton>(replace, "btnOK")->click();
                         }},
          ActionWhile{"names, service parameters and submit", wizard,
                      [&classNames] {
                        QWidget* w = quillmar::testing::program().appWiz();
                        auto* tables = control<QTreeWidget>(w, "lvTables");
                        for (int row = 0; row < tables->topLevelItemCount(); ++row)
                          classNames.push_back(tables->topLevelItem(row)->text(2).toStdString());
                        auto* pages = control<QStackedWidget>(w, "pcWizard");
                        for (int page = ui::TfrmAppWiz::kPageService; page <= ui::TfrmAppWiz::kPageSubmit;
                             ++page) {
                          control<QPushButton>(w, "btnNext")->click();
                          ASSERT_EQ(pages->currentIndex(), page) << "Next did not reach page " << page;
                        }
                        control<QPushButton>(w, "btnSubmit")->click();
                      }},
          ExpectedWindow{"service logon", quillmar::testing::named("frmVantrelLogin"), wizard, true,
                         [](QWidget* dialog) {
                           auto* newUser = control<QCheckBox>(dialog, "cbNew");
                           if (!newUser->isChecked()) newUser->click();
                           control<QLineEdit>(dialog, "edtUserID")->setText(kUser);
                           control<QLineEdit>(dialog, "edtPassword")->setText(kPassword);
                           control<QLineEdit>(dialog, "edtPassword2")->setText(kPassword);
                           auto* ok = control<QPushButton>(dialog, "btnOK");
                           ASSERT_TRUE(ok->isEnabled()) << "OK of the service logon is off";
                           ok->click();
                         }},
          ExpectedWindow{"project options", quillmar::testing::named("frmProjOptions"), wizard, true,
                         [](QWidget* options) {
                           control<QRadioButton>(options, "cbProfessional")->click();
                           control<QPushButton>(options, "btnOK")->click();
                         }},
          // Owned and top-most; not held to centring: shown as the project
          // options close, its frame at times stays unknown to Qt (openbox
          // under load), so neither the program nor the test can place it
          // by its frame (as with the upload's failure in owned_dialogs.h).
          ExpectedWindow{"upload confirmation", quillmar::testing::message(kSuccessText), wizard, false,
                         // OK clicked with the mouse, as a person does; the
                         // window manager, held still from the click on, sees
                         // the box and the wizard close at once.
                         [&pausedAtOk](QWidget* box) {
                           QAbstractButton* ok = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
                           ASSERT_NE(ok, nullptr) << "the confirmation has no OK";
                           new PauseOnRelease(*ok, pausedAtOk);
                           ASSERT_TRUE(quillmar::testing::clickOnScreen(ok)) << "xdotool cannot click OK";
                         }},
      },
      [] { mainAction("actNewApp")->trigger(); });
  ASSERT_TRUE(pausedAtOk && pausedAtOk->paused()) << "the window manager was not held at the click on OK";
  pausedAtOk.reset();
  ASSERT_FALSE(database.empty()) << "no database was chosen";
  EXPECT_FALSE(quillmar::testing::program().appWiz()->isVisible())
      << "the wizard stayed open after the submission";
  // The wizard and the confirmation closed: the main window is the active
  // one again, its commands at the user's keys.
  activeAgain("the main window after the wizard");

  // The names reached the wizard's list: some class names were renamed.
  EXPECT_TRUE(std::any_of(classNames.begin(), classNames.end(), [](const std::string& name) {
    return name.find("Purchase") != std::string::npos;
  })) << "Replace String renamed no class";

  // The document written for the submission, under the database name and
  // the session id.
  const std::string sessionId = quillmar::testing::program().dataModule()->SessionID();
  ASSERT_FALSE(sessionId.empty()) << "no session after the submission";
  const fs::path document = folder.path() / "vntlProjects" / (database + sessionId + ".Xml");
  ASSERT_TRUE(fs::is_regular_file(document)) << "no document " << document;
  const std::string submitted = readFile(document);
  EXPECT_NE(submitted.find("Purchase"), std::string::npos) << "the renamed classes are not in the document";

  // The project list, refreshed after the wizard, holds the project; the
  // Projects command shows it built once the service has built it.
  {
    const DialogScript none({}, [](const ExpectedWindow&, QWidget*) {});
    std::vector<ProjectRow> rows = projectRows();
    ASSERT_EQ(rows.size(), 1u) << "the project list after the submission";
    EXPECT_EQ(rows[0].database, database);
    EXPECT_EQ(rows[0].sessionId, sessionId);
    EXPECT_TRUE(rows[0].status == "0" || rows[0].status == "1") << rows[0];
    QElapsedTimer waited;
    waited.start();
    while (rows.size() == 1 && rows[0].status != "1" && waited.elapsed() < 20000) {
      QTest::qWait(200);
      mainAction("actProjList")->trigger();
      rows = projectRows();
    }
    ASSERT_EQ(rows, (std::vector<ProjectRow>{{database, sessionId, "1"}}))
        << "the project is not shown built; the service's log:\n"
        << service->log();
    EXPECT_EQ(none.remaining(), std::vector<std::string>{});
  }

  // Download: the program hands the project's address to the browser,
  // which stores the archive.
  {
    QTreeWidget* list = main->frameProjects()->projectList();
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_TRUE(mainAction("actDownloadProj")->isEnabled()) << "Download is off for a built project";
    Browser browser(downloads.path());
    const DialogScript none({}, [](const ExpectedWindow&, QWidget*) {});
    mainAction("actDownloadProj")->trigger();
    EXPECT_EQ(browser.opened,
              std::vector<std::string>{base + "/kestrinProjects/" + database + sessionId + ".zip"});
    EXPECT_EQ(browser.failures, std::vector<std::string>{});
    ASSERT_EQ(browser.stored.size(), 1u) << "no archive was stored";
    const QString archive = QString::fromStdString(browser.stored[0].string());
    // The archive holds one entry, the submitted document, byte for byte.
    const auto entries = programOutput(QStringLiteral("unzip"), {"-Z1", archive});
    ASSERT_TRUE(entries.has_value()) << "unzip cannot list " << archive.toStdString();
    EXPECT_EQ(*entries, database + sessionId + ".Xml\n");
    EXPECT_TRUE(programOutput(QStringLiteral("unzip"), {"-tq", archive}).has_value())
        << "the archive does not test whole";
    const auto content = programOutput(
        QStringLiteral("unzip"), {"-p", archive, QString::fromStdString(database + sessionId + ".Xml")});
    ASSERT_TRUE(content.has_value()) << "unzip cannot read the document from " << archive.toStdString();
    EXPECT_EQ(content->size(), submitted.size());
    EXPECT_TRUE(*content == submitted) << "the archive's document differs from the submitted one";
    EXPECT_EQ(none.remaining(), std::vector<std::string>{});
  }

  // Delete, confirmed: the project leaves the list (and the service).
  run("delete",
      {ExpectedWindow{
          "delete confirmation",
          quillmar::testing::message(
              ui::messageDialogText("Are you sure you want to delete the selected project?")),
          mainWindow, true,
          [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); }}},
      [main] {
        QTreeWidget* list = main->frameProjects()->projectList();
        list->setCurrentItem(list->topLevelItem(0));
        mainAction("actDelProject")->trigger();
      });
  EXPECT_EQ(projectRows(), std::vector<ProjectRow>{}) << "the project is still listed after Delete";
  {
    const DialogScript none({}, [](const ExpectedWindow&, QWidget*) {});
    mainAction("actProjList")->trigger();
    EXPECT_EQ(projectRows(), std::vector<ProjectRow>{}) << "the service still lists the deleted project";
  }
  EXPECT_FALSE(mainAction("actDownloadProj")->isEnabled());
  EXPECT_FALSE(mainAction("actDelProject")->isEnabled());

  // The tools of the Tools menu, each left with Escape: the main window is
  // the active one again.
  const auto closedWithEscape = [](QWidget*) {
    ASSERT_TRUE(quillmar::testing::pressKey(QStringLiteral("Escape"))) << "xdotool cannot press Escape";
  };
  run("snippet",
      {ExpectedWindow{"snippet tool", quillmar::testing::named("frmTolleryMain"), mainWindow, true,
                      closedWithEscape}},
      [] { mainAction("acTollery")->trigger(); });
  activeAgain("the main window after the snippet tool");
  run("silverlight",
      {ExpectedWindow{"Silverlight tool", quillmar::testing::named("frmBrenvale"), mainWindow, true,
                      closedWithEscape}},
      [] { mainAction("acSilver")->trigger(); });
  activeAgain("the main window after the Silverlight tool");
  main->hide();
}

}  // namespace

#include "whole_road_test.moc"
