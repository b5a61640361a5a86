// What the main window, the about box and the welcome page do when the
// desktop cannot open a help file, an address or a download: a message that
// says what could not be opened and shows the path or address, with a Copy
// button that puts it on the clipboard. The offscreen platform has no
// program for any address (QDesktopServices::openUrl answers false there);
// a test that registers a handler for a scheme sees the address opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program_test.h"
#include "qt_test_support.h"
#include "test_program.h"
#include "ui/frame_projects.h"
#include "ui/frm_vantrel_main.h"
#include "ui/orvix.h"
#include "ui/startup.h"

namespace {

using quillmar::testing::ModalWatcher;
using quillmar::testing::ProgramFolder;
namespace ui = quillmar::ui;
namespace fs = std::filesystem;

// Takes the addresses of the given schemes that the program asks the desktop
// to open: with it the desktop has a program for them.
class DesktopPrograms : public QObject {
  Q_OBJECT
 public:
  // Qt calls the handler by its name, "open", through the meta-object. That is why the class needs
  // Q_OBJECT, an invokable method and the moc file included at the end.
  explicit DesktopPrograms(std::vector<QString> schemes) : m_schemes(std::move(schemes)) {
    for (const QString& scheme : m_schemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // Handlers are registered for the whole process. Removing them makes the platform answer false
  // again, so a test decides by the object's scope which steps have a program for the address.
  ~DesktopPrograms() override {
    for (const QString& scheme : m_schemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  // Records and does nothing more, so no real program is started; Qt reports the address as opened
  // once this has been called.
  Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url.toString()); }
  // One entry for each opening, in order, so a test also notices an address that was opened twice.
  std::vector<QString> opened;

 private:
  // Kept so that the destructor removes the same schemes that were registered.
  std::vector<QString> m_schemes;
};

// Presses Copy in a message that has it; everything else as the watcher does.
void pressCopy(QWidget* dialog) {
  // The click is the whole answer given here, so Copy itself has to end the dialog, or the command
  // that opened it would not return.
  if (auto* copy = dialog->findChild<QPushButton*>("btnCopy")) {
    copy->click();
    return;
  }
  ModalWatcher::defaultAnswer(dialog);
}

// Adds the steps these tests repeat: writing the settings, starting with the window shown, and
// running one command under a watcher that presses Copy.
class OpenOrExplainTest : public quillmar::testing::ProgramTest {
 protected:
  void start() {
    // A fatal failure inside startProgram returns only from that function; the wrapper stops here
    // as well, before showMain needs the window.
    ASSERT_NO_FATAL_FAILURE(startProgram());
    showMain();
  }

  // Writes the complete file, not a single key. It is mostly called before the start, but the
  // download test calls it while the program runs and expects the next command to use the new
  // value.
  void settings(const std::string& lines) { folder.write("Quillmar.settings", "[Settings]\n" + lines); }
  // The path in the form in which the messages and the clipboard are expected to show it.
  std::string settingsFile() const { return (folder.path() / "Quillmar.settings").string(); }

  // Runs the command with a watcher that presses Copy; answers the messages
  // seen.
  std::vector<quillmar::testing::SeenDialog> runAndCopy(const std::function<void()>& command) {
    // A known text, so that a test can tell a copy from a clipboard that was left alone.
    QApplication::clipboard()->setText("before");
    // Lives only for this one command, so the list returned holds no dialogs from earlier runs.
    ModalWatcher watcher(pressCopy);
    command();
    return watcher.seen();
  }
  // The action must exist under this object name, since the pointer is used unchecked.
  void trigger(const char* action) { main->findChild<QAction*>(action)->trigger(); }
};

// The message of an address that the desktop has no program for.
std::string noProgram(const std::string& what, const std::string& address) {
  // Compared as a whole with the message shown, so line breaks and the closing sentence about Copy
  // count too.
  return "Could not open " + what + ".\nNo program on this computer is set to open the address:\n" + address +
         "\n\nCopy puts the address on the clipboard.";
}

std::string notSet(const std::string& what, const std::string& key, const std::string& file) {
  // Without an address there is nothing to copy but the path of the settings file, where the
  // missing key belongs; the last sentence differs from noProgram for that reason.
  return "Could not open " + what + ".\nNo address is set for it: add the key " + key +
         " to section [Settings] of the settings file:\n" + file +
         "\n\nCopy puts the path of the settings file on the clipboard.";
}

TEST_F(OpenOrExplainTest, HelpEntriesWithoutAnAddressNameTheSetting) {
  // One key is present but empty and the other two are absent; both count as no address set.
  settings("MakerWebUrl=\n");
  start();
  struct Case {
    const char* action;
    std::string what;
    std::string key;
  };
  const std::vector<Case> cases = {{"WebSite1", "the web site", "MakerWebUrl"},
                                   {"EmailSupport1", "the support mail address", "MakerMailUrl"},
                                   {"VideoTutorials1", "the video tutorials", "MakerVideoUrl"}};
  for (const Case& c : cases) {
    // All schemes that could be tried have a handler, so an attempt to open something in spite of
    // the missing address would be recorded.
    DesktopPrograms programs({"http", "mailto", "file"});
    const auto seen = runAndCopy([&] { trigger(c.action); });
    ASSERT_EQ(seen.size(), 1u) << c.action;
    EXPECT_EQ(seen[0].objectName, "MessageDialog");
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[0].text.toStdString(), notSet(c.what, c.key, settingsFile())) << c.action;
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), settingsFile()) << c.action;
    EXPECT_TRUE(programs.opened.empty()) << c.action;  // nothing half-made was opened
  }
}

