// Writing the screenshot program's pictures (screenshots.cpp and the parts
// it calls): each one a PNG file whose path is printed, or a line on stderr
// saying which file could not be written.
#pragma once

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace quillmar::screenshots {

// Writes the picture to folder/name; false when it could not be written.
inline bool writePng(const QPixmap& picture, const QDir& folder, const QString& name) {
  const QString file = folder.filePath(name);
  if (!picture.save(file, "PNG")) {
    std::fprintf(stderr, "vordex_screenshots: cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

// Lets shown windows lay themselves out and draw.
inline void letDraw() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Shows the widget, lets it draw and writes it as it stands to folder/name.
inline bool saveShown(QWidget& widget, const QDir& folder, const QString& name) {
  widget.show();
  letDraw();
  return writePng(widget.grab(), folder, name);
}

}  // namespace quillmar::screenshots
