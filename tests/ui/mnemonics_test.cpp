// Mnemonics that several controls of one window share: Alt and the letter
// moves the focus from one of them to the next and presses nothing, as on
// the platform the program was first written for. Every window of the
// program is scanned, in each page of its page controls, with controls that
// the program shows later (a confirmation field, a group behind a check box)
// shown; each shared letter is then pressed as the user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "qt_test_support.h"
#include "silver/layout_dm.h"
#include "test_program.h"
#include "ui/frm_relations.h"
#include "ui/frm_table_params.h"
#include "ui/startup.h"

namespace {

namespace ui = quillmar::ui;
using quillmar::testing::ModalWatcher;
using quillmar::testing::ProgramFolder;

// The letter after the first single "&" of a caption, upper case; none
// when the caption has no mnemonic.
QChar mnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return {};
}

// One control that answers a mnemonic, and the widget that takes the focus
// when it does (a label's buddy).
struct Owner {
  QWidget* widget;
  QWidget* focusTarget;
  QString caption;
};

// The mnemonics of the window's controls that are visible in it now, by
// letter.
std::map<QChar, std::vector<Owner>> visibleMnemonics(QWidget& window) {
  std::map<QChar, std::vector<Owner>> owners;
  const auto add = [&owners](const QString& caption, QWidget* widget, QWidget* target) {
    const QChar letter = mnemonicOf(caption);
    if (!letter.isNull()) owners[letter].push_back({widget, target, caption});
  };
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->window() != &window || !widget->isVisibleTo(&window)) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button->text(), button, button);
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->buddy() != nullptr) {
      add(label->text(), label, label->buddy());
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(group->title(), group, group);
    if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
      for (QAction* action : bar->actions()) add(action->text(), bar, bar);
    }
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i), tabs, tabs);
    }
  }
  return owners;
}

// Shows what the program hides until the user asks for it, below the
// window (pages of page controls excepted: one page shows at a time).
void revealHiddenControls(QWidget& window) {
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->window() != &window || !widget->isHidden()) continue;
    if (qobject_cast<QStackedWidget*>(widget->parentWidget()) != nullptr) continue;
    if (qobject_cast<QMenu*>(widget) != nullptr) continue;
    widget->show();
  }
}

// Every way the window can show its pages: as it stands, and each page of
// each page control.
std::vector<std::function<void()>> pageStates(QWidget& window) {
  std::vector<std::function<void()>> states = {[] {}};
  for (QStackedWidget* pages : window.findChildren<QStackedWidget*>()) {
    if (pages->window() != &window) continue;
    for (int i = 0; i < pages->count(); ++i) states.push_back([pages, i] { pages->setCurrentIndex(i); });
  }
  return states;
}

// What pressing a mnemonic must not do: click or toggle a button, open a
// menu, switch a tab, check a group, close a dialog.
class PressWatch {
 public:
  explicit PressWatch(QWidget& window) {
    const auto count = [this] { ++m_presses; };
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      m_connections.push_back(QObject::connect(button, &QAbstractButton::clicked, count));
      m_connections.push_back(QObject::connect(button, &QAbstractButton::toggled, count));
    }
    for (QMenu* menu : window.findChildren<QMenu*>()) {
      m_connections.push_back(QObject::connect(menu, &QMenu::aboutToShow, [this, menu] {
        ++m_presses;
        QTimer::singleShot(0, menu, &QMenu::close);
      }));
    }
    for (QTabBar* tabs : window.findChildren<QTabBar*>()) {
      m_connections.push_back(QObject::connect(tabs, &QTabBar::currentChanged, count));
    }
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
      m_connections.push_back(QObject::connect(group, &QGroupBox::toggled, count));
    }
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
      m_connections.push_back(QObject::connect(dialog, &QDialog::finished, count));
    }
  }
  ~PressWatch() {
    for (const auto& connection : m_connections) QObject::disconnect(connection);
  }
  int presses() const { return m_presses; }

 private:
  int m_presses = 0;
  std::vector<QMetaObject::Connection> m_connections;
};

class MnemonicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write("Quillmar.settings", "[Settings]\nCipherKey=00112233445566778899AABBCCDDEEFF\n");
    m_startup = quillmar::testing::TestStartup::started(folder.paths());
    // Dialogs the tools make when they are asked for.
    m_made.push_back(std::make_unique<ui::TfrmTableParams>(folder.path()));
    m_made.push_back(std::make_unique<ui::TfrmRelations>(folder.path(), m_layout));
  }
  void TearDown() override {
    m_made.clear();
    m_startup.reset();
  }

  ProgramFolder folder;
  quillmar::silver::TLayoutDM m_layout;

 private:
  std::unique_ptr<quillmar::testing::TestStartup> m_startup;
  std::vector<std::unique_ptr<QWidget>> m_made;
};

TEST_F(MnemonicsTest, ASharedMnemonicMovesTheFocusAmongItsControlsAndPressesNothing) {
  std::set<std::string> shared;  // window: letter
  ModalWatcher watcher;          // answers what a window's opening may ask
  // Windows made for a page state (a combo box's list, say) may be gone by
  // the time their turn comes.
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) windows.emplace_back(window);
  for (const QPointer<QWidget>& guarded : windows) {
    QWidget* const window = guarded.data();
    if (window == nullptr || window->objectName().isEmpty() || qobject_cast<QMenu*>(window) != nullptr)
      continue;
    for (const auto& state : pageStates(*window)) {
      state();
      revealHiddenControls(*window);
      for (const auto& [letter, owners] : visibleMnemonics(*window)) {
        if (owners.size() < 2) continue;
        const std::string where = window->objectName().toStdString() + ": " + QString(letter).toStdString();
        if (!shared.insert(where).second) continue;
        SCOPED_TRACE(where);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The window gives the focus to its first control once it is
        // active; the letters are pressed after that, as a user would.
        ASSERT_TRUE(QTest::qWaitFor([window] {
          return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == window;
        }));
        state();
        revealHiddenControls(*window);
        std::set<QWidget*> targets;
        for (const Owner& owner : owners) targets.insert(owner.focusTarget);
        const PressWatch watch(*window);
        std::set<QWidget*> focused;
        for (std::size_t press = 0; press < owners.size(); ++press) {
          QTest::keyClick(window, static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
          QApplication::processEvents();
          focused.insert(QApplication::focusWidget());
        }
        EXPECT_EQ(watch.presses(), 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(focused, targets);
        window->hide();
      }
    }
  }
  // The scan reaches the letters known to be shared (the logon's "&Confirm
  // Password:" and "&Cancel", the snippet tool's "&Delphi", "&Desktop or
  // Client/Server" and "&Delete Records"), so it cannot pass by finding none.
  for (const char* known : {"frmTolleryMain: D", "frmVantrelLogin: C"})
    EXPECT_EQ(shared.count(known), 1u) << known;
}

}  // namespace
