// Small helpers the dialogs share when they build their controls.
#pragma once

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QString>
#include <QStyle>
#include <algorithm>
#include <initializer_list>

#include "style_icons.h"

namespace quillmar::ui {

// The widget with its object name set (the control's name, so that tests and
// style sheets find it).
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The grid's label column keeps the width of its widest label, shown or not,
// so that the fields stay in place when a label is hidden.
inline void keepLabelColumnWidth(QGridLayout& grid, int column, std::initializer_list<const QLabel*> labels) {
  int width = 0;
  for (const QLabel* label : labels) width = std::max(width, label->sizeHint().width());
  grid.setColumnMinimumWidth(column, width);
}

// The heading of a login dialog, "lblHeading": bold and larger than the
// dialog's text.
inline QLabel* headingLabel(const QString& text) {
  auto* heading = named(new QLabel(text), "lblHeading");
  QFont font = heading->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 4);
  heading->setFont(font);
  return heading;
}

// The server picture beside a login dialog's heading, "imgServer".
inline QLabel* serverPicture(const QStyle& style) {
  auto* picture = named(new QLabel, "imgServer");
  picture->setPixmap(standardPixmap(style, QStyle::SP_DriveNetIcon, 48));
  return picture;
}

// The row of a dialog's OK and Cancel buttons, at its right end.
inline QHBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace quillmar::ui
