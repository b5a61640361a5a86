// The windows that talk to the online service: the service logon dialog, the
// project list and the main window's Logon, Projects, Download, Copy
// Download URL and Delete commands. Here without a reachable service: the
// rules that need no answer, and what happens when the service cannot be
// reached (an empty service address fails every call without any traffic).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QDropEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <QTreeWidget>
#include <QScrollBar>

#include <atomic>
#include <mutex>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "hanging_server.h"
#include "ini/ini_file.h"
#include "loopback_server.h"
#include "program_test.h"
#include "qt_test_support.h"
#include "service_logon.h"
#include "service/http_options.h"
#include "service/service_errors.h"
#include "service/transfers.h"
#include "ui/frame_projects.h"
#include "ui/frm_vantrel_login.h"
#include "ui/frm_vantrel_main.h"
#include "ui/gui.h"
#include "service/project_submission.h"
#include "test_program.h"
#include "ui/service_failure.h"
#include "ui/startup.h"
#include "ui/vantrel_login_rules.h"
#include "ui/web_app_data_module.h"

namespace {

using quillmar::ini::IniFile;
using namespace quillmar::testing;
namespace ui = quillmar::ui;
namespace service = quillmar::service;

// Takes the addresses the program asks the shell to open.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
  Q_INVOKABLE void open(const QUrl& url) { urls.push_back(url.toString(QUrl::FullyEncoded)); }
  std::vector<QString> urls;
};

// The whole program started in a folder of its own, with a cipher key.
class ServiceWindowsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ::unsetenv("QUILLMAR_CIPHER_KEY");
    folder.write("Quillmar.settings",
                 std::string("[Settings]\nCipherKey=") + kKey + "\nDownloadBase=http://downloads.invalid\n");
  }
  void start() {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    login = quillmar::testing::program().vantrelLogin();
    ASSERT_NE(login, nullptr);
    frame = main->frameProjects();
    list = frame->projectList();
    showMain();
  }

  template <typename T>
  T* control(const char* name) const {
    T* widget = login->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  bool shown(const char* name) const { return !control<QWidget>(name)->isHidden(); }
  bool okEnabled() const { return control<QPushButton>("btnOK")->isEnabled(); }
  bool actionEnabled(const char* name) const { return main->findChild<QAction*>(name)->isEnabled(); }

  static service::project_t project(const std::string& database, const std::string& sid, int status,
                                    int codeType = 0) {
    service::project_t record;
    record.i_UID = 7;
    record.sz_SID = sid;
    record.sz_DatabaseName = database;
    record.i_Status = status;
    record.i_CodeType = codeType;
    record.d_DateCreated = service::date_t{1, service::tm{5, 4, 13, 9, 3, 2024, 0, 0, 0}};
    return record;
  }
  std::vector<std::string> rowTexts(int row) const {
    std::vector<std::string> texts;
    for (int column = 1; column < ui::kProjectColumnCount; ++column) {
      texts.push_back(list->topLevelItem(row)->text(column).toStdString());
    }
    return texts;
  }
  void select(int row) { list->setCurrentItem(list->topLevelItem(row)); }

  ui::TfrmVantrelLogin* login = nullptr;
  ui::TframeProjects* frame = nullptr;
  QTreeWidget* list = nullptr;
};

TEST(LogonOkRule, TrimmedTextsAndTheConfirmation) {
  struct Case {
    const char* userId;
    const char* password;
    const char* confirmation;
    bool newUser;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"", "", "", false, false},
      {"ann", "", "", false, false},
      {"", "pw", "", false, false},
      {"ann", "pw", "", false, true},
      {" \t", "pw", "", false, false},  // blanks alone are no logon id
      {"ann", " \r\n", "", false, false},
      {"ann", "pw", "", true, false},    // a new user needs the
                                         // confirmation
      {"ann", "pw", "PW", true, false},  // letter case counts
      {"ann", "pw", "pw", true, true},
      {"ann", " pw ", "pw", true, true},  // blanks around do not count
      {"ann", "pw", "pw2", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::LogonOkEnabled(c.userId, c.password, c.confirmation, c.newUser), c.enabled)
        << "'" << c.userId << "' '" << c.password << "' '" << c.confirmation << "' " << c.newUser;
  }
}

