#pragma once

#include <QDialog>

namespace quillmar::ui {

// The dialog that renames objects whose names hold blanks.
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmReplace : public QDialog {
 public:
  explicit TfrmReplace(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName(QStringLiteral("frmReplace"));
  }
};

}  // namespace quillmar::ui
