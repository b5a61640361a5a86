// Every window that a window of the program opens is owned by that window
// and centred over it: the wizard's dialogs and messages by the wizard (not
// by the main window under it), the SQL builder by the snippet tool, the
// code options by the Silverlight tool, a message by the dialog that asks
// for it. The program's own windows on the offscreen platform, worked by
// scripts (owned_dialogs.h); what a window manager makes of the ownership is
// tried under a real X server in window_stacking_test.cpp.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "owned_dialogs.h"
#include "test_program.h"
#include "ui/frm_code_params.h"
#include "ui/frm_proj_options.h"
#include "ui/frm_replace.h"
#include "ui/frm_vantrel_login.h"
#include "ui/orvix.h"
#include "ui/window_owner.h"

namespace {

namespace ui = quillmar::ui;
using namespace quillmar::testing;

class WindowOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override { program = std::make_unique<OwnedDialogsProgram>(QUILLMAR_SOURCE_DATA_DIR); }
  void TearDown() override { program.reset(); }

  // Runs body while the script works the windows it opens; every step of
  // the script must be reached.
  static void run(std::vector<ScriptStep> steps, const std::function<void()>& body) {
    const DialogScript script(std::move(steps), expectOwnedAndCentred);
    body();
    EXPECT_EQ(script.remaining(), std::vector<std::string>{});
  }

  // Once closed, the long-lived dialogs belong to the main window again,
  // each still a dialog window of its own.
  static void expectBackWithTheMainWindow() {
    const std::vector<std::pair<const char*, QWidget*>> dialogs = {
        {"TfrmLogin", quillmar::testing::program().login()},
        {"TfrmAppWiz", quillmar::testing::program().appWiz()},
        {"TfrmUserDefData", quillmar::testing::program().userDefData()},
        {"TfrmReplace", quillmar::testing::program().replace()},
        {"TfrmVantrelLogin", quillmar::testing::program().vantrelLogin()},
        {"TfrmProjOptions", quillmar::testing::program().projOptions()},
        {"TOrvix", quillmar::testing::program().orvix()},
        {"TfrmTolleryMain", quillmar::testing::program().tolleryMain()},
        {"TfrmQueryBuilder", quillmar::testing::program().queryBuilder()},
        {"TfrmBrenvale", quillmar::testing::program().brenvale()},
        {"TfrmCodeParams", quillmar::testing::program().codeParams()},
    };
    for (const auto& [name, dialog] : dialogs) {
      ASSERT_NE(dialog, nullptr) << name;
      EXPECT_EQ(dialog->parentWidget(), static_cast<QWidget*>(quillmar::testing::program().mainWindow()))
          << name;
      EXPECT_TRUE(dialog->isWindow()) << name;
      EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Dialog)) << name;
    }
  }

  std::unique_ptr<OwnedDialogsProgram> program;
};

TEST_F(WindowOwnerTest, TheWizardOwnsEveryWindowItOpens) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, odbc);
  run(quillmar::testing::wizardScript(odbc.dbString),
      [] { quillmar::testing::program().mainWindow()->actNewAppExecute(); });
  // The wizard keeps its own window flags: always on top.
  EXPECT_TRUE(quillmar::testing::program().appWiz()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  expectBackWithTheMainWindow();
}

TEST_F(WindowOwnerTest, TheMainWindowOwnsItsWindows) {
  program->selectSampleProject();
  run(quillmar::testing::mainWindowScript(), [] {
    quillmar::testing::program().mainWindow()->About1Click();
    quillmar::testing::program().mainWindow()->actLogonExecute();
    quillmar::testing::program().mainWindow()->actDelProjectExecute();
  });
  expectBackWithTheMainWindow();
}

TEST_F(WindowOwnerTest, TheSnippetToolOwnsTheSqlBuilderAndItsMessages) {
  run(quillmar::testing::snippetToolScript(program->folder.path()),
      [] { quillmar::testing::program().mainWindow()->acTolleryExecute(); });
  expectBackWithTheMainWindow();
}

TEST_F(WindowOwnerTest, TheSilverlightToolOwnsItsDialogsAndMessages) {
  run(quillmar::testing::silverlightToolScript(program->folder.path()),
      [] { quillmar::testing::program().mainWindow()->acSilverExecute(); });
  expectBackWithTheMainWindow();
}