TEST_F(ServiceWindowsTest, LogonDialogAtFirstStart) {
  start();
  login->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
  EXPECT_EQ(login->windowTitle(), "Quillmar Server Login");
  EXPECT_EQ(login->findChild<QLabel*>("lblHeading")->text(), "Connect to Quillmar Server");
  EXPECT_EQ(control<QLineEdit>("edtUserID")->text(), "");
  EXPECT_EQ(control<QLineEdit>("edtUserID")->toolTip(), "Using e-mail address is recommended");
  EXPECT_EQ(control<QLineEdit>("edtPassword")->toolTip(), "Maximum 8 characters");
  // Typing stops at 32, 8 and 8 characters.
  const std::vector<std::pair<const char*, QString>> limits = {{"edtUserID", QString(32, QLatin1Char('u'))},
                                                               {"edtPassword", "12345678"},
                                                               {"edtPassword2", "abcdefgh"}};
  for (const auto& [name, kept] : limits) {
    QTest::keyClicks(control<QLineEdit>(name), kept + "XYZ");
    EXPECT_EQ(control<QLineEdit>(name)->text(), kept) << name;
    control<QLineEdit>(name)->clear();
  }
  // Dropped text is held to the limit as typed text is.
  auto* userId = control<QLineEdit>("edtUserID");
  const auto drop = [userId](const QString& text) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(userId, &enter);
    QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(userId, &move);
    QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(userId, &dropped);
  };
  userId->setText(QString(30, QLatin1Char('u')));
  drop("abc");
  EXPECT_EQ(userId->text().size(), 30);
  drop("ab");
  EXPECT_EQ(userId->text().size(), 32);
  userId->clear();
  EXPECT_EQ(control<QCheckBox>("cbNew")->text(), "&New User");
  EXPECT_EQ(control<QCheckBox>("cbNew")->toolTip(), "Check this box to register a new user");
  EXPECT_TRUE(shown("cbNew"));
  EXPECT_FALSE(control<QCheckBox>("cbNew")->isChecked());
  EXPECT_FALSE(shown("edtPassword2"));
  EXPECT_FALSE(shown("lblPassword2"));
  EXPECT_FALSE(okEnabled());
  EXPECT_EQ(control<QPushButton>("btnOK")->text(), "&OK");
  EXPECT_TRUE(control<QPushButton>("btnOK")->isDefault());

  control<QLineEdit>("edtUserID")->setText("ann@example.invalid");
  EXPECT_FALSE(okEnabled());
  control<QLineEdit>("edtPassword")->setText("s3cret");
  EXPECT_TRUE(okEnabled());
  EXPECT_EQ(control<QLineEdit>("edtPassword")->displayText(), "******");

  control<QCheckBox>("cbNew")->click();  // a new user: the confirmation appears
  EXPECT_TRUE(shown("edtPassword2"));
  EXPECT_TRUE(shown("lblPassword2"));
  EXPECT_FALSE(okEnabled());
  control<QLineEdit>("edtPassword2")->setText("s3cre");
  EXPECT_FALSE(okEnabled());
  control<QLineEdit>("edtPassword2")->setText("s3cret");
  EXPECT_TRUE(okEnabled());
  EXPECT_EQ(control<QLineEdit>("edtPassword2")->displayText(), "******");
  control<QCheckBox>("cbNew")->click();
  EXPECT_FALSE(shown("edtPassword2"));
  EXPECT_TRUE(okEnabled());
  login->reject();
}

TEST_F(ServiceWindowsTest, StoredLogonHidesNewUserUntilTheBackgroundIsDoubleClicked) {
  folder.write("vordex.ini", "[DnmrLogin]\nUID=ann@example.invalid\nPWD=" + stored("s3cret") + "\n");
  start();
  login->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
  EXPECT_EQ(control<QLineEdit>("edtUserID")->text(), "ann@example.invalid");
  EXPECT_EQ(control<QLineEdit>("edtPassword")->text(), "s3cret");
  EXPECT_FALSE(shown("cbNew"));
  EXPECT_FALSE(shown("edtPassword2"));
  EXPECT_TRUE(okEnabled());

  QTest::mouseDClick(login, Qt::LeftButton, Qt::NoModifier, QPoint(4, login->height() - 4));
  EXPECT_TRUE(shown("cbNew"));
  EXPECT_TRUE(control<QCheckBox>("cbNew")->isChecked());
  EXPECT_TRUE(shown("edtPassword2"));
  EXPECT_FALSE(okEnabled());  // the confirmation is still empty
  login->reject();

  // The next showing reads the file again and hides the box once more.
  login->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
  EXPECT_FALSE(shown("cbNew"));
  EXPECT_FALSE(control<QCheckBox>("cbNew")->isChecked());
  login->reject();
}

