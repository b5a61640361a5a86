/*
 * Checks in which order the program's windows and modules are made, when, and what happens if a
 * creation fails. The objects are made either all in one go in a fixed order, or with the main
 * window and two modules first and the rest after its first paint. The AppContext tests ask a
 * context for single objects and read created(), the class names in the order made, to see what
 * came along with them. The remaining tests cover the warning about a readable settings file and
 * the texts of the About box.
 */
#include "ui/startup.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "qt_test_support.h"
#include "test_program.h"
#include "ui/app_version.h"
#include "ui/frm_brenvale.h"
#include "ui/frm_login.h"
#include "ui/frm_vantrel_main.h"
#include "ui/orvix.h"

namespace {

using quillmar::testing::ModalWatcher;
using quillmar::testing::ProgramFolder;
namespace ui = quillmar::ui;

// Every object, made with the main window's first paint first: the main
// window and the modules of its show handler, then the rest in the fixed
// order.
const std::vector<std::string> kFirstPaintFirst = {
    "TfrmVantrelMain", "TWebAppDataModule", "TGUI",
    "TfrmLogin",       "TfrmAppWiz",        "TfrmUserDefData",
    "TfrmReplace",     "TfrmVantrelLogin",  "TfrmProjOptions",
    "TOrvix",          "TfrmTolleryMain",   "TfrmQueryBuilder",
    "TPellmorDM",      "TLayoutDM",         "TfrmBrenvale",
    "TfrmCodeParams",
};

TEST(Startup, CreatesTheSixteenObjectsOnceInOrder) {
  ProgramFolder folder;
  {
    // It lives in a block of its own because its destructor takes the context away from program()
    // again, and the checks after the block depend on that.
    quillmar::testing::TestStartup startup(folder.paths());
    EXPECT_EQ(QCoreApplication::applicationName(), "Quillmar");
    const std::vector<std::string> expected = {
        "TfrmVantrelMain", "TfrmLogin",        "TfrmAppWiz",      "TfrmUserDefData", "TWebAppDataModule",
        "TfrmReplace",     "TfrmVantrelLogin", "TfrmProjOptions", "TOrvix",          "TGUI",
        "TfrmTolleryMain", "TfrmQueryBuilder", "TPellmorDM",      "TLayoutDM",       "TfrmBrenvale",
        "TfrmCodeParams",
    };
    ModalWatcher watcher;
    EXPECT_EQ(startup.CreateObjects(), expected);
    // A creation that failed would have been reported in a box, so an empty list means that none
    // did.
    EXPECT_TRUE(watcher.seen().empty());
    // These stand in the same order as expected, so index i names the class whose reference is
    // null. A new object goes into both lists at the same place.
    const std::vector<const void*> references = {
        quillmar::testing::program().mainWindow(),   quillmar::testing::program().login(),
        quillmar::testing::program().appWiz(),       quillmar::testing::program().userDefData(),
        quillmar::testing::program().dataModule(),   quillmar::testing::program().replace(),
        quillmar::testing::program().vantrelLogin(), quillmar::testing::program().projOptions(),
        quillmar::testing::program().orvix(),        quillmar::testing::program().gui(),
        quillmar::testing::program().tolleryMain(),  quillmar::testing::program().queryBuilder(),
        quillmar::testing::program().pellmor(),      quillmar::testing::program().layout(),
        quillmar::testing::program().brenvale(),     quillmar::testing::program().codeParams(),
    };
    for (std::size_t i = 0; i < references.size(); ++i) {
      EXPECT_NE(references[i], nullptr) << expected[i];
    }
    // The main window is the first window, and the dialogs are shown over it.
    EXPECT_EQ(static_cast<QWidget*>(quillmar::testing::program().login())->parentWidget(),
              static_cast<QWidget*>(quillmar::testing::program().mainWindow()));
  }
  // The destructor has put back the previous pointer, so program() answers with the detached
  // context, where each of these is null.
  EXPECT_EQ(quillmar::testing::program().mainWindow(), nullptr);
  EXPECT_EQ(quillmar::testing::program().dataModule(), nullptr);
  EXPECT_EQ(quillmar::testing::program().gui(), nullptr);
}

TEST(Startup, RunMakesTheOtherObjectsRightAfterTheMainWindowsFirstPaint) {
  ProgramFolder folder;
  ModalWatcher watcher;
  // A plain Startup is not made known to program(), so this test reaches the objects through
  // startup.context().
  ui::Startup startup(folder.paths());
  ASSERT_EQ(startup.CreateFirstPaintObjects(),
            (std::vector<std::string>{"TfrmVantrelMain", "TWebAppDataModule", "TGUI"}));
  // Once every object exists the main window is closed and the loop ends.
  std::vector<std::string> made;
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Sixteen is the length of kFirstPaintFirst. After 20 seconds the wait is given up, so a
    // missing object gives a short list that fails the comparison below, and the test does not
    // hang.
    if (startup.context().created().size() < 16 && waited.elapsed() < 20000) return;
    // Copied before the window closes, so that the comparison after Run() uses the list as it
    // stood at this moment.
    made = startup.context().created();
    poll.stop();
    startup.context().mainWindow()->close();
    // The tests' application does not end when its last window closes.
    QCoreApplication::exit(0);
  });
  // The timeouts are delivered by the event loop inside Run(), so the timer has to be started
  // before that call blocks.
  poll.start(10);
  EXPECT_EQ(startup.Run(), 0);
  // Compared with the fixed order, TWebAppDataModule moves from fifth to second place and TGUI
  // from tenth to third; the others keep their order among themselves.
  EXPECT_EQ(made, kFirstPaintFirst);
}

