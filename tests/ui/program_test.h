// A widget test of the whole program, started in a program folder of its
// own by the program's own start-up.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "qt_test_support.h"
#include "test_program.h"
#include "ui/frm_vantrel_main.h"

namespace quillmar::testing {

class ProgramTest : public ::testing::Test {
 protected:
  // Starts the program in the folder; main is its main window.
  void startProgram() {
    m_startup = TestStartup::started(folder.paths());
    main = program().mainWindow();
    ASSERT_NE(main, nullptr);
  }
  // Shows the main window and waits until it is on the screen.
  void showMain() {
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  }
  void TearDown() override { m_startup.reset(); }

  ProgramFolder folder;
  ui::TfrmVantrelMain* main = nullptr;
  std::unique_ptr<TestStartup> m_startup;
};

}  // namespace quillmar::testing
