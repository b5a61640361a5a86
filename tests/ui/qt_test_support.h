// Shared pieces of the widget tests: the QApplication on the offscreen
// platform, a watcher that answers modal dialogs (message boxes and the
// program's dialogs) without a person, and program folders of their own.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../ini/temp_folder.h"
#include "ui/program_paths.h"

namespace quillmar::testing {

// One modal dialog as the watcher saw it before answering it.
struct SeenDialog {
  QString objectName;
  QString title;
  QString text;  // message boxes only
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QRect frame;  // frame geometry when it was shown
};

// Answers every modal dialog that opens while the watcher lives: message
// boxes with their escape or first button, other dialogs with reject(),
// unless an answer function is given. What it saw is kept in order.
class ModalWatcher {
 public:
  using Answer = std::function<void(QWidget* dialog)>;

  explicit ModalWatcher(Answer answer = {}) : m_answer(std::move(answer)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(10);
  }

  const std::vector<SeenDialog>& seen() const { return m_seen; }

  // The object names of the dialogs seen, in order, each once for as long as
  // it stayed open (the watcher sees an open dialog at every look).
  std::vector<QString> namesInTurn() const {
    std::vector<QString> names;
    for (const auto& dialog : m_seen) {
      if (names.empty() || names.back() != dialog.objectName) names.push_back(dialog.objectName);
    }
    return names;
  }

  static void defaultAnswer(QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      QAbstractButton* button = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
      if (button != nullptr) {
        button->click();
        return;
      }
    }
    if (auto* plain = qobject_cast<QDialog*>(dialog)) plain->reject();
  }

  // Clicks the given button of a message box that has one; false for any
  // other dialog.
  static bool press(QWidget* dialog, QMessageBox::StandardButton which) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr || box->button(which) == nullptr) return false;
    box->button(which)->click();
    return true;
  }

  // Answers a message box that offers the given button with it, everything
  // else as defaultAnswer does.
  static Answer pressing(QMessageBox::StandardButton which) {
    return [which](QWidget* dialog) {
      if (!press(dialog, which)) defaultAnswer(dialog);
    };
  }

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    SeenDialog seen;
    seen.objectName = modal->objectName();
    seen.title = modal->windowTitle();
    seen.frame = modal->frameGeometry();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.text = box->text();
      seen.icon = box->icon();
    }
    m_seen.push_back(seen);
    if (m_answer) {
      m_answer(modal);
    } else {
      defaultAnswer(modal);
    }
  }

  Answer m_answer;
  QTimer m_timer;
  std::vector<SeenDialog> m_seen;
};

// The help pages the build places beside the program.
inline constexpr const char* kHelpPages[] = {"vntl_Submit.rtf", "vntl_ProjectOptions.rtf"};
// The welcome page the build places beside the program.
inline constexpr const char* kWelcomePage = "AppHelp/index.html";

// A program folder of its own for one test: the ini file, the settings file
// and the data folders live in it. It starts with the program's help pages,
// and its welcome page, copied from the build's program folder (where the
// test programs run); a test of a missing page removes it.
class ProgramFolder : public TempFolder {
 public:
  ProgramFolder() {
    const auto buildFolder = ui::ProgramPaths::ofRunningProgram().folder;
    for (const char* page : kHelpPages) std::filesystem::copy_file(buildFolder / page, path() / page);
    std::filesystem::create_directories(path() / "AppHelp");
    std::filesystem::copy_file(buildFolder / kWelcomePage, path() / kWelcomePage);
  }
  ui::ProgramPaths paths() const { return ui::ProgramPaths::inFolder(path()); }
};

}  // namespace quillmar::testing