TEST_F(OpenOrExplainTest, HelpAddressesOpenOrShowTheAddressToCopy) {
  // The first two pieces join to one address whose query holds an "&", which must come through
  // unchanged in the message, on the clipboard and in the opened address. The mail address is
  // given without a scheme.
  settings(
      "MakerWebUrl=http://maker.invalid/"
      "home?a=1&b=2\nMakerMailUrl=help@maker.invalid\n"
      "MakerVideoUrl=http://maker.invalid/videos\n");
  start();
  struct Case {
    const char* action;
    std::string what;
    std::string address;
  };
  // The addresses as the program must use them: the web ones as set, the mail one with "mailto:"
  // put in front.
  const std::vector<Case> cases = {{"WebSite1", "the web site", "http://maker.invalid/home?a=1&b=2"},
                                   {"EmailSupport1", "the support mail address", "mailto:help@maker.invalid"},
                                   {"VideoTutorials1", "the video tutorials", "http://maker.invalid/videos"}};
  for (const Case& c : cases) {
    // No program for the address: the message shows it, Copy takes it.
    auto seen = runAndCopy([&] { trigger(c.action); });
    // No handler exists at this point of a pass, because the one made below goes out of scope when
    // the pass ends.
    ASSERT_EQ(seen.size(), 1u) << c.action;
    EXPECT_EQ(seen[0].text.toStdString(), noProgram(c.what, c.address));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.address);

    // With a program the address is opened and nothing is said.
    DesktopPrograms programs({"http", "mailto"});
    // Assigned anew, which also puts "before" back on the clipboard for the check below.
    seen = runAndCopy([&] { trigger(c.action); });
    EXPECT_TRUE(seen.empty()) << c.action;
    EXPECT_EQ(programs.opened, (std::vector<QString>{QString::fromStdString(c.address)}));
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
  }
}

TEST_F(OpenOrExplainTest, UsersGuideThatIsNotShippedSaysWhereItLooked) {
  start();
  const fs::path guide = folder.path() / "Help" / "vordex_guide.chm";
  // A program for files is there, so the message can only come from the missing file, and the
  // empty list shows that the desktop was not even asked.
  DesktopPrograms programs({"file"});
  auto seen = runAndCopy([&] { trigger("UsersGuide1"); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text.toStdString(), "Could not open the User's Guide.\nThere is no file at:\n" +
                                            guide.string() + "\n\nCopy puts the path on the clipboard.");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), guide.string());
  EXPECT_TRUE(programs.opened.empty());

  // Once there, it is opened by the desktop's program for it.
  fs::create_directories(guide.parent_path());
  // The content is no real guide; it is enough that the file exists.
  folder.write("Help/vordex_guide.chm", "guide");
  // The program is still the same one, so the file must be looked for at each command and not just
  // once at the start.
  seen = runAndCopy([&] { trigger("UsersGuide1"); });
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(programs.opened,
            (std::vector<QString>{QUrl::fromLocalFile(QString::fromStdString(guide.string())).toString()}));
}

