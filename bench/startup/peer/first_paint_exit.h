// What both start-up peers do after their window's first paint, as vordex
// does under QUILLMAR_EXIT_AFTER_FIRST_PAINT=1: print "first paint: <title>"
// from the event loop right after the paint, and end.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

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
