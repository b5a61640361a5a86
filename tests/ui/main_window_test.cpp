/*
 * Starts the whole program in a folder of its own and checks its main window from outside: menus,
 * toolbar, enabled states, tabs, placement and the windows its commands open. A test first writes
 * the ini, settings or page file it needs into the folder, then calls startProgram, after which
 * main can be used, and showMain where the window must be on screen. Commands are run by
 * triggering actions found by object name, while a ModalWatcher that is already alive answers the
 * dialogs and records them. Placement is checked by closing the window and reading the ini file
 * back.
 */
#include "ui/frm_vantrel_main.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "ini/ini_file.h"
#include "program_test.h"
#include "qt_test_support.h"
#include "test_program.h"
#include "ui/frame_projects.h"
#include "ui/frm_app_wiz.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"

namespace {

using quillmar::ini::IniFile;
using quillmar::testing::ModalWatcher;
using quillmar::testing::ProgramFolder;
namespace ui = quillmar::ui;

// The whole program started in a folder of its own.
class MainWindowTest : public quillmar::testing::ProgramTest {
 protected:
  // 0 is the Projects tab and 1 the Welcome tab, the order that StatusNoteAndTabs pins down.
  int currentTab() const { return main->frameProjects()->pageControl()->currentIndex(); }
};

// The texts of a menu, "-" for a separator.
std::vector<std::string> menuTexts(const QMenu* menu) {
  std::vector<std::string> texts;
  // Order, separators and the "&" of a mnemonic are all kept, so a comparison also notices an
  // entry that moved or lost its letter.
  for (const QAction* action : menu->actions()) {
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  return texts;
}

TEST_F(MainWindowTest, MenusAsListed) {
  startProgram();
  EXPECT_EQ(main->windowTitle(), "Quillmar");
  std::vector<std::pair<std::string, std::vector<std::string>>> menus;
  // Each entry of the menu bar must own a submenu, because menuTexts uses the pointer without a
  // check.
  for (const QAction* top : main->menuBar()->actions()) {
    menus.emplace_back(top->text().toStdString(), menuTexts(top->menu()));
  }
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"&File", {"E&xit"}},
      {"Project", {"New ...", "Logon ...", "Projects", "-", "Download Project", "Delete Project"}},
      {"&Tools", {"Tollery ...", "Silverlight ..."}},
      {"&Help",
       {"User's Guide", "-", "Web Site ...", "Email Support ...", "Video Tutorials ...", "-", "&About ..."}},
  };
  EXPECT_EQ(menus, expected);
}