TEST(Startup, AFailingCreationIsReportedAndTheNextOneRuns) {
  std::vector<std::string> ran;
  const std::vector<ui::CreationStep> steps = {
      {"First", [&] { ran.push_back("First"); }},
      {"Second", [&] { throw std::runtime_error("Cannot open file \"Data/UDS/UDS.dat\""); }},
      {"Third", [&] { ran.push_back("Third"); }},
  };
  ModalWatcher watcher;
  const auto created = ui::createInOrder(steps);
  // The exception ends its own step and not the sequence: Second is missing from the names
  // returned, but Third still runs.
  EXPECT_EQ(created, (std::vector<std::string>{"First", "Third"}));
  EXPECT_EQ(ran, (std::vector<std::string>{"First", "Third"}));
  // One failure gives one box, which carries the exception's text unchanged.
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].objectName, "ExceptionReport");
  EXPECT_EQ(watcher.seen()[0].text, "Cannot open file \"Data/UDS/UDS.dat\"");
  EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
}

TEST(Startup, WarnsWhenOthersCanReadTheSettingsFile) {
  struct Case {
    int mode;  // -1: no settings file
    bool warns;
  };
  // The modes are octal. 0640 adds reading for the group alone and 0604 for the other users alone,
  // and either is enough for the warning. With 0600 and 0400 only the owner can read the file, and
  // without a file there is nothing to warn about.
  const std::vector<Case> cases = {{0600, false}, {0400, false}, {-1, false},
                                   {0644, true},  {0640, true},  {0604, true}};
  for (const Case& c : cases) {
    ProgramFolder folder;
    const auto settings = folder.path() / "Quillmar.settings";
    if (c.mode >= 0) {
      folder.write("Quillmar.settings", "[Settings]\nCipherKey=00112233445566778899AABBCCDDEEFF\n");
      // Replaces the mode the file was created with, so the umask the tests run under does not
      // matter.
      std::filesystem::permissions(settings, std::filesystem::perms(c.mode));
    }
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    { ui::Startup startup(folder.paths()); }
    const std::string log = ::testing::internal::GetCapturedStdout();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Constructing the Startup is enough to give the warning; no object has to be made. The same
    // text is expected on both standard output and standard error, and nothing else on either.
    const std::string expected = c.warns ? "Warning: the settings file \"" + settings.string() +
                                               "\" can be read by other users, and it holds the cipher "
                                               "key; make it readable by its owner "
                                               "only (chmod 600).\n"
                                         : "";
    EXPECT_EQ(log, expected) << std::oct << c.mode;
    EXPECT_EQ(errors, expected) << std::oct << c.mode;
  }
}

// A context of its own over a program folder of its own; nothing made yet.
class AppContext : public ::testing::Test {
 protected:
  // The order of the members matters: context is built from folder.paths(), so folder comes first,
  // and as members are destroyed in reverse, the folder and the watcher outlast the context.
  ProgramFolder folder;
  ModalWatcher watcher;
  ui::AppContext context{folder.paths()};
};