// The message module shows a message over the window that asks for it: the
// owner given, else the window the user is acting in (the active modal
// window), else the main window.
TEST(MessageOwner, GivenOwnerElseActingWindowElseMainWindow) {
  QMainWindow main;
  main.setObjectName(QStringLiteral("main"));
  main.setGeometry(100, 100, 900, 700);
  main.show();
  QDialog opener(&main);
  opener.setObjectName(QStringLiteral("opener"));
  opener.setGeometry(700, 300, 400, 300);
  ui::TGUI gui(&main);

  struct Case {
    const char* name;
    bool openerModal;  // the opener is up as the active modal window
    bool ownerGiven;
    bool report;  // the default report of a failure instead of a message
    const QWidget* expected;
  };
  const std::vector<Case> cases = {
      {"owner given", false, true, false, &opener},
      {"active modal window", true, false, false, &opener},
      {"active modal window, given owner wins", true, true, false, &opener},
      {"no window acting", false, false, false, &main},
      {"failure report over the active modal window", true, false, true, &opener},
      {"failure report over the given owner", false, true, true, &opener},
  };
  for (const Case& c : cases) {
    const QWidget* parent = nullptr;
    QPoint centre;
    ModalWatcher watcher([&](QWidget* dialog) {
      if (dialog == &opener) return;  // the opener stays up until the message was seen
      parent = dialog->parentWidget();
      centre = dialog->frameGeometry().center();
      ModalWatcher::defaultAnswer(dialog);
      if (opener.isVisible()) opener.reject();
    });
    const auto show = [&] {
      QWidget* owner = c.ownerGiven ? &opener : nullptr;
      if (c.report) {
        ui::ShowException("failed", owner);
      } else {
        gui.ShowMessageDialog("Message", ui::mtInformation, ui::mbOK, 0, owner);
      }
    };
    if (c.openerModal) {
      QTimer::singleShot(0, &opener, show);
      opener.exec();
    } else {
      show();
    }
    EXPECT_EQ(parent, c.expected) << c.name << ": " << quillmar::testing::ownerChain(parent);
    if (!c.report) {
      EXPECT_LE((centre - c.expected->frameGeometry().center()).manhattanLength(), 2) << c.name;
    }
  }
}

// A long-lived dialog opened from another window is that window's child
// while it is up, keeps its window flags, opens centred over it, and goes
// back to the parent it had.
TEST(ExecOwnedBy, ReparentsForTheShowingAndGivesTheDialogBack) {
  QMainWindow main;
  main.setGeometry(50, 50, 1000, 800);
  main.show();
  QDialog opener(&main, Qt::Dialog | Qt::WindowStaysOnTopHint);
  opener.setGeometry(900, 400, 500, 400);
  QDialog dialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog.resize(200, 120);
  const Qt::WindowFlags flags = dialog.windowFlags();

  struct Seen {
    QWidget* parent = nullptr;
    Qt::WindowFlags flags;
    bool window = false;
    QPoint centre;
  };
  for (QWidget* openedFrom : std::vector<QWidget*>{&opener, &main, nullptr}) {
    Seen seen;
    ModalWatcher watcher([&](QWidget* modal) {
      seen = {modal->parentWidget(), modal->windowFlags(), modal->isWindow(),
              modal->frameGeometry().center()};
      ModalWatcher::defaultAnswer(modal);
    });
    EXPECT_EQ(ui::execOwnedBy(dialog, openedFrom), QDialog::Rejected);
    QWidget* expected = openedFrom != nullptr ? openedFrom : &main;
    EXPECT_EQ(seen.parent, expected);
    EXPECT_EQ(seen.flags, flags);
    EXPECT_TRUE(seen.window);
    if (openedFrom != nullptr) {
      EXPECT_LE((seen.centre - openedFrom->frameGeometry().center()).manhattanLength(), 2);
    }
    EXPECT_EQ(dialog.parentWidget(), &main);
    EXPECT_EQ(dialog.windowFlags(), flags);
  }
}

// A window that closes makes the window that opened it the active window
// again: a message over a dialog hands it back to the dialog, and when the
// dialog closes right after its message (as the wizard does after a
// successful submission), the window under the dialog is the active one. A
// message of the main window closed while a dialog is up leaves the dialog
// active, the window the user can act in.
TEST(ActivationBack, AClosedWindowMakesItsOpenerActiveAgain) {
  QMainWindow main;
  main.setObjectName(QStringLiteral("main"));
  main.setGeometry(100, 100, 900, 700);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QDialog opener(&main);
  opener.setObjectName(QStringLiteral("opener"));
  opener.resize(400, 300);
  ui::TGUI gui(&main);

  struct Case {
    const char* name;
    QWidget* messageOwner;  // the dialog shows a message of this window first (none: no message)
    bool closesAtOnce;      // the dialog closes in the same turn; else the active window is looked at first
  };
  const std::vector<Case> cases = {
      {"a message, then its dialog closes at once", &opener, true},
      {"a message, the dialog stays", &opener, false},
      {"a message of the main window over the dialog", &main, false},
      {"a dialog closes", nullptr, true},
  };
  const auto activeName = [] {
    return QApplication::activeWindow() != nullptr ? QApplication::activeWindow()->objectName().toStdString()
                                                   : std::string("none");
  };
  for (const Case& c : cases) {
    ModalWatcher watcher([&](QWidget* modal) {
      if (modal != &opener) ModalWatcher::defaultAnswer(modal);
    });
    QTimer::singleShot(0, &opener, [&] {
      if (c.messageOwner != nullptr)
        gui.ShowMessageDialog("Done", ui::mtInformation, ui::mbOK, 0, c.messageOwner);
      if (!c.closesAtOnce) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &opener; }, 2000))
            << c.name << ": the active window after the message is " << activeName();
      }
      opener.accept();
    });
    EXPECT_EQ(ui::execOwnedBy(opener, &main), QDialog::Accepted) << c.name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000))
        << c.name << ": the active window after the dialog is " << activeName();
  }
}

}  // namespace