TEST_F(MainWindowTest, ToolbarCaptionsHintsAndStates) {
  startProgram();
  // Holds one button as read from the window; it is turned into a tuple further down, since the
  // struct has no comparison of its own.
  struct Button {
    std::string name;
    std::string caption;
    std::string hint;
    bool enabled;
  };
  std::vector<Button> buttons;
  const auto* toolBar = main->findChild<QToolBar*>("ToolBar1");
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(toolBar->iconSize(), QSize(32, 32));
  for (const QToolButton* button : toolBar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    // Qt puts a tool button of its own into a toolbar, for entries that do not fit; the name
    // prefix keeps it out of the list.
    if (button->objectName().startsWith("tb")) {
      buttons.push_back({button->objectName().toStdString(), button->text().toStdString(),
                         button->toolTip().toStdString(), button->isEnabled()});
      EXPECT_EQ(button->width(), 124) << button->objectName().toStdString();
      EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
  }
  const std::vector<std::tuple<std::string, std::string, std::string, bool>> expected = {
      {"tbNew", "New ...", "Create new service from database schema", true},
      {"tbLogon", "Logon ...", "Logon to Quillmar server", true},
      {"tbProjects", "Projects", "Refresh projects list", true},
      {"tbDownload", "Download", "Download project", false},
      {"tbDelete", "Delete", "Delete selected project", false},
      {"tbTollery", "Tollery ...", "", true},
      {"tbSilver", "Silverlight ...", "", true},
  };
  // Stops the test on a different count, so that the index below stays inside both lists.
  ASSERT_EQ(buttons.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::make_tuple(buttons[i].name, buttons[i].caption, buttons[i].hint, buttons[i].enabled),
              expected[i]);
  }
  const auto* download = main->findChild<QToolButton*>("tbDownload");
  // In this mode only the arrow opens the menu; a press on the button itself still runs the
  // download.
  EXPECT_EQ(download->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(menuTexts(download->menu()),
            (std::vector<std::string>{"Download Project", "Copy Download URL to Clipboard"}));
}

TEST_F(MainWindowTest, DownloadAndDeleteFollowTheirSetters) {
  startProgram();
  auto* download = main->findChild<QAction*>("actDownloadProj");
  auto* remove = main->findChild<QAction*>("actDelProject");
  auto* downloadButton = main->findChild<QToolButton*>("tbDownload");
  auto* deleteButton = main->findChild<QToolButton*>("tbDelete");
  EXPECT_FALSE(download->isEnabled());
  EXPECT_FALSE(remove->isEnabled());
  // Action and button are checked together, since the menu entry and the toolbar must never
  // disagree.
  main->SetDownloadEnabled(true);
  EXPECT_TRUE(download->isEnabled());
  EXPECT_TRUE(downloadButton->isEnabled());
  // Still disabled: one setter must not affect the other command.
  EXPECT_FALSE(deleteButton->isEnabled());
  main->SetDeleteEnabled(true);
  EXPECT_TRUE(deleteButton->isEnabled());
  main->SetDownloadEnabled(false);
  main->SetDeleteEnabled(false);
  EXPECT_FALSE(downloadButton->isEnabled());
  EXPECT_FALSE(deleteButton->isEnabled());
  EXPECT_FALSE(remove->isEnabled());
}

TEST_F(MainWindowTest, StatusNoteAndTabs) {
  startProgram();
  // The note is a label inside the status bar, not a status message, and its text ends with a
  // space that the comparison includes.
  EXPECT_EQ(main->statusBar()->findChild<QLabel*>("lblStatusNote")->text(),
            "Vista and Windows 7 users must run this application as Administrator. ");
  const QTabWidget* tabs = main->frameProjects()->pageControl();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Projects");
  EXPECT_EQ(tabs->tabText(1), "Welcome");
}

TEST_F(MainWindowTest, FirstStartWithoutIniAndTheGuiKeysAfterClosing) {
  startProgram();
  // Alive from before the first showing until after the close, so the empty list checked below
  // covers both.
  ModalWatcher watcher;
  showMain();
  // The size used when no placement has been stored; PlacementNotSavedYetIsNotRestored expects the
  // same one.
  EXPECT_EQ(main->size(), QSize(917, 700));
  EXPECT_EQ(main->minimumSize(), QSize(900, 700));
  EXPECT_EQ(currentTab(), 1);  // Welcome
  // The Welcome page beside the program shows (a missing one is explained:
  // open_or_explain_test.cpp).
  EXPECT_TRUE(main->findChild<QTextBrowser*>("wbWelcome")->toPlainText().startsWith("Welcome to Quillmar"));

  main->resize(800, 600);  // refused below the minimum
  EXPECT_EQ(main->size(), QSize(900, 700));
  // Back to the starting size, because the Right and Bottom expected below are worked out from 917
  // and 700.
  main->resize(917, 700);

  // Read while the window is still open, as the placement that closing has to write.
  const QRect normal = main->normalGeometry();
  main->close();
  EXPECT_TRUE(watcher.seen().empty());
  // Opened only after close, which is what writes the section.
  IniFile ini(folder.paths().iniFile);
  EXPECT_EQ(ini.ReadSection("GUI"),
            (std::vector<std::string>{"Maximized", "Left", "Top", "Right", "Bottom", "Saved"}));
  // The empty default makes a missing key fail here instead of passing for "0".
  EXPECT_EQ(ini.ReadString("GUI", "Maximized", ""), "0");
  EXPECT_EQ(ini.ReadInteger("GUI", "Left", -1), normal.left());
  EXPECT_EQ(ini.ReadInteger("GUI", "Top", -1), normal.top());
  // Right and Bottom are stored as left plus width and top plus height. QRect::right() would be
  // one less: for left 40 and width 1000 it gives 1039, while the file holds 1040.
  EXPECT_EQ(ini.ReadInteger("GUI", "Right", -1), normal.left() + 917);
  EXPECT_EQ(ini.ReadInteger("GUI", "Bottom", -1), normal.top() + 700);
  EXPECT_EQ(ini.ReadString("GUI", "Saved", ""), "1");
}

TEST_F(MainWindowTest, PlacementRestoredOnTheNextStart) {
  // Must be there before the start. The stored edges give 1040 - 40 = 1000 by 790 - 30 = 760; the
  // LOGIN key is there to show that saving the placement leaves other sections alone.
  folder.write("vordex.ini",
               "[LOGIN]\nUserID=kept\n"
               "[GUI]\nMaximized=0\nLeft=40\nTop=30\nRight=1040\nBottom=790\nSaved=1\n");
  startProgram();
  showMain();
  EXPECT_EQ(main->geometry(), QRect(40, 30, 1000, 760));
  // Moved 20 to the right and 20 down at the same size, so the file must change to Left 60 and
  // Right 60 + 1000 = 1060.
  main->setGeometry(60, 50, 1000, 760);
  main->close();
  IniFile ini(folder.paths().iniFile);
  EXPECT_EQ(ini.ReadInteger("GUI", "Left", -1), 60);
  EXPECT_EQ(ini.ReadInteger("GUI", "Right", -1), 1060);
  EXPECT_EQ(ini.ReadString("LOGIN", "UserID", ""), "kept");
}

TEST_F(MainWindowTest, PlacementIsFittedIntoTheScreenAndSavedFitted) {
  // The test screens: 1920x1080 at (0,0) and 1280x1024 at (1920,0).
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  // The expected rectangles rest on this layout: the right screen starts at 1920 and ends at 1920
  // + 1280 = 3200, with its bottom at 1024.
  ASSERT_EQ(QGuiApplication::screens()[1]->availableGeometry(), QRect(1920, 0, 1280, 1024));
  // Every stored window below is 1000x760 without its frame, except the two
  // larger than the screen; expected is where the frame ends up, given the
  // frame's margins.
  struct Case {
    const char* keys;  // Left, Top, Right, Bottom of the window without its frame
    // A function, because the frame's margins are known only once the window is shown.
    std::function<QRect(const QMargins&)> expectedFrame;
  };
  // The frame's outer size: margins of 4 left, 4 right, 24 top and 4 bottom would make it
  // 1008x788.
  const auto framed = [](const QMargins& m) { return QSize(1000, 760).grownBy(m); };
  // The screen is chosen first, then the frame is moved into it. With Left=1800 and Right=2800 the
  // centre is at 2300, past 1920, so the right screen is used and the frame moves to (1920,0). The
  // last case takes the limits of a 32-bit int, where Right - Left is 4294967295 and no longer
  // fits that type.
  const std::vector<Case> cases = {
      {"Left=40\nTop=30\nRight=1040\nBottom=790",  // fits: unchanged
       [&](const QMargins& m) { return QRect(QPoint(40 - m.left(), 30 - m.top()), framed(m)); }},
      {"Left=0\nTop=0\nRight=32767\nBottom=32767",  // larger than the screen
       [](const QMargins&) { return QRect(0, 0, 1920, 1080); }},
      {"Left=-5000\nTop=-4000\nRight=-4000\nBottom=-3240",  // off every screen:
                                                            // the primary one
       [&](const QMargins& m) { return QRect(QPoint(0, 0), framed(m)); }},
      {"Left=40000\nTop=30\nRight=41000\nBottom=790",  // off every screen, far
                                                       // right: the primary one
       [&](const QMargins& m) { return QRect(QPoint(1920 - framed(m).width(), 30 - m.top()), framed(m)); }},
      {"Left=2800\nTop=500\nRight=3800\nBottom=1260",  // partly off the right
                                                       // screen
       [&](const QMargins& m) {
         // Both far edges are pulled in: without a frame, the stored 3800 and 1260 would become a
         // window at 3200 - 1000 = 2200 and 1024 - 760 = 264.
         return QRect(QPoint(3200 - framed(m).width(), 1024 - framed(m).height()), framed(m));
       }},
      {"Left=1800\nTop=-100\nRight=2800\nBottom=660",  // centre on the right
                                                       // screen
       [&](const QMargins& m) { return QRect(QPoint(1920, 0), framed(m)); }},
      {"Left=-2147483648\nTop=-2147483648\nRight=2147483647\nBottom=2147483647",
       [](const QMargins&) { return QRect(0, 0, 1920, 1080); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Written afresh in each pass, since closing the window in the pass before has saved a
    // placement of its own.
    folder.write("vordex.ini", std::string("[GUI]\nMaximized=0\n") + c.keys + "\nSaved=1\n");
    startProgram();
    showMain();
    const QRect client = main->geometry();
    const QRect frame = main->frameGeometry();
    // QRect's right and bottom are both one short of the real edge, so their differences still
    // give the exact margins.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    EXPECT_EQ(frame, c.expectedFrame(margins));
    main->close();
    IniFile ini(folder.paths().iniFile);
    // The file must hold the fitted placement, without the frame, and not the numbers it was
    // started with. Saving the frame's corner instead would shift the window at each start.
    EXPECT_EQ(ini.ReadInteger("GUI", "Left", -1), client.left());
    EXPECT_EQ(ini.ReadInteger("GUI", "Top", -1), client.top());
    EXPECT_EQ(ini.ReadInteger("GUI", "Right", -1), client.left() + client.width());
    EXPECT_EQ(ini.ReadInteger("GUI", "Bottom", -1), client.top() + client.height());
    // Ends this program so that the next pass can start another. The framework calls TearDown once
    // more after the last pass, so it has to bear being run twice.
    TearDown();
  }
}

TEST(FitIntoScreen, MovesAsLittleAsNeededAndShrinksToTheArea) {
  const QRect area(100, 50, 1000, 800);
  // The area ends at 100 + 1000 = 1100 and 50 + 800 = 850. A window at (900,700) of 400x300 would
  // reach 1300 and 1000, so it moves to 1100 - 400 = 700 and 850 - 300 = 550 and keeps its size.
  // Only a width of 5000, more than the area has, is cut, to 1000.
  const std::vector<std::pair<QRect, QRect>> cases = {
      {QRect(200, 100, 400, 300), QRect(200, 100, 400, 300)},
      {QRect(900, 700, 400, 300), QRect(700, 550, 400, 300)},
      {QRect(0, 0, 400, 300), QRect(100, 50, 400, 300)},
      {QRect(500, 100, 5000, 300), QRect(100, 100, 1000, 300)},
      {QRect(0, 0, 1000, 800), QRect(100, 50, 1000, 800)},
  };
  for (const auto& [stored, expected] : cases) EXPECT_EQ(ui::fitIntoScreen(stored, area), expected);
  // An empty area gives nothing to fit into, and the rectangle comes back unchanged.
  EXPECT_EQ(ui::fitIntoScreen(QRect(5, 6, 7, 8), QRect()), QRect(5, 6, 7, 8));
}

TEST_F(MainWindowTest, HintsLeaveTheStatusBarNoteInPlace) {
  startProgram();
  showMain();
  const auto* note = main->statusBar()->findChild<QLabel*>("lblStatusNote");
  // What a menu does when the pointer rests on an entry.
  for (QAction* action : main->findChildren<QAction*>()) {
    // Only named actions are tried, so that a failure can tell which one it was.
    if (action->objectName().isEmpty()) continue;
    action->showStatusText(main);
    // A temporary message hides the ordinary widgets of a status bar, the note among them, so both
    // the message and the note's visibility are checked.
    EXPECT_EQ(main->statusBar()->currentMessage(), "") << action->objectName().toStdString();
    EXPECT_TRUE(note->isVisible()) << action->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, PlacementNotSavedYetIsNotRestored) {
  // The same edges as in the restoring test; Saved=0 alone must make the program ignore them.
  folder.write("vordex.ini", "[GUI]\nLeft=40\nTop=30\nRight=1040\nBottom=790\nSaved=0\n");
  startProgram();
  showMain();
  EXPECT_EQ(main->size(), QSize(917, 700));
}

TEST_F(MainWindowTest, PlacementThatCannotBeSavedIsReportedAndTheProgramGoesOn) {
  // The program folder cannot take the ini file (a folder stands in its
  // place, which no user, root included, can write as a file).
  std::filesystem::create_directory(folder.paths().iniFile);
  startProgram();
  showMain();
  // Created after the window is up, so that the single message counted below is the one from
  // closing.
  ModalWatcher watcher;
  main->close();
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text.toStdString(),
            "Unable to write to \"" + folder.paths().iniFile.string() + "\": Is a directory");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  // A failed save must not keep the window open.
  EXPECT_FALSE(main->isVisible());
  // The program is still there and can show its window again.
  main->show();
  EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, WelcomePageFromTheProgramFolder) {
  std::filesystem::create_directories(folder.path() / "AppHelp");
  // Written before the start, which loads the page; showMain is not needed for reading it.
  folder.write("AppHelp/index.html", "<html><body><h1>Hello from the welcome page</h1></body></html>");
  startProgram();
  EXPECT_EQ(main->findChild<QTextBrowser*>("wbWelcome")->toPlainText(), "Hello from the welcome page");
}

TEST_F(MainWindowTest, ProjectsWithoutSessionAndLogonCancelled) {
  startProgram();
  showMain();
  ModalWatcher watcher;
  main->findChild<QAction*>("actProjList")->trigger();
  // Exactly one dialog: after the cancelled logon no refresh is tried, which would have added a
  // message of its own.
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].objectName, "frmVantrelLogin");
  EXPECT_EQ(currentTab(), 1);  // not switched
}

TEST_F(MainWindowTest, ProjectsWithSessionSwitchesToTheListWithoutLogon) {
  folder.write("Quillmar.settings", "[Settings]\nCipherKey=00112233445566778899AABBCCDDEEFF\n");
  startProgram();
  showMain();
  // No service address is known: the refresh fails and says so, once.
  quillmar::testing::program().dataModule()->SetSID("S1");
  ModalWatcher watcher;
  // With a session ID set, the command goes straight to the refresh, so the one dialog recorded is
  // its failure and not the logon.
  main->findChild<QAction*>("actProjList")->trigger();
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].objectName, "MessageDialog");
  EXPECT_EQ(watcher.seen()[0].text.toStdString(),
            "Unable to communicate with the Quillmar server.\n"
            "The Quillmar server could be busy or you may not have Internet "
            "connection.\n"
            "Please make sure you have Internet connection and try again later\n"
            "\"http://:\" is not the address of a service (http://host:port)");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
  // The tab changes even though the refresh failed, unlike after a cancelled logon.
  EXPECT_EQ(currentTab(), 0);
}

