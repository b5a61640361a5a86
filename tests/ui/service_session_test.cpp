// The service logon dialog, the project list and the main window's project
// commands against the local stand-in of the online service on loopback: its
// SOAP port type and server-address file, over a store in an SQLite file
// behind the SQLite ODBC driver.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

#include "../service/canned_replies.h"
#include "../service/loopback_server.h"
#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "ini/ini_file.h"
#include "localservice/http_service.h"
#include "localservice/kestrin_service.h"
#include "localservice/service_store.h"
#include "program_test.h"
#include "qt_test_support.h"
#include "service_logon.h"
#include "service/kestrin_service.h"
#include "test_program.h"
#include "ui/frame_projects.h"
#include "ui/frm_vantrel_login.h"
#include "ui/frm_vantrel_main.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"

namespace {

using quillmar::ini::IniFile;
using namespace quillmar::testing;
namespace ui = quillmar::ui;
namespace service = quillmar::service;
namespace local = quillmar::localservice;

class ServiceSessionTest : public ProgramTest {
 protected:
  void SetUp() override {
    ::unsetenv("QUILLMAR_CIPHER_KEY");
    std::filesystem::create_directories(folder.path() / "uploads");
    std::filesystem::create_directories(folder.path() / "kestrinProjects");
    m_store = std::make_unique<local::ServiceStore>(local::DatabaseLogin{
        1, "DRIVER=SQLite3;Database=" + (folder.path() / "kestrin.db").string(), "", ""});
    m_service = std::make_unique<local::KestrinService>(*m_store, kKey, std::chrono::hours(1));
    local::HttpServiceOptions options;
    options.publicHost = "127.0.0.1";
    options.uploadFolder = folder.path() / "uploads";
    options.downloadFolder = folder.path() / "kestrinProjects";
    options.cipherKey = kKey;
    m_http = std::make_unique<local::HttpService>(*m_service, options);
    port = m_http->listen("127.0.0.1", 0);
    m_http->setSoapPort(port);
    m_http->start();
    // The program finds the service through the server-address file.
    folder.write("Quillmar.settings",
                 std::string("[Settings]\nCipherKey=") + kKey +
                     "\nServerUrlBootstrap=http://127.0.0.1:" + std::to_string(port) +
                     "/ServerUrl.txt\nDownloadBase=http://127.0.0.1:" + std::to_string(port) + "\n");
  }
  void TearDown() override {
    m_startup.reset();
    m_http.reset();
    m_service.reset();
    m_store.reset();
  }

  void start() {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    list = main->frameProjects()->projectList();
    showMain();
  }

  // Registers a user directly at the service; answers "UID:SID".
  std::string registerUser(const std::string& userId, const std::string& password) {
    auto portType = service::GetPortType("http://127.0.0.1:" + std::to_string(port));
    return portType->Login(userId, stored("1" + password));
  }

  // Adds a project of the logged-on user, as a submission does.
  void submit(const std::string& database, const std::string& sid, int status, int codeType) {
    service::project_t project;
    project.i_UID = std::stoi(quillmar::testing::program().dataModule()->session().UID());
    project.sz_SID = sid;
    project.sz_DatabaseName = database;
    project.sz_ServiceName = database + "Service";
    project.sz_CodeVersion = "1.0";
    project.i_Status = status;
    project.i_CodeType = codeType;
    project.d_DateCreated = service::date_t{0, std::nullopt};
    auto portType = service::GetPortType(quillmar::testing::program().dataModule()->ServiceAddress());
    ASSERT_EQ(
        portType->InsertProjectRecord(quillmar::testing::program().dataModule()->GetSessionToken(), project),
        0);
  }

  // Database, code option, session id and status of every row.
  std::vector<std::vector<std::string>> rows() const {
    std::vector<std::vector<std::string>> texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      const QTreeWidgetItem* item = list->topLevelItem(row);
      texts.push_back(
          {item->text(ui::kColumnDatabase).toStdString(), item->text(ui::kColumnCodeOption).toStdString(),
           item->text(ui::kColumnSessionId).toStdString(), item->text(ui::kColumnStatus).toStdString()});
      EXPECT_FALSE(item->text(ui::kColumnDateSubmitted).isEmpty()) << row;
    }
    return texts;
  }
  void selectSession(const std::string& sid) {
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      if (list->topLevelItem(row)->text(ui::kColumnSessionId).toStdString() == sid) {
        list->setCurrentItem(list->topLevelItem(row));
      }
    }
  }
  bool actionEnabled(const char* name) const { return main->findChild<QAction*>(name)->isEnabled(); }

  int port = 0;
  QTreeWidget* list = nullptr;

 private:
  std::unique_ptr<local::ServiceStore> m_store;
  std::unique_ptr<local::KestrinService> m_service;
  std::unique_ptr<local::HttpService> m_http;
};

