// A minimal Qt Widgets program: one window of the main window's designed
// size, shown. Like vordex under QUILLMAR_EXIT_AFTER_FIRST_PAINT=1 it prints
// "first paint: <title>" right after the window's first paint and ends.
#include <QApplication>
#include <QWidget>

#include "first_paint_exit.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(917, 700);
  window.installEventFilter(new FirstPaintExit(&window));
  window.show();
  return QApplication::exec();
}