TEST_F(ServiceWindowsTest, StoredLogonLongerThanTheTypingLimitsStaysWhole) {
  const std::string userId = std::string(40, 'a') + "@example.invalid";
  folder.write("vordex.ini", "[DnmrLogin]\nUID=" + userId + "\nPWD=" + stored("nine-char") + "\n");
  start();
  login->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
  EXPECT_EQ(control<QLineEdit>("edtUserID")->text().toStdString(), userId);
  EXPECT_EQ(control<QLineEdit>("edtPassword")->text().toStdString(), "nine-char");
  // A box already past its limit takes no more typing.
  QTest::keyClicks(control<QLineEdit>("edtPassword"), "x");
  EXPECT_EQ(control<QLineEdit>("edtPassword")->text().toStdString(), "nine-char");
  // Stored back whole.
  login->SaveLogin();
  const IniFile ini(folder.paths().iniFile);
  EXPECT_EQ(ini.ReadString("DnmrLogin", "UID", ""), userId);
  EXPECT_EQ(quillmar::cipher::DecryptString(
                quillmar::cipher::Unescape(ini.ReadString("DnmrLogin", "PWD", "")), kKey),
            "nine-char");
  login->reject();
}

TEST_F(ServiceWindowsTest, StoredPasswordThatDoesNotDecryptIsShownAsStored) {
  folder.write("vordex.ini", "[DnmrLogin]\nUID=bob\nPWD=pl%41in\n");
  start();
  login->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
  EXPECT_EQ(control<QLineEdit>("edtPassword")->text(), "pl%41in");
  login->reject();
}

TEST_F(ServiceWindowsTest, UnreachableServiceKeepsTheDialogOpenAndStoresNothing) {
  start();
  quillmar::testing::program().dataModule()->SetSID("previous-session");
  quillmar::testing::program().dataModule()->SetUID("3");
  ModalWatcher watcher(logonWith({"ann", "pw", false, ""}));
  main->findChild<QAction*>("actLogon")->trigger();
  const std::vector<QString> seen = watcher.namesInTurn();
  // The logon's failure; the dialog closed, the previous session is still
  // there and the list refresh fails the same way.
  ASSERT_EQ(seen,
            (std::vector<QString>{"frmVantrelLogin", "MessageDialog", "frmVantrelLogin", "MessageDialog"}));
  const auto message = std::find_if(watcher.seen().begin(), watcher.seen().end(),
                                    [](const auto& dialog) { return dialog.objectName == "MessageDialog"; });
  EXPECT_EQ(message->text.toStdString(),
            "Unable to communicate with the Quillmar server.\n"
            "The Quillmar server could be busy or you may not have Internet connection.\n"
            "Please make sure you have Internet connection and try again later\n"
            "\"http://:\" is not the address of a service (http://host:port)");
  EXPECT_EQ(message->icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.seen().back().text, message->text);
  EXPECT_EQ(login->result(), QDialog::Rejected);
  EXPECT_EQ(quillmar::testing::program().dataModule()->SessionID(), "previous-session");
  EXPECT_EQ(quillmar::testing::program().dataModule()->session().UID(), "3");
  EXPECT_FALSE(IniFile(folder.paths().iniFile).SectionExists("DnmrLogin"));
}