TEST_F(AppContext, MakesAnObjectWhenFirstAskedForWithWhatItsCreationUses) {
  EXPECT_TRUE(context.created().empty());
  ui::TfrmBrenvale* tool = context.brenvale();
  ASSERT_NE(tool, nullptr);
  // The Silverlight window works on the page module and is owned by the main
  // window: those two are made with it, nothing else.
  std::vector<std::string> made = context.created();
  // Sorted because this test is about which objects are made, not in which order. Capitals sort
  // before small letters, so TLayoutDM comes ahead of the Tfrm names.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"TLayoutDM", "TfrmBrenvale", "TfrmVantrelMain"}));
  // Asking again gives the same window and adds nothing to the list, which stays at three names.
  EXPECT_EQ(context.brenvale(), tool);
  EXPECT_EQ(context.created().size(), 3u);
  EXPECT_EQ(static_cast<QWidget*>(tool)->parentWidget(), static_cast<QWidget*>(context.mainWindow()));
}

TEST_F(AppContext, ACreationHandlerFindsNoObjectAfterItsOwn) {
  // The snippet tool comes before the SQL builder in the fixed order: made
  // on demand, its creation does not make the builder.
  ASSERT_NE(context.tolleryMain(), nullptr);
  const std::vector<std::string>& made = context.created();
  // In the fixed order TfrmTolleryMain is eleventh, TfrmQueryBuilder twelfth and TPellmorDM
  // thirteenth, so neither of the two may have been made yet.
  EXPECT_EQ(std::find(made.begin(), made.end(), "TfrmQueryBuilder"), made.end());
  EXPECT_EQ(std::find(made.begin(), made.end(), "TPellmorDM"), made.end());
}

TEST_F(AppContext, TheFirstPaintNeedsTheMainWindowAndTheModulesOfItsShowHandler) {
  EXPECT_EQ(context.CreateForFirstPaint(),
            (std::vector<std::string>{"TfrmVantrelMain", "TWebAppDataModule", "TGUI"}));
  // The rest follows in the fixed order, each once.
  EXPECT_EQ(context.CreateAll(), kFirstPaintFirst);
  // A second call makes nothing new but still returns the whole list, including the objects made
  // for the first paint.
  EXPECT_EQ(context.CreateAll(), kFirstPaintFirst);
}

TEST_F(AppContext, TheDetachedContextMakesNothing) {
  ui::AppContext& detached = ui::AppContext::detached();
  EXPECT_EQ(detached.mainWindow(), nullptr);
  EXPECT_EQ(detached.dataModule(), nullptr);
  EXPECT_EQ(detached.gui(), nullptr);
  // CreateAll has to leave this context empty too, because program() hands it out whenever no
  // start-up is running.
  EXPECT_TRUE(detached.CreateAll().empty());
}

TEST(AboutBox, ShowsTheCompiledVersion) {
  // The argument decides whether the fourth number is shown. These two texts and the label checked
  // below follow the compiled version and change with it.
  EXPECT_EQ(ui::TOrvix::GetAppVersion(false), "1.0.0");
  EXPECT_EQ(ui::TOrvix::GetAppVersion(true), "1.0.0.0");
  // A program without a version answers empty text.
  EXPECT_EQ(ui::versionText(std::nullopt, true), "");
  EXPECT_EQ(ui::versionText(ui::VersionNumbers{2, 10, 3, 41}, true), "2.10.3.41");
  EXPECT_EQ(ui::versionText(ui::VersionNumbers{2, 10, 3, 41}, false), "2.10.3");

  ProgramFolder folder;
  // Written before the window is made, whose labels are checked right after its construction. The
  // mail entry has no scheme here; the label's link adds mailto: itself. No entry is given for the
  // videos, so that label stays plain text without a link.
  folder.write("Quillmar.settings",
               "[Settings]\nMakerWebUrl=http://maker.invalid/"
               "\nMakerMailUrl=help@maker.invalid\n");
  ui::TOrvix about(folder.path());
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version: 1.0.0");
  // Tests the horizontal flag alone, so the vertical alignment may be anything.
  EXPECT_TRUE(about.findChild<QLabel*>("lblVersion")->alignment() & Qt::AlignRight);
  EXPECT_EQ(about.findChild<QLabel*>("lblWebSite")->text(), "<a href=\"http://maker.invalid/\">Web site</a>");
  EXPECT_EQ(about.findChild<QLabel*>("lblEmail")->text(),
            "<a href=\"mailto:help@maker.invalid\">Email support</a>");
  EXPECT_EQ(about.findChild<QLabel*>("lblVideo")->text(),
            "Video tutorials");  // no address set
}

}  // namespace
