// vordex: the desktop program. It takes no arguments; it finds its data
// files and settings beside its own executable.
#include <QApplication>

#include "startup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return quillmar::ui::runProgram();
}