TEST_F(ServiceWindowsTest, ProjectListColumnsAndCells) {
  start();
  const QTreeWidgetItem* header = list->headerItem();
  std::vector<std::pair<std::string, int>> columns;
  for (int column = 0; column < 5; ++column) {
    columns.emplace_back(header->text(column).toStdString(), list->columnWidth(column));
  }
  EXPECT_EQ(
      columns,
      (std::vector<std::pair<std::string, int>>{
          {"", 32}, {"Database", 200}, {"Date Submitted", 200}, {"Code Option", 200}, {"Comments", 196}}));
  EXPECT_TRUE(list->isColumnHidden(ui::kColumnSessionId));
  EXPECT_TRUE(list->isColumnHidden(ui::kColumnStatus));
  EXPECT_FALSE(list->header()->sectionsClickable());
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(main->frameProjects()->pageControl()->tabPosition(), QTabWidget::South);

  service::ArrayOfproject_t projects = {project("Shop", "S-free", 0, 0), project("Books", "S-full", 1, 1),
                                        project("Crm", "S-pro", 2, 2), project("Odd", "S-odd", 5, 7)};
  projects[1].d_DateCreated = service::date_t{-1, std::nullopt};  // no date
  projects[2].d_DateCreated.reset();                              // not sent
  frame->AddProjectRows(projects);
  ASSERT_EQ(list->topLevelItemCount(), 4);
  const QString date =
      QLocale::system().toString(QDateTime(QDate(2024, 3, 9), QTime(13, 4, 5)), QLocale::ShortFormat);
  EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Shop", date.toStdString(), "Free", "", "S-free", "0"}));
  EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"Books", "", "Full", "", "S-full", "1"}));
  EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"Crm", "", "Professional", "", "S-pro", "2"}));
  EXPECT_EQ(rowTexts(3), (std::vector<std::string>{"Odd", date.toStdString(), "", "", "S-odd", "5"}));
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(list->topLevelItem(row)->icon(0).isNull()) << row;
  EXPECT_TRUE(list->topLevelItem(3)->icon(0).isNull());  // no image for status 5
  EXPECT_EQ(list->topLevelItem(0)->text(0), "");
}

TEST_F(ServiceWindowsTest, ProjectListShowsTheSelectedRowsTextAndScrollsOnlyWhenTheColumnsDoNotFit) {
  start();
  frame->showProjectsTab();
  frame->AddProjectRows({project("Shop", "S0", 0), project("Books", "S1", 1)});
  select(0);
  main->resize(1000, 600);
  QApplication::processEvents();
  // The database cell of the selected row: its text stands out from its
  // background (the right end of the cell, past the short name).
  const QImage image = list->viewport()->grab().toImage();
  const QRect row = list->visualItemRect(list->topLevelItem(0));
  const QRect cell(list->header()->sectionViewportPosition(ui::kColumnDatabase) + 2, row.top() + 2,
                   list->header()->sectionSize(ui::kColumnDatabase) - 4, row.height() - 4);
  const QColor background = image.pixelColor(cell.right() - 2, cell.center().y());
  int textPixels = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const int difference = std::abs(pixel.red() - background.red()) +
                             std::abs(pixel.green() - background.green()) +
                             std::abs(pixel.blue() - background.blue());
      if (difference > 150) ++textPixels;
    }
  }
  EXPECT_GT(textPixels, 20);
  EXPECT_EQ(background, list->palette().color(QPalette::Active, QPalette::Highlight));

  // 828 pixels of columns fit a list of about 990; 1032 do not.
  EXPECT_EQ(list->header()->length(), 828);
  EXPECT_GT(list->viewport()->width(), 828);
  EXPECT_LT(list->viewport()->width(), 1032);
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  list->setColumnWidth(ui::kColumnComments, 400);
  EXPECT_TRUE(QTest::qWaitFor([this] { return list->horizontalScrollBar()->isVisible(); }));
}

TEST_F(ServiceWindowsTest, DateThatFormsNoDateKeepsTheRowsBeforeIt) {
  start();
  service::ArrayOfproject_t projects = {project("Shop", "S1", 0), project("Bad", "S2", 0),
                                        project("Late", "S3", 0)};
  projects[1].d_DateCreated = service::date_t{1, service::tm{0, 0, 0, 31, 2, 2023, 0, 0, 0}};  // 31 February
  EXPECT_THROW(frame->AddProjectRows(projects), service::DateConversionError);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(rowTexts(0)[0], "Shop");
}

TEST_F(ServiceWindowsTest, SelectionDecidesDownloadAndDelete) {
  start();
  frame->AddProjectRows({project("Shop", "S0", 0), project("Books", "S1", 1), project("Crm", "S2", 2),
                         project("Odd", "S7", 1, 7)});
  struct Step {
    int row;  // -1: no selection
    bool download;
    bool remove;
  };
  const std::vector<Step> steps = {{1, true, true}, {0, false, true},   {2, false, true},
                                   {3, true, true}, {-1, false, false}, {1, true, true}};
  for (const Step& step : steps) {
    if (step.row < 0) {
      list->clearSelection();
    } else {
      select(step.row);
    }
    EXPECT_EQ(actionEnabled("actDownloadProj"), step.download) << step.row;
    EXPECT_EQ(actionEnabled("actDelProject"), step.remove) << step.row;
  }
}