TEST_F(OpenOrExplainTest, UsersGuideWithoutAProgramForItShowsItsPath) {
  fs::create_directories(folder.path() / "Help");
  folder.write("Help/vordex_guide.chm", "guide");
  start();
  const fs::path guide = folder.path() / "Help" / "vordex_guide.chm";
  // No handler for files is registered here: the guide is found, but opening it fails, and the
  // message must say that instead of claiming that the file is missing.
  const auto seen = runAndCopy([&] { trigger("UsersGuide1"); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text.toStdString(),
            "Could not open the User's Guide.\nNo program on this computer is "
            "set to open the file:\n" +
                guide.string() + "\n\nCopy puts the path on the clipboard.");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), guide.string());
}

TEST_F(OpenOrExplainTest, DownloadOpensTheAddressOrSaysWhyNot) {
  start();
  auto* list = main->frameProjects()->projectList();
  // The row is put in directly, so the test needs neither a logon nor a server.
  main->frameProjects()->AddProjectRows({[] {
    quillmar::service::project_t record;
    record.sz_SID = "AB12";
    record.sz_DatabaseName = "Shop";
    record.i_Status = 1;
    return record;
  }()});
  // A download needs a selected project, and adding the row is not relied on to select it.
  list->setCurrentItem(list->topLevelItem(0));
  // Triggering a disabled action does nothing, and the steps below would then fail for a reason
  // that is hard to see.
  ASSERT_TRUE(main->findChild<QAction*>("actDownloadProj")->isEnabled());

  // No download base: the setting is named, nothing is opened.
  {
    // Kept in a block of its own, so that the handler is gone before the case that expects no
    // program for the address.
    DesktopPrograms programs({"http"});
    const auto seen = runAndCopy([&] { trigger("actDownloadProj"); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text.toStdString(), notSet("the project download", "DownloadBase", settingsFile()));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), settingsFile());
    EXPECT_TRUE(programs.opened.empty());
  }
  settings("DownloadBase=http://downloads.invalid\n");
  // The base, a fixed folder, then the database name and the SID run together: "Shop" and "AB12"
  // give ShopAB12.zip.
  const std::string address = "http://downloads.invalid/kestrinProjects/ShopAB12.zip";
  auto seen = runAndCopy([&] { trigger("actDownloadProj"); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text.toStdString(), noProgram("the project download", address));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), address);

  DesktopPrograms programs({"http"});
  seen = runAndCopy([&] { trigger("actDownloadProj"); });
  EXPECT_TRUE(seen.empty());
  // The address opened is the same one that the message offered for copying.
  EXPECT_EQ(programs.opened, (std::vector<QString>{QString::fromStdString(address)}));
}

TEST_F(OpenOrExplainTest, OkLeavesTheClipboardAlone) {
  start();
  QApplication::clipboard()->setText("before");
  // Made directly and not through runAndCopy, whose watcher would press Copy.
  ModalWatcher watcher;  // presses OK
  // The guide is not in the folder, so this is sure to bring up a message that has a Copy button.
  trigger("UsersGuide1");
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

TEST_F(OpenOrExplainTest, MissingWelcomePageIsExplainedOnceTheWindowIsUp) {
  const fs::path page = folder.path() / "AppHelp" / "index.html";
  // Removing a file that is not there is no error, so this holds whether or not the folder came
  // with a page.
  fs::remove(page);
  QApplication::clipboard()->setText("before");
  // Has to exist before the start, because no command brings this message up; it comes by itself.
  ModalWatcher watcher(pressCopy);
  start();
  // The message may come only after start has returned, so the event loop is run in steps of 10
  // ms, for about a second at most, until it has been seen.
  for (int i = 0; i < 100 && watcher.seen().empty(); ++i) QTest::qWait(10);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text.toStdString(), "Could not open the welcome page.\nThere is no file at:\n" +
                                                      page.string() +
                                                      "\n\nCopy puts the path on the clipboard.");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), page.string());
  EXPECT_EQ(main->frameProjects()->pageControl()->currentIndex(),
            1);  // the Welcome tab, empty
}

