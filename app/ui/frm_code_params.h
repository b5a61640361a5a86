#pragma once

#include <QDialog>

namespace quillmar::ui {

// The code-options dialog of the Silverlight page generator.
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmCodeParams : public QDialog {
 public:
  explicit TfrmCodeParams(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCodeParams"));
  }
};

}  // namespace quillmar::ui