TEST_F(ServiceWindowsTest, DownloadAndCopyUrlOfTheSelectedRow) {
  start();
  OpenedUrls opened;
  QApplication::clipboard()->setText("before");
  main->findChild<QAction*>("mnuCopyUrl")->trigger();  // no selection: nothing
  main->actDownloadProjExecute();
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_TRUE(opened.urls.empty());

  frame->AddProjectRows({project("Shop", "S0", 0), project("Odd Shop", "AB12", 1, 7)});
  select(1);
  main->findChild<QAction*>("mnuCopyUrl")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "http://downloads.invalid/kestrinProjects/Odd%20ShopAB12.zip");
  main->findChild<QAction*>("actDownloadProj")->trigger();
  EXPECT_EQ(opened.urls,
            (std::vector<QString>{"http://downloads.invalid/kestrinProjects/Odd%20ShopAB12.zip"}));
}

TEST_F(ServiceWindowsTest, DeleteAnsweredNoDoesNothing) {
  start();
  frame->AddProjectRows({project("Shop", "S0", 1)});
  select(0);
  ModalWatcher watcher(ModalWatcher::pressing(QMessageBox::No));
  main->findChild<QAction*>("actDelProject")->trigger();
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text, "Are you sure you want to delete the selected project?");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Question);
  EXPECT_EQ(list->topLevelItemCount(), 1);
  EXPECT_TRUE(actionEnabled("actDelProject"));
  EXPECT_TRUE(actionEnabled("actDownloadProj"));
}

TEST_F(ServiceWindowsTest, DeleteWhileTheServiceIsUnreachable) {
  start();
  quillmar::testing::program().dataModule()->SetSID("session-1");
  quillmar::testing::program().dataModule()->SetUID("7");
  frame->AddProjectRows({project("Shop", "S0", 1), project("Books", "S1", 0)});
  select(0);
  ModalWatcher watcher(ModalWatcher::pressing(QMessageBox::Yes));
  main->findChild<QAction*>("actDelProject")->trigger();
  std::vector<QString> texts;
  for (const auto& dialog : watcher.seen()) texts.push_back(dialog.text);
  // The question, the deletion's failure, then the refresh's failure.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Are you sure you want to delete the selected project?");
  const QString failure =
      ui::messageDialogText(std::string(ui::kCommunicationFailureMessage) +
                            "\r\"http://:\" is not the address of a service (http://host:port)");
  EXPECT_EQ(texts[1], failure);
  EXPECT_EQ(watcher.seen()[1].icon, QMessageBox::Critical);
  EXPECT_EQ(texts[2], failure);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(actionEnabled("actDelProject"));
  EXPECT_FALSE(actionEnabled("actDownloadProj"));
  EXPECT_EQ(main->frameProjects()->pageControl()->currentIndex(), 0);
}

// ------------------------------------------------------------ hostile service

const std::string kFailureLines =
    "Unable to communicate with the Quillmar server.\n"
    "The Quillmar server could be busy or you may not have Internet connection.\n"
    "Please make sure you have Internet connection and try again later\n";

// The cursor shapes seen while the program waited for a service that never
// answers (sampled on the server's thread while the program is blocked in
// its call), and the cursor while each message was shown.
class Cursors {
 public:
  void sample() {
    const QCursor* cursor = QApplication::overrideCursor();
    std::lock_guard lock(m_mutex);
    m_waiting.push_back(cursor != nullptr ? cursor->shape() : -1);
  }
  std::vector<int> waiting() {
    std::lock_guard lock(m_mutex);
    return m_waiting;
  }

 private:
  std::mutex m_mutex;
  std::vector<int> m_waiting;
};