TEST_F(OpenOrExplainTest, WelcomePageLinksOpenOrShowTheAddress) {
  folder.write("AppHelp/index.html",
               "<html><body><p><a href=\"http://maker.invalid/start\">the maker</a></p>"
               "<p><a href=\"second.html\">second page</a></p></body></html>");
  // Lies beside index.html, because the link to it is relative.
  folder.write("AppHelp/second.html", "<html><body><p>The second page</p></body></html>");
  start();
  auto* browser = main->findChild<QTextBrowser*>("wbWelcome");
  ASSERT_NE(browser, nullptr);
  // Clicks on a link's text, as a person does.
  const auto clickLink = [browser](const QString& text) {
    // Finds the text in the page as laid out; the assertion leaves only this lambda, and the
    // missing dialog then fails the caller too.
    const QTextCursor found = browser->document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside(browser->document());
    // One character into the match, so that the point clicked lies on the link's text and not on
    // its edge.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint point = browser->cursorRect(inside).center();
    // Sent to the viewport, since cursorRect answers in the viewport's coordinates.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  };

  auto seen = runAndCopy([&] { clickLink("the maker"); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text.toStdString(),
            noProgram("the link of the welcome page", "http://maker.invalid/start"));
  EXPECT_EQ(QApplication::clipboard()->text(), "http://maker.invalid/start");
  {
    // Ends with the block, so the local page below is opened without any handler in place.
    DesktopPrograms programs({"http"});
    seen = runAndCopy([&] { clickLink("the maker"); });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(programs.opened, (std::vector<QString>{"http://maker.invalid/start"}));
  }
  // A local page opens in the tab.
  seen = runAndCopy([&] { clickLink("second page"); });
  EXPECT_TRUE(seen.empty());
  // Comes last, because the browser has now left the page that holds the links.
  EXPECT_EQ(browser->toPlainText(), "The second page");
}

TEST_F(OpenOrExplainTest, AboutBoxLinksOpenOrShowTheAddress) {
  settings("MakerWebUrl=http://maker.invalid/\nMakerMailUrl=help@maker.invalid\n");
  start();
  // Built directly from the program folder, where the settings written above lie, and never shown:
  // emitting the signal needs no visible window.
  ui::TOrvix about(folder.path());
  for (const auto& [label, what, address] :
       {std::tuple<const char*, std::string, std::string>{"lblWebSite", "the web site",
                                                          "http://maker.invalid/"},
        {"lblEmail", "the support mail address", "mailto:help@maker.invalid"}}) {
    auto* link = about.findChild<QLabel*>(label);
    ASSERT_NE(link, nullptr);
    // Stands in for a click on the link. The address arrives with the signal, so the mail one
    // already carries its "mailto:".
    auto seen = runAndCopy([&] { emit link->linkActivated(QString::fromStdString(address)); });
    ASSERT_EQ(seen.size(), 1u) << label;
    EXPECT_EQ(seen[0].text.toStdString(), noProgram(what, address));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), address);

    // Made anew in each pass, after the run that must find no program.
    DesktopPrograms programs({"http", "mailto"});
    seen = runAndCopy([&] { emit link->linkActivated(QString::fromStdString(address)); });
    EXPECT_TRUE(seen.empty()) << label;
    EXPECT_EQ(programs.opened, (std::vector<QString>{QString::fromStdString(address)}));
  }
}

}  // namespace

#include "open_or_explain_test.moc"
