// What a person sees: under a real X server (Xvfb) with a window manager
// (openbox), every window that the wizard, the main window and the tools open
// is the top-most window once it is up, also over the wizard, which stays on
// top of other windows. The test starts both servers itself, runs the
// program's windows on Qt's xcb platform, works them with the scripts of
// owned_dialogs.h, reads the stacking order from the window manager
// (_NET_CLIENT_LIST_STACKING of the root window, through xprop) and keeps a
// picture of the screen per window (ImageMagick's import) in the build's
// test folder.
//
// Without Xvfb, openbox, xprop or import the tests are skipped with a note;
// under QUILLMAR_REQUIRE_DB=1 (CI) they fail instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "owned_dialogs.h"
#include "test_program.h"
#include "x_display.h"

namespace {

namespace ui = quillmar::ui;
using namespace quillmar::testing;

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new XDisplayEnvironment(QUILLMAR_STACKING_OUTPUT_DIR, "window_stacking_test"));

class WindowStackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_X_DISPLAY();
    program = std::make_unique<OwnedDialogsProgram>(QUILLMAR_SOURCE_DATA_DIR);
  }
  void TearDown() override { program.reset(); }

  // Every expected window: owned by its opener and, once the window manager
  // has settled it, the top-most window, centred over its opener; a picture
  // of the screen is kept.
  void run(const char* name, std::vector<ScriptStep> steps, const std::function<void()>& body) {
    int number = 0;
    const DialogScript script(std::move(steps), [&](const ExpectedWindow& expected, QWidget* window) {
      quillmar::testing::expectOnTopOfItsOpener(expected, window,
                                                std::string(name) + "-" + std::to_string(++number) + "-" +
                                                    quillmar::testing::x_display::fileName(expected.label) +
                                                    ".png");
    });
    body();
    EXPECT_EQ(script.remaining(), std::vector<std::string>{});
  }

  std::unique_ptr<OwnedDialogsProgram> program;
};

TEST_F(WindowStackingTest, WizardAndEveryWindowItOpensShowOnTop) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, odbc);
  run("wizard", quillmar::testing::wizardScript(odbc.dbString),
      [] { quillmar::testing::program().mainWindow()->actNewAppExecute(); });
}

TEST_F(WindowStackingTest, MainWindowDialogsShowOnTop) {
  program->selectSampleProject();
  run("main", quillmar::testing::mainWindowScript(), [] {
    quillmar::testing::program().mainWindow()->About1Click();
    quillmar::testing::program().mainWindow()->actLogonExecute();
    quillmar::testing::program().mainWindow()->actDelProjectExecute();
  });
}

TEST_F(WindowStackingTest, SnippetToolDialogsShowOnTop) {
  run("snippet", quillmar::testing::snippetToolScript(program->folder.path()),
      [] { quillmar::testing::program().mainWindow()->acTolleryExecute(); });
}

TEST_F(WindowStackingTest, SilverlightToolDialogsShowOnTop) {
  run("silverlight", quillmar::testing::silverlightToolScript(program->folder.path()),
      [] { quillmar::testing::program().mainWindow()->acSilverExecute(); });
}

}  // namespace