// Every call of the windows that talk to the service, against a service that
// accepts and never answers, with the time limits lowered to 1 s in the
// settings: each waits under the hourglass, ends after the limit and says
// which operation, which address and how long.
TEST_F(ServiceWindowsTest, ServiceThatNeverAnswersIsReportedWithItsAddressAndTime) {
  folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey +
                                        "\nServiceConnectTimeout=1\nServiceReplyTimeout=1\n");
  start();
  Cursors cursors;
  quillmar::service::test::HangingServer hanging([&cursors] { cursors.sample(); });
  quillmar::testing::program().dataModule()->SetServerHost("127.0.0.1");
  quillmar::testing::program().dataModule()->SetServerPort(std::to_string(hanging.port()));
  const auto timedOut = [&hanging](const char* operation) {
    return QString::fromStdString(kFailureLines + operation + ": the service at " + hanging.address() +
                                  " did not answer within 1 s");
  };

  struct Case {
    const char* name;
    std::function<void()> action;
    std::vector<QString> messages;  // the texts of the message boxes, in order
    int calls;                      // calls that reached the service
  };
  const std::vector<Case> cases = {
      {"logon",
       [this] {
         quillmar::testing::program().dataModule()->SetSID("");
         main->findChild<QAction*>("actLogon")->trigger();
       },
       {timedOut("Login")},
       1},
      {"refresh",
       [this] {
         quillmar::testing::program().dataModule()->SetSID("S1");
         quillmar::testing::program().dataModule()->SetUID("7");
         main->findChild<QAction*>("actProjList")->trigger();
       },
       {timedOut("GetProjectRecordSet")},
       1},
      {"delete",
       [this] {
         frame->AddProjectRows({project("Shop", "S0", 1)});
         select(0);
         main->findChild<QAction*>("actDelProject")->trigger();
       },
       {"Are you sure you want to delete the selected project?", timedOut("DeleteProjectRecords"),
        timedOut("GetProjectRecordSet")},
       2},
  };
  int requests = 0;
  for (const Case& c : cases) {
    std::vector<int> messageCursors;
    ModalWatcher watcher(logonWith({"ann", "pw", false, ""}, [&messageCursors](QWidget* dialog) {
      if (ModalWatcher::press(dialog, QMessageBox::Yes)) return;
      const QCursor* cursor = QApplication::overrideCursor();
      messageCursors.push_back(cursor != nullptr ? cursor->shape() : -1);
      ModalWatcher::defaultAnswer(dialog);
    }));
    c.action();
    std::vector<QString> messages;
    for (const auto& dialog : watcher.seen()) {
      if (dialog.objectName == "MessageDialog") messages.push_back(dialog.text);
    }
    EXPECT_EQ(messages, c.messages) << c.name;
    requests += c.calls;
    EXPECT_EQ(hanging.requests(), requests) << c.name;
    // The hourglass while waiting, the normal cursor over each message and
    // none left afterwards.
    EXPECT_EQ(cursors.waiting(), std::vector<int>(static_cast<std::size_t>(requests), Qt::WaitCursor))
        << c.name;
    for (const int shape : messageCursors) EXPECT_NE(shape, Qt::WaitCursor) << c.name;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
  }
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

// The server-address file is a few lines: one byte past its limit is
// reported at start with its address, and no service address is loaded;
// a file at the limit loads silently.
class ServerAddressLimitTest : public ServiceWindowsTest,
                               public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ServerAddressLimitTest, ReportedAtStartWhenPastTheLimit) {
  const std::size_t size = GetParam();
  quillmar::service::test::LoopbackServer server;
  std::string content = "[Server]\r\nUrl=" + stored("svc.quillmar.test") + "\r\nPort=" + stored("8080") +
                        "\r\n[Padding]\r\nText=";
  content.resize(size, 'p');
  server.http().Get("/ServerUrl.txt", [content](const httplib::Request&, httplib::Response& response) {
    response.set_content(content, "text/plain");
  });
  server.start();
  folder.write("Quillmar.settings", std::string("[Settings]\nCipherKey=") + kKey +
                                        "\nServerUrlBootstrap=" + server.url("/ServerUrl.txt") + "\n");
  ModalWatcher watcher;
  start();
  QTest::qWait(50);  // the watcher's look at the window shown last
  if (size <= quillmar::service::kServerUrlFileLimit) {
    EXPECT_TRUE(watcher.seen().empty());
    EXPECT_EQ(quillmar::testing::program().dataModule()->session().ServerHost(), "svc.quillmar.test");
    EXPECT_EQ(quillmar::testing::program().dataModule()->session().ServerPort(), "8080");
    return;
  }
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].objectName, "MessageDialog");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(watcher.seen()[0].text.toStdString(),
            "The server-address file at " + server.url("/ServerUrl.txt") +
                " is larger than 65536 bytes; the address of the Quillmar server was not loaded.");
  EXPECT_EQ(quillmar::testing::program().dataModule()->session().ServerHost(), "");
  EXPECT_EQ(quillmar::testing::program().dataModule()->session().ServerPort(), "");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "ServerUrl.ini"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ServerAddressLimitTest,
                         ::testing::Values(quillmar::service::kServerUrlFileLimit,
                                           quillmar::service::kServerUrlFileLimit + 1));

}  // namespace

#include "service_windows_test.moc"
