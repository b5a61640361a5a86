#pragma once

#include <QIcon>
#include <QStyle>

class QLineEdit;

namespace quillmar::ui {

// A standard icon of the style drawn at the given size; the style's smaller
// images are scaled up so that every button of a row looks alike.
QPixmap standardPixmap(const QStyle& style, QStyle::StandardPixmap which, int size);
QIcon standardIcon(const QStyle& style, QStyle::StandardPixmap which, int size);

// Makes the box a password box that shows each character as "*", whatever
// character the style would choose.
void maskWithAsterisks(QLineEdit& box);

}  // namespace quillmar::ui
