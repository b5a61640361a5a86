#include "first_paint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace quillmar::ui {
namespace {

// Waits for the first paint event of its window, then hands the work to the
// event loop so that it runs after the paint has finished, and goes.
class FirstPaintWatcher : public QObject {
 public:
  FirstPaintWatcher(QWidget& window, std::function<void()> then)
      : QObject(&window), m_then(std::move(then)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen) {
      m_seen = true;
      watched->removeEventFilter(this);
      QTimer::singleShot(0, parent(), [then = std::move(m_then)] { then(); });
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> m_then;
  bool m_seen = false;
};

}  // namespace

void whenFirstPainted(QWidget& window, std::function<void()> then) {
  window.installEventFilter(new FirstPaintWatcher(window, std::move(then)));
}

bool exitAfterFirstPaintRequested() {
  const char* value = std::getenv(std::string(kExitAfterFirstPaintVariable).c_str());
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace quillmar::ui