TEST_F(ServiceSessionTest, NewUserListsDownloadsAndDeletesProjects) {
  start();
  EXPECT_EQ(quillmar::testing::program().dataModule()->session().ServerHost(), "127.0.0.1");
  EXPECT_EQ(quillmar::testing::program().dataModule()->session().ServerPort(), std::to_string(port));

  {
    ModalWatcher watcher(logonWith({"ann@example.invalid", " pw 1", true, "pw 1"}));
    main->findChild<QAction*>("actLogon")->trigger();
    EXPECT_EQ(watcher.namesInTurn(), (std::vector<QString>{"frmVantrelLogin"}));  // no message
  }
  EXPECT_TRUE(quillmar::testing::program().vantrelLogin()->property("okEnabled").toBool());
  EXPECT_EQ(quillmar::testing::program().vantrelLogin()->result(), QDialog::Accepted);
  const std::string uid = quillmar::testing::program().dataModule()->session().UID();
  const std::string sid = quillmar::testing::program().dataModule()->SessionID();
  EXPECT_EQ(sid.size(), 32u);
  EXPECT_FALSE(uid.empty());
  EXPECT_TRUE(std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; })) << uid;
  EXPECT_EQ(main->frameProjects()->pageControl()->currentIndex(), 0);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  // The logon is stored as typed, the password encrypted with its blanks.
  IniFile ini(folder.paths().iniFile);
  EXPECT_EQ(ini.ReadString("DnmrLogin", "UID", ""), "ann@example.invalid");
  EXPECT_EQ(ini.ReadString("DnmrLogin", "PWD", ""), stored(" pw 1"));

  submit("Shop", "sid-0", 0, 0);
  submit("Books", "O'Brien's", 1, 1);
  submit("Crm", "sid-7", 1, 7);
  {
    ModalWatcher watcher;
    main->findChild<QAction*>("actProjList")->trigger();  // a session exists: no logon
    EXPECT_TRUE(watcher.seen().empty());
  }
  // The rows in the order the service answers.
  std::vector<std::vector<std::string>> answered;
  for (const auto& project :
       service::GetPortType(quillmar::testing::program().dataModule()->ServiceAddress())
           ->GetProjectRecordSet(quillmar::testing::program().dataModule()->GetSessionToken(), "", 1, 512)) {
    const std::map<std::string, std::vector<std::string>> expected = {
        {"sid-0", {"Shop", "Free", "sid-0", "0"}},
        {"O'Brien's", {"Books", "Full", "O'Brien's", "1"}},
        {"sid-7", {"Crm", "", "sid-7", "1"}}};
    answered.push_back(expected.at(project.sz_SID));
  }
  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(rows(), answered);

  selectSession("sid-7");
  EXPECT_TRUE(actionEnabled("actDownloadProj"));
  main->findChild<QAction*>("mnuCopyUrl")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "http://127.0.0.1:" + std::to_string(port) + "/kestrinProjects/Crmsid-7.zip");

  // The session id with quotes reaches the service quoted, its quotes
  // doubled: the service deletes exactly that project.
  selectSession("O'Brien's");
  {
    ModalWatcher watcher(ModalWatcher::pressing(QMessageBox::Yes));
    main->findChild<QAction*>("actDelProject")->trigger();
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].text, "Are you sure you want to delete the selected project?");
  }
  answered.erase(std::find(answered.begin(), answered.end(),
                           std::vector<std::string>{"Books", "Full", "O'Brien's", "1"}));
  EXPECT_EQ(rows(), answered);
  EXPECT_FALSE(actionEnabled("actDelProject"));
  EXPECT_FALSE(actionEnabled("actDownloadProj"));
}

