#pragma once

#include <QDialog>

namespace quillmar::ui {

// The logon to the online service.
// One long-lived instance, created at start-up and shown modally; its
// controls and handlers come with its own component.
class TfrmVantrelLogin : public QDialog {
 public:
  explicit TfrmVantrelLogin(QWidget* parent = nullptr) : QDialog(parent) { setObjectName(QStringLiteral("frmVantrelLogin")); }
};

}  // namespace quillmar::ui
