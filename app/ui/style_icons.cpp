#include "style_icons.h"

#include <QLineEdit>

#include <QPixmap>

namespace quillmar::ui {

namespace {

// The style's image at the size, scaled up when the style has only smaller
// ones.
QPixmap pixmapAtLeast(const QIcon& styleIcon, int size) {
  QPixmap pixmap = styleIcon.pixmap(size, size);
  if (pixmap.width() < size || pixmap.height() < size) {
    pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return pixmap;
}

}  // namespace

QPixmap standardPixmap(const QStyle& style, QStyle::StandardPixmap which, int size) {
  return pixmapAtLeast(style.standardIcon(which), size);
}

QIcon standardIcon(const QStyle& style, QStyle::StandardPixmap which, int size) {
  // The style decodes every image of a standard icon when it makes one: ask
  // for it once.
  const QIcon styleIcon = style.standardIcon(which);
  QIcon icon(pixmapAtLeast(styleIcon, size));
  icon.addPixmap(styleIcon.pixmap(16, 16));
  return icon;
}

void maskWithAsterisks(QLineEdit& box) {
  box.setEchoMode(QLineEdit::Password);
  box.setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

}  // namespace quillmar::ui
