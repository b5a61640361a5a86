#pragma once

#include <QDialog>

namespace quillmar::ui {

// The Silverlight page generator window.
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmBrenvale : public QDialog {
 public:
  explicit TfrmBrenvale(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBrenvale"));
  }
};

}  // namespace quillmar::ui