TEST_F(MainWindowTest, NewEndsOnTheProjectsTabAfterAskingForLogon) {
  startProgram();
  showMain();
  ModalWatcher watcher;
  main->findChild<QAction*>("actNewApp")->trigger();
  // The wizard opens with the database login; the cancelled login closes it
  // (the watcher may also have caught the wizard itself before it closed).
  std::vector<QString> names;
  for (const auto& seen : watcher.seen()) {
    if (seen.objectName != "frmAppWiz") names.push_back(seen.objectName);
  }
  // The order matters: the database login of the wizard comes first, and the server logon follows
  // after that has been cancelled.
  EXPECT_EQ(names, (std::vector<QString>{"frmLogin", "frmVantrelLogin"}));
  EXPECT_FALSE(quillmar::testing::program().appWiz()->isVisible());
  // Here the list is shown although the logon was cancelled; the Projects command stays on the
  // Welcome tab in that case.
  EXPECT_EQ(currentTab(), 0);
}

TEST_F(MainWindowTest, ToolsAndAboutShowTheirWindows) {
  startProgram();
  showMain();
  ModalWatcher watcher;
  main->findChild<QAction*>("acTollery")->trigger();
  main->findChild<QAction*>("acSilver")->trigger();
  main->findChild<QAction*>("About1")->trigger();
  std::vector<QString> names;
  for (const auto& seen : watcher.seen()) names.push_back(seen.objectName);
  // One entry for each command, in the order triggered, so a window that opens twice or asks
  // something extra fails too.
  EXPECT_EQ(names, (std::vector<QString>{"frmTolleryMain", "frmBrenvale", "Orvix"}));
  EXPECT_EQ(watcher.seen().back().title, "About");
}

}  // namespace
