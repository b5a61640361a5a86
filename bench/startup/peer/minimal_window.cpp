// A minimal Qt Widgets program: one window of the main window's designed
// size, shown. Like vordex under QUILLMAR_EXIT_AFTER_FIRST_PAINT=1 it prints
// "first paint: <title>" right after the window's first paint and ends.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class FirstPaintExit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen) {
      m_seen = true;
      auto* window = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, window, [window] {
        std::printf("first paint: %s\n", window->windowTitle().toUtf8().constData());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(917, 700);
  window.installEventFilter(new FirstPaintExit(&window));
  window.show();
  return QApplication::exec();
}
