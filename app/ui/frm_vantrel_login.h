// The logon to the online service: logs an existing user on, or registers a
// new one, with the service's Login operation, and keeps the session in the
// shared data module. The logon id and the encrypted password are stored in
// section "DnmrLogin" of the program ini file.
#pragma once

#include <QDialog>
#include <filesystem>

#include "app_context.h"
#include "program_paths.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillmar::ui {

class TfrmVantrelLogin : public QDialog {
 public:
  explicit TfrmVantrelLogin(const ProgramPaths& paths, QWidget* parent = nullptr,
                            AppContext& context = AppContext::detached());

  // Refills the logon id and the password from section "DnmrLogin" (the
  // fields keep their texts where the file has none; a password that does
  // not decrypt is shown as stored).
  void LoadLogin();
  // Stores the logon id and the encrypted password. Throws
  // ini::IniFileError, cipher::CipherError or std::invalid_argument (a logon
  // id with a line break).
  void SaveLogin();

  // Handlers.
  void FormShow();
  void FormDblClick();
  void cbNewClick();
  void edtUserIDChange();
  // The logon, under the hourglass cursor. A failure to reach or understand
  // the service shows the communication-failure message and the dialog stays
  // open; other failures get the default report. A refusal (a reply that
  // gives no session id: the previous session is forgotten) says so and the
  // dialog stays open, nothing stored. Success closes it with OK.
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void setConfirmationShown(bool shown);

  std::filesystem::path m_iniFile;
  AppContext& m_context;
  QLineEdit* m_edtUserID;
  QLineEdit* m_edtPassword;
  QLabel* m_lblPassword2;
  QLineEdit* m_edtPassword2;
  QCheckBox* m_cbNew;
  QPushButton* m_btnOK;
  QPushButton* m_btnCancel;
};

}  // namespace quillmar::ui
