#pragma once

#include <QDialog>

namespace quillmar::ui {

// The editor of user-defined data structures.
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmUserDefData : public QDialog {
 public:
  explicit TfrmUserDefData(QWidget* parent = nullptr) : QDialog(parent) { setObjectName(QStringLiteral("frmUserDefData")); }
};

}  // namespace quillmar::ui
