#pragma once

#include <QDialog>

namespace quillmar::ui {

// The new-service wizard (database, objects and naming, service parameters, submission).
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmAppWiz : public QDialog {
 public:
  explicit TfrmAppWiz(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAppWiz"));
  }
};

}  // namespace quillmar::ui
