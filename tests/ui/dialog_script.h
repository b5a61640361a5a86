// Works the program's modal windows by a script, without a person: each
// step either waits for a window to become the active modal window (and
// inspects and answers it) or does something while a given window is the
// active modal one (which may open further modal windows). The script runs
// from a timer while the test body is inside a modal loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "qt_test_support.h"

namespace quillmar::testing {

// A window the script expects to become the active modal window.
struct ExpectedWindow {
  std::string label;  // for failure messages and picture names
  std::function<bool(const QWidget*)> is;
  // The window that opens it, which must own it.
  std::function<QWidget*()> opener;
  // Placed centred over the opener by the program itself (not only by the
  // toolkit's default, which keeps a dialog on its screen).
  bool centred = true;
  // Works and closes the window; may open further windows. None leaves it
  // open for the steps that follow.
  std::function<void(QWidget*)> answer;
};

// Something done while the given window is the active modal window.
struct ActionWhile {
  std::string label;
  std::function<QWidget*()> acting;
  std::function<void()> action;
};

using ScriptStep = std::variant<ExpectedWindow, ActionWhile>;

// The window by its object name.
inline std::function<bool(const QWidget*)> named(const char* objectName) {
  return [name = QString::fromLatin1(objectName)](const QWidget* window) {
    return window->objectName() == name;
  };
}

// A message box of the message module with the given text.
inline std::function<bool(const QWidget*)> message(const QString& text) {
  return [text](const QWidget* window) {
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return box != nullptr && box->objectName() == QLatin1String("MessageDialog") && box->text() == text;
  };
}

// A message box of the message module whose text begins with the given text
// (a failure message followed by the line that says what failed).
inline std::function<bool(const QWidget*)> messageStartingWith(const QString& text) {
  return [text](const QWidget* window) {
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return box != nullptr && box->objectName() == QLatin1String("MessageDialog") &&
           box->text().startsWith(text);
  };
}

// The window and the windows it is a child of: "name (class) < ...".
inline std::string ownerChain(const QWidget* window) {
  std::string chain;
  for (const QWidget* w = window; w != nullptr; w = w->parentWidget()) {
    if (!w->isWindow() && w != window) continue;
    if (!chain.empty()) chain += " < ";
    chain += w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
  }
  return chain.empty() ? "none" : chain;
}

// A window its script expected is a dialog window of its own whose owner is
// the window that opened it.
inline void expectOwned(const ExpectedWindow& expected, const QWidget* window) {
  const QWidget* opener = expected.opener ? expected.opener() : nullptr;
  ASSERT_NE(opener, nullptr) << expected.label;
  EXPECT_TRUE(window->isWindow()) << expected.label << " is no window of its own";
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::Dialog)) << expected.label;
  const QWidget* parent = window->parentWidget();
  EXPECT_EQ(parent != nullptr ? parent->window() : nullptr, opener)
      << expected.label << " opened by " << ownerChain(opener) << " is owned by " << ownerChain(window);
}

// Whether the window's frame is centred over its opener's within tolerance
// pixels; always true for a window the program does not place itself.
inline bool centredOverOpener(const ExpectedWindow& expected, const QWidget* window, int tolerance) {
  if (!expected.centred) return true;
  const QPoint offset = window->frameGeometry().center() - expected.opener()->frameGeometry().center();
  return std::abs(offset.x()) <= tolerance && std::abs(offset.y()) <= tolerance;
}

// The checks of the offscreen platform, where windows have no frame.
inline void expectOwnedAndCentred(const ExpectedWindow& expected, const QWidget* window) {
  expectOwned(expected, window);
  EXPECT_TRUE(centredOverOpener(expected, window, 1)) << expected.label << " not centred over its opener";
}

class DialogScript {
 public:
  using Inspect = std::function<void(const ExpectedWindow&, QWidget* window)>;

  // Polls the patience limit times (10 ms apart) for the awaited window
  // before it reports the window in the way as unexpected and closes it.
  DialogScript(std::vector<ScriptStep> steps, Inspect inspect, int patience = 500)
      : m_steps(steps.begin(), steps.end()), m_inspect(std::move(inspect)), m_patience(patience) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(10);
  }

  // The labels of the steps not reached.
  std::vector<std::string> remaining() const {
    std::vector<std::string> labels;
    for (const ScriptStep& step : m_steps) labels.push_back(labelOf(step));
    return labels;
  }
  // The labels of the windows seen, in order.
  const std::vector<std::string>& seen() const { return m_seen; }

 private:
  static std::string labelOf(const ScriptStep& step) {
    return std::visit([](const auto& s) { return s.label; }, step);
  }

  // Runs work on the next turn of the event loop, outside the timer's own
  // call, so that work which opens a modal window does not hold the script.
  template <typename Work>
  void later(Work work) {
    m_busy = true;
    QTimer::singleShot(0, [this, work = std::move(work)]() mutable { work(); });
  }

  void poll() {
    if (m_busy) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (modal != m_waitingOn) {
      m_waitingOn = modal;
      m_waited = 0;
    }
    if (!m_steps.empty()) {
      ScriptStep& step = m_steps.front();
      if (auto* action = std::get_if<ActionWhile>(&step); action != nullptr && modal == action->acting()) {
        later([this, work = std::move(action->action)] {
          m_busy = false;
          work();
        });
        m_steps.pop_front();
        return;
      }
      if (auto* expected = std::get_if<ExpectedWindow>(&step); expected != nullptr && expected->is(modal)) {
        m_seen.push_back(expected->label);
        later([this, window = QPointer<QWidget>(modal), e = std::move(*expected)] {
          if (window != nullptr && m_inspect) m_inspect(e, window);
          m_busy = false;
          if (window != nullptr && e.answer) e.answer(window);
        });
        m_steps.pop_front();
        return;
      }
    }
    if (++m_waited < m_patience) return;
    ADD_FAILURE() << "unexpected window " << ownerChain(modal) << " while waiting for "
                  << (m_steps.empty() ? std::string("nothing") : labelOf(m_steps.front()));
    m_waited = 0;
    later([this, window = QPointer<QWidget>(modal)] {
      m_busy = false;
      if (window != nullptr) ModalWatcher::defaultAnswer(window);
    });
  }

  std::deque<ScriptStep> m_steps;
  Inspect m_inspect;
  int m_patience;
  QTimer m_timer;
  bool m_busy = false;
  QPointer<QWidget> m_waitingOn;
  int m_waited = 0;
  std::vector<std::string> m_seen;
};

}  // namespace quillmar::testing
