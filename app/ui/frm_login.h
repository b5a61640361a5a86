// The database login dialog: server type, server address (or ODBC data
// source), login name, password and Oracle SID. It remembers the last login
// in section "LOGIN" of the program ini file, the password encrypted, and on
// OK hands the login to the shared data module's connection set-up.
#pragma once

#include <QDialog>
#include <string>

#include "app_context.h"
#include "login_settings.h"
#include "program_paths.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quillmar::ui {

class TfrmLogin : public QDialog {
 public:
  TfrmLogin(const ProgramPaths& paths, QWidget* parent = nullptr,
            AppContext& context = AppContext::detached());

  // Reads section "LOGIN" into the controls (password decrypted; kept as
  // stored when it does not decrypt).
  void LoadUserData();
  // Fills the ODBC list with the data sources that stand for a database
  // file, the last one selected.
  void LoadOdbcSources();
  // Shows the controls of the chosen server type.
  void cbServerTypeChange();
  void btnComputerNameClick();
  // Takes the login into the dialog's fields and hands it to
  // TWebAppDataModule::ConnectMetadata; the dialog closes with OK whatever
  // that call does (a failure is reported with its own text).
  void btnOKClick();
  // Writes the login into section "LOGIN" (called by the wizard after OK).
  // Throws ini::IniFileError, or cipher::CipherError when no cipher key is
  // configured (the password is then not stored).
  void SaveUserData();

  // The chosen server type index (-1 when none) and ODBC data source.
  int ServerTypeIndex() const;
  std::string OdbcSource() const;

  // The fields kept after OK.
  int ClientCode() const noexcept { return m_clientCode; }
  int Is2005() const noexcept { return m_is2005; }
  const std::string& ServerText() const noexcept { return m_serverText; }
  const std::string& LoginName() const noexcept { return m_loginName; }
  const std::string& Password() const noexcept { return m_password; }
  const std::string& OracleSID() const noexcept { return m_oracleSid; }

 private:
  void FormCreate();
  std::string cipherKey() const;

  ProgramPaths m_paths;
  AppContext& m_context;
  std::string m_computerName;

  QComboBox* m_cbServerType;
  QLabel* m_lblOracleSID;
  QLineEdit* m_edtOracleSID;
  QLabel* m_lblODBC;
  QComboBox* m_cbODBC;
  QLabel* m_lblServerIP;
  QLineEdit* m_edtServerIP;
  QToolButton* m_btnComputerName;
  QLineEdit* m_edtUserID;
  QLineEdit* m_edtPassword;
  QPushButton* m_btnOK;
  QPushButton* m_btnCancel;

  int m_clientCode = 0;
  int m_is2005 = 0;
  std::string m_serverText;
  std::string m_loginName;
  std::string m_password;
  std::string m_oracleSid;
};

}  // namespace quillmar::ui
