// The MySQL side of the wizard tests: databases of their own on the test
// server, the program's data folders, and the database login dialog
// (frmLogin) answered with the test server's login.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

#include "db_env.h"

namespace quillmar::testing {

// A MySQL name in back quotes, a back quote in it doubled.
inline std::string backQuoted(const std::string& name) {
  std::string text = "`";
  for (const char c : name) {
    if (c == '`') text += '`';
    text += c;
  }
  return text + "`";
}

// The server part of a login's connect text ("host@database").
inline std::string serverHost(const ServerLogin& login) {
  return login.dbString.substr(0, login.dbString.find('@'));
}

// The login of one database on the test server.
inline ServerLogin databaseLogin(const ServerLogin& server, const std::string& database) {
  ServerLogin login = server;
  login.dbString = serverHost(server) + "@" + database;
  return login;
}

// Copies what the program finds beside itself (Metadata, FixScripts, Data)
// from the source tree's data folder into a program folder.
inline void copyProgramData(const std::filesystem::path& data, const std::filesystem::path& folder) {
  for (const char* sub : {"Metadata", "FixScripts", "Data"}) {
    std::filesystem::copy(data / sub, folder / sub, std::filesystem::copy_options::recursive);
  }
}

// Types a login into the database login dialog and presses OK; the server
// address only where one is given.
inline void typeDatabaseLogin(QWidget* dialog, int serverType, const std::string& host,
                              const std::string& user, const std::string& password) {
  dialog->findChild<QComboBox*>("cbServerType")->setCurrentIndex(serverType);
  if (!host.empty()) dialog->findChild<QLineEdit*>("edtServerIP")->setText(QString::fromStdString(host));
  dialog->findChild<QLineEdit*>("edtUserID")->setText(QString::fromStdString(user));
  dialog->findChild<QLineEdit*>("edtPassword")->setText(QString::fromStdString(password));
  dialog->findChild<QPushButton*>("btnOK")->click();
}

}  // namespace quillmar::testing
