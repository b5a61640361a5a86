#include "style_icons.h"

#include <QLineEdit>

#include <QPixmap>

namespace quillmar::ui {

QPixmap standardPixmap(const QStyle& style, QStyle::StandardPixmap which, int size) {
  QPixmap pixmap = style.standardIcon(which).pixmap(size, size);
  if (pixmap.width() < size || pixmap.height() < size) {
    pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return pixmap;
}

QIcon standardIcon(const QStyle& style, QStyle::StandardPixmap which, int size) {
  QIcon icon(standardPixmap(style, which, size));
  icon.addPixmap(style.standardIcon(which).pixmap(16, 16));
  return icon;
}

void maskWithAsterisks(QLineEdit& box) {
  box.setEchoMode(QLineEdit::Password);
  box.setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

}  // namespace quillmar::ui