TEST_F(ServiceSessionTest, StoredLogonLogsOnAndARefusedOneLeavesNoSession) {
  const std::string reply = registerUser("bob", "right");
  ASSERT_NE(reply.find(':'), std::string::npos) << reply;
  folder.write("vordex.ini", "[DnmrLogin]\nUID=bob\nPWD=" + stored("right") + "\n");
  start();
  {
    // The stored logon fills the dialog; OK as it stands.
    ModalWatcher watcher([](QWidget* dialog) {
      if (dialog->objectName() != "frmVantrelLogin") return ModalWatcher::defaultAnswer(dialog);
      EXPECT_TRUE(dialog->findChild<QCheckBox*>("cbNew")->isHidden());
      EXPECT_EQ(dialog->findChild<QLineEdit*>("edtPassword")->text(), "right");
      QTimer::singleShot(0, dialog, [dialog] { dialog->findChild<QPushButton*>("btnOK")->click(); });
    });
    main->findChild<QAction*>("actProjList")->trigger();
  }
  EXPECT_EQ(quillmar::testing::program().dataModule()->session().UID(), reply.substr(0, reply.find(':')));
  EXPECT_FALSE(quillmar::testing::program().dataModule()->SessionID().empty());
  EXPECT_NE(quillmar::testing::program().dataModule()->SessionID(),
            reply.substr(reply.find(':') + 1));  // a new session
  EXPECT_EQ(main->frameProjects()->pageControl()->currentIndex(), 0);

  // A wrong password: the service refuses (its reply holds no colon). The
  // dialog says so and stays open, the earlier session is forgotten and the
  // wrong password is not stored; the user then cancels.
  main->frameProjects()->showWelcomeTab();
  {
    ModalWatcher watcher(logonWith({"bob", "wrong", false, ""}));
    main->findChild<QAction*>("actLogon")->trigger();
    EXPECT_EQ(watcher.namesInTurn(),
              (std::vector<QString>{"frmVantrelLogin", "MessageDialog", "frmVantrelLogin"}));
    const auto message = std::find_if(watcher.seen().begin(), watcher.seen().end(), [](const auto& dialog) {
      return dialog.objectName == "MessageDialog";
    });
    ASSERT_NE(message, watcher.seen().end());
    EXPECT_EQ(message->text.toStdString(),
              "The Quillmar server refused the logon.\nCheck the login ID and "
              "the password and try again. A new "
              "user needs a login ID that is not registered yet.");
    EXPECT_EQ(message->icon, QMessageBox::Critical);
  }
  EXPECT_EQ(quillmar::testing::program().vantrelLogin()->result(), QDialog::Rejected);
  EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "");
  EXPECT_EQ(IniFile(folder.paths().iniFile).ReadString("DnmrLogin", "PWD", ""), stored("right"));
  EXPECT_EQ(main->frameProjects()->pageControl()->currentIndex(),
            1);  // nothing further happened

  // Corrected in the open dialog, the logon goes through.
  {
    ModalWatcher watcher([](QWidget* dialog) {
      if (dialog->objectName() != "frmVantrelLogin") return ModalWatcher::defaultAnswer(dialog);
      if (dialog->property("corrected").toBool()) return;
      dialog->setProperty("corrected", true);
      dialog->findChild<QLineEdit*>("edtPassword")->setText("wrong");
      QTimer::singleShot(0, dialog, [dialog] {
        dialog->findChild<QPushButton*>("btnOK")->click();  // refused: the message, the dialog stays
        dialog->findChild<QLineEdit*>("edtPassword")->setText("right");
        dialog->findChild<QPushButton*>("btnOK")->click();
      });
    });
    main->findChild<QAction*>("actLogon")->trigger();
    EXPECT_EQ(watcher.namesInTurn(), (std::vector<QString>{"frmVantrelLogin", "MessageDialog"}));
  }
  EXPECT_EQ(quillmar::testing::program().vantrelLogin()->result(), QDialog::Accepted);
  EXPECT_FALSE(quillmar::testing::program().dataModule()->SessionID().empty());
  EXPECT_EQ(main->frameProjects()->pageControl()->currentIndex(), 0);
}

