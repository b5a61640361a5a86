/*
 * Shows message boxes through TGUI over a real main window and checks their text, icon, title,
 * position and result. ShowMessageDialog returns only once the box is answered, so each test sets
 * up a ModalWatcher before the call. The watcher answers the box, through the test's own callback
 * or by itself, and keeps what it saw for the checks made afterwards.
 */
#include "ui/gui.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "qt_test_support.h"

namespace {

using quillmar::testing::ModalWatcher;
namespace ui = quillmar::ui;

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_main.setGeometry(200, 150, 917, 700);
    m_main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
  }
  QMainWindow m_main;
};

TEST_F(GuiTest, KindsButtonsAndAnswers) {
  struct Case {
    ui::TMsgDlgType kind;
    ui::TMsgDlgButtons buttons;
    QMessageBox::StandardButton pressed;
    QMessageBox::Icon icon;
    QString title;
    int result;
  };
  const std::vector<Case> cases = {
      {ui::mtError, ui::mbOK, QMessageBox::Ok, QMessageBox::Critical, "Error", ui::mrOk},
      {ui::mtInformation, ui::mbOK, QMessageBox::Ok, QMessageBox::Information, "Information", ui::mrOk},
      {ui::mtConfirmation, ui::mbYesNo, QMessageBox::Yes, QMessageBox::Question, "Confirm", ui::mrYes},
      {ui::mtConfirmation, ui::mbYesNo, QMessageBox::No, QMessageBox::Question, "Confirm", ui::mrNo},
  };
  ui::TGUI gui(&m_main);
  for (const Case& c : cases) {
    // ASSERT_NE leaves only this callback, not the test, and needs it to return void.
    ModalWatcher watcher([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      ASSERT_NE(box->button(c.pressed), nullptr);
      box->button(c.pressed)->click();
    });
    EXPECT_EQ(gui.ShowMessageDialog("Line one\rLine two", c.kind, c.buttons, 0), c.result);
    // Asserted rather than expected, because seen()[0] below needs an entry.
    ASSERT_EQ(watcher.seen().size(), 1u);
    // The carriage return passed in must arrive in the box as a line feed.
    EXPECT_EQ(watcher.seen()[0].text, "Line one\nLine two");
    EXPECT_EQ(watcher.seen()[0].icon, c.icon);
    EXPECT_EQ(watcher.seen()[0].title, c.title);
  }
}

TEST_F(GuiTest, CentredOverTheMainWindow) {
  ui::TGUI gui(&m_main);
  ModalWatcher watcher;
  gui.ShowMessageDialog("Centred", ui::mtInformation, ui::mbOK);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const QPoint dialogCentre = watcher.seen()[0].frame.center();
  const QPoint mainCentre = m_main.frameGeometry().center();
  // QRect::center() works in whole pixels, so frames of odd and even sizes can differ by one.
  EXPECT_LE(std::abs(dialogCentre.x() - mainCentre.x()), 1);
  EXPECT_LE(std::abs(dialogCentre.y() - mainCentre.y()), 1);
}

TEST_F(GuiTest, CommunicationFailureMessage) {
  ui::TGUI gui(&m_main);
  ModalWatcher watcher;
  EXPECT_EQ(gui.ShowMessageDialog(ui::kCommunicationFailureMessage, ui::mtError, ui::mbOK), ui::mrOk);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen()[0].text,
            "Unable to communicate with the Quillmar server.\n"
            "The Quillmar server could be busy or you may not have Internet connection.\n"
            "Please make sure you have Internet connection and try again later");
}

}  // namespace
