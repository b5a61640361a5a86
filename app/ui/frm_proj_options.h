#pragma once

#include <QDialog>

namespace quillmar::ui {

// The project options of a submission (code type).
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmProjOptions : public QDialog {
 public:
  explicit TfrmProjOptions(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProjOptions"));
  }
};

}  // namespace quillmar::ui