// Logged off means logged off: after a refused logon (which forgets the
// session) the main window shows what it shows at a start without a session,
// an empty list with Download and Delete disabled, already while the logon
// dialog stays open with the refusal; the next Projects asks for a logon.
TEST_F(ServiceSessionTest, RefusedLogonEmptiesTheProjectListAndDisablesItsCommands) {
  start();
  auto* login = quillmar::testing::program().vantrelLogin();
  // The dialog lives on: what the watcher noted on it goes before each use.
  const auto freshLogon = [login] {
    login->setProperty("typed", false);
    login->setProperty("answered", false);
  };
  {
    ModalWatcher watcher(logonWith({"cid@example.invalid", "pw2", true, "pw2"}));
    main->findChild<QAction*>("actLogon")->trigger();
  }
  freshLogon();
  ASSERT_FALSE(quillmar::testing::program().dataModule()->SessionID().empty());
  submit("Shop", "sid-1", 1, 0);
  main->findChild<QAction*>("actProjList")->trigger();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  selectSession("sid-1");
  ASSERT_TRUE(actionEnabled("actDownloadProj"));
  ASSERT_TRUE(actionEnabled("actDelProject"));

  // Logon ... again with a wrong password: refused, the dialog stays, then
  // Cancel.
  int rowsWhileRefused = -1;
  bool deleteWhileRefused = true;
  {
    const ModalWatcher::Answer logon = logonWith({"cid@example.invalid", "wrong", false, ""});
    ModalWatcher watcher([&](QWidget* dialog) {
      if (dialog->objectName() == "frmVantrelLogin" && dialog->property("answered").toBool()) {
        rowsWhileRefused = list->topLevelItemCount();
        deleteWhileRefused = actionEnabled("actDelProject");
      }
      logon(dialog);
    });
    main->findChild<QAction*>("actLogon")->trigger();
    EXPECT_EQ(watcher.namesInTurn(),
              (std::vector<QString>{"frmVantrelLogin", "MessageDialog", "frmVantrelLogin"}));
  }
  freshLogon();
  EXPECT_EQ(login->result(), QDialog::Rejected);
  EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "");
  EXPECT_EQ(rowsWhileRefused, 0);
  EXPECT_FALSE(deleteWhileRefused);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(main->frameProjects()->selectedProject().has_value());
  for (const char* command : {"actDownloadProj", "actDelProject"})
    EXPECT_FALSE(actionEnabled(command)) << command;
  for (const char* button : {"tbDownload", "tbDelete"})
    EXPECT_FALSE(main->findChild<QWidget*>(button)->isEnabled()) << button;

  // Projects asks for a logon, as at a start; cancelled, nothing more.
  {
    ModalWatcher watcher;
    main->findChild<QAction*>("actProjList")->trigger();
    EXPECT_EQ(watcher.namesInTurn(), (std::vector<QString>{"frmVantrelLogin"}));
  }
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(actionEnabled("actDelProject"));

  // Logged on again, the project is listed again.
  {
    ModalWatcher watcher(logonWith({"cid@example.invalid", "pw2", false, ""}));
    main->findChild<QAction*>("actProjList")->trigger();
    EXPECT_EQ(watcher.namesInTurn(), (std::vector<QString>{"frmVantrelLogin"}));
  }
  EXPECT_FALSE(quillmar::testing::program().dataModule()->SessionID().empty());
  EXPECT_EQ(list->topLevelItemCount(), 1);
}

// A logon service on loopback that answers Login with the reply a case
// sets: a reply that gives no session id is a refusal the dialog says, and
// it stays open with nothing stored.
TEST_F(ServiceSessionTest, ReplyWithoutASessionIsARefusalTheDialogSays) {
  quillmar::service::test::LoopbackServer server;
  std::string reply;
  server.http().Post("/", [&reply](const httplib::Request&, httplib::Response& response) {
    response.set_content(quillmar::service::test::scalarReply(
                             "Login", "<return xsi:type=\"xsd:string\">" + reply + "</return>"),
                         "text/xml");
  });
  server.start();
  start();
  auto* login = quillmar::testing::program().vantrelLogin();
  quillmar::testing::program().dataModule()->SetServerHost("127.0.0.1");
  quillmar::testing::program().dataModule()->SetServerPort(std::to_string(server.port()));
  struct Case {
    std::string reply;
    bool refused;
  };
  for (const Case& c :
       {Case{"Logon refused.", true}, Case{"", true}, Case{"7:", true}, Case{"7:S-1", false}}) {
    SCOPED_TRACE(c.reply);
    reply = c.reply;
    quillmar::testing::program().dataModule()->SetSID("previous-session");
    ModalWatcher watcher(logonWith({"ann", "pw", false, ""}));
    main->findChild<QAction*>("actLogon")->trigger();
    login->setProperty("typed", false);
    login->setProperty("answered", false);
    const std::vector<QString> seen = watcher.namesInTurn();
    if (c.refused) {
      ASSERT_EQ(seen, (std::vector<QString>{"frmVantrelLogin", "MessageDialog", "frmVantrelLogin"}));
      const auto message = std::find_if(watcher.seen().begin(), watcher.seen().end(), [](const auto& dialog) {
        return dialog.objectName == "MessageDialog";
      });
      EXPECT_EQ(message->text.toStdString(),
                "The Quillmar server refused the logon.\nCheck the login ID "
                "and the password and try again. A "
                "new user needs a login ID that is not registered yet.");
      EXPECT_EQ(message->icon, QMessageBox::Critical);
      EXPECT_EQ(login->result(), QDialog::Rejected);
      EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "");
      EXPECT_FALSE(IniFile(folder.paths().iniFile).SectionExists("DnmrLogin"));
    } else {
      EXPECT_EQ(seen, (std::vector<QString>{"frmVantrelLogin"}));
      EXPECT_EQ(login->result(), QDialog::Accepted);
      EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "S-1");
      EXPECT_EQ(IniFile(folder.paths().iniFile).ReadString("DnmrLogin", "UID", ""), "ann");
    }
  }
}

}  // namespace
