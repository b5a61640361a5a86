#pragma once

#include <QDialog>

namespace quillmar::ui {

// The snippet tool window.
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmTolleryMain : public QDialog {
 public:
  explicit TfrmTolleryMain(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTolleryMain"));
  }
};

}  // namespace quillmar::ui
