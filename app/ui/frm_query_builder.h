#pragma once

#include <QDialog>

namespace quillmar::ui {

// The visual SQL builder of the snippet tool.
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmQueryBuilder : public QDialog {
 public:
  explicit TfrmQueryBuilder(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName(QStringLiteral("frmQueryBuilder"));
  }
};

}  // namespace quillmar::ui
