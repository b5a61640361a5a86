/*
 * Collects a database login and passes it on. On creation the controls are filled from the
 * computer name, the stored login and the file data sources; schema::serverTypeChanged then
 * decides which rows show and whether OK is enabled. Pressing OK copies the controls into the
 * fields behind the accessors and asks the shared data module to connect. Storing the login is a
 * separate step, done by SaveUserData and not by OK.
 */
#include "frm_login.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "cipher/cipher_key_setting.h"
#include "computer_name.h"
#include "form_layout.h"
#include "gui.h"
#include "ini/ini_file.h"
#include "schema/login_settings.h"
#include "schema/odbc_sources.h"
#include "style_icons.h"
#include "typed_text_rules.h"
#include "web_app_data_module.h"

namespace quillmar::ui {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

TfrmLogin::TfrmLogin(const ProgramPaths& paths, QWidget* parent, AppContext& context)
    : QDialog(parent),
      m_paths(paths),
      m_context(context),
      m_cbServerType(named(new QComboBox, "cbServerType")),
      m_lblOracleSID(named(new QLabel(QStringLiteral("Oracle SID")), "lblOracleSID")),
      m_edtOracleSID(named(new QLineEdit(QStringLiteral("XE")), "edtOracleSID")),
      m_lblODBC(named(new QLabel(QStringLiteral("ODBC ")), "lblODBC")),
      m_cbODBC(named(new QComboBox, "cbODBC")),
      m_lblServerIP(named(new QLabel(QStringLiteral("Server IP or Name")), "lblServerIP")),
      m_edtServerIP(named(new QLineEdit, "edtServerIP")),
      m_btnComputerName(named(new QToolButton, "btnComputerName")),
      m_edtUserID(named(new QLineEdit, "edtUserID")),
      m_edtPassword(named(new QLineEdit, "edtPassword")),
      m_btnOK(named(new QPushButton(QStringLiteral("OK")), "btnOK")),
      m_btnCancel(named(new QPushButton(QStringLiteral("Cancel")), "btnCancel")) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("SQL Server Login"));
  // No title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* image = serverPicture(*style());
  auto* heading = headingLabel(QStringLiteral("Connect to SQL Server"));

  // A combo index is also the argument for schema::serverTypeAt and the type number that
  // SaveUserData stores, so reordering kServerTypes would change what an already stored login
  // selects.
  for (const schema::ServerType& type : schema::kServerTypes)
    m_cbServerType->addItem(QString::fromLatin1(type.itemText));
  m_cbServerType->setEditable(false);
  m_cbODBC->setEditable(false);
  m_cbODBC->setIconSize(QSize(16, 16));
  m_btnComputerName->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  m_btnComputerName->setToolTip(QStringLiteral("Use this computer's name"));
  // The limits bind typing and pasting only: a stored login of any length
  // is shown and used whole.
  limitTyping(*m_edtUserID, 32);
  limitTyping(*m_edtPassword, 16);
  maskWithAsterisks(*m_edtPassword);
  m_btnOK->setDefault(true);

  auto* lblServerType = named(new QLabel(QStringLiteral("&SQL Server Type:")), "lblServerType");
  lblServerType->setBuddy(m_cbServerType);
  auto* lblUserID = named(new QLabel(QStringLiteral("&Login Name")), "lblUserID");
  lblUserID->setBuddy(m_edtUserID);
  auto* lblPassword = named(new QLabel(QStringLiteral("&Password")), "lblPassword");
  lblPassword->setBuddy(m_edtPassword);

  auto* top = new QHBoxLayout;
  top->addWidget(image);
  top->addWidget(heading, 1);

  auto* server = new QHBoxLayout;
  server->addWidget(m_edtServerIP, 1);
  server->addWidget(m_btnComputerName);

  auto* grid = new QGridLayout;
  grid->addWidget(lblServerType, 0, 0);
  grid->addWidget(m_cbServerType, 0, 1);
  grid->addWidget(m_lblOracleSID, 1, 0);
  grid->addWidget(m_edtOracleSID, 1, 1);
  grid->addWidget(m_lblODBC, 2, 0);
  grid->addWidget(m_cbODBC, 2, 1);
  grid->addWidget(m_lblServerIP, 3, 0);
  grid->addLayout(server, 3, 1);
  grid->addWidget(lblUserID, 4, 0);
  grid->addWidget(m_edtUserID, 4, 1);
  grid->addWidget(lblPassword, 5, 0);
  grid->addWidget(m_edtPassword, 5, 1);
  grid->setColumnMinimumWidth(1, 240);
  keepLabelColumnWidth(*grid, 0,
                       {lblServerType, m_lblOracleSID, m_lblODBC, m_lblServerIP, lblUserID, lblPassword});

  auto* layout = new QVBoxLayout(this);
  // The dialog takes the size its shown controls need: it grows when the
  // Oracle or ODBC rows appear and shrinks back when they go.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(okCancelRow(m_btnOK, m_btnCancel));

  // Runs before the signals are connected, so selecting the stored type does not trigger
  // cbServerTypeChange while the ODBC list is still empty; FormCreate calls it once itself.
  FormCreate();

  connect(m_cbServerType, &QComboBox::currentIndexChanged, this, [this] { cbServerTypeChange(); });
  connect(m_btnComputerName, &QToolButton::clicked, this, [this] { btnComputerNameClick(); });
  // btnOKClick catches std::exception itself, so accept also follows a failed connection. An
  // Accepted result means that a login was entered, not that it works.
  connect(m_btnOK, &QPushButton::clicked, this, [this] {
    btnOKClick();
    accept();
  });
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The order matters. Both the stored-login reader and the server type rules take the computer
// name, and cbServerTypeChange passes on the ODBC count, so that list must be filled first. The
// last call also settles the OK button, whatever LoadOdbcSources did to it.
void TfrmLogin::FormCreate() {
  m_computerName = GetComputerNameString();
  m_edtServerIP->setText(text(m_computerName));
  LoadUserData();
  LoadOdbcSources();
  cbServerTypeChange();
}

// Reads the setting anew on each call. LoadUserData and SaveUserData wrap it in a lambda, so
// nothing is read until the schema function asks for the key.
std::string TfrmLogin::cipherKey() const {
  return cipher::CipherKeySetting(m_paths.folder / cipher::kSettingsFileName);
}

void TfrmLogin::LoadUserData() {
  const ini::IniFile ini(m_paths.iniFile);
  const schema::StoredLogin login =
      schema::loadStoredLogin(ini, m_computerName, [this] { return cipherKey(); });
  // A stored type outside the list leaves no type selected.
  m_cbServerType->setCurrentIndex(schema::serverTypeAt(login.databaseType) ? login.databaseType : -1);
  m_edtServerIP->setText(text(login.serverIp));
  m_edtUserID->setText(text(login.userId));
  m_edtPassword->setText(text(login.password));
}

void TfrmLogin::LoadOdbcSources() {
  const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  // Each added item becomes the current one: with three sources the index goes 0, 1, 2 and the
  // last stays selected. The combo is not cleared first, so a second call would append the names
  // again.
  for (const std::string& name : schema::listFileDataSources()) {
    m_cbODBC->addItem(icon, text(name));
    m_cbODBC->setCurrentIndex(m_cbODBC->count() - 1);
  }
  if (m_cbODBC->count() == 0) m_btnOK->setEnabled(false);
}

// Hands the current state to schema::serverTypeChanged and only applies the answer, so the rules
// for each server type are changed there, not here. The index is -1 when no type is selected.
void TfrmLogin::cbServerTypeChange() {
  const schema::LoginControls controls = schema::serverTypeChanged(
      m_cbServerType->currentIndex(), text(m_edtServerIP->text()), m_computerName, m_cbODBC->count());
  m_btnOK->setEnabled(controls.okEnabled);
  m_lblOracleSID->setVisible(controls.oracleVisible);
  m_edtOracleSID->setVisible(controls.oracleVisible);
  m_lblODBC->setVisible(controls.odbcVisible);
  m_cbODBC->setVisible(controls.odbcVisible);
  m_lblServerIP->setVisible(controls.serverVisible);
  m_edtServerIP->setVisible(controls.serverVisible);
  m_btnComputerName->setVisible(controls.serverVisible);
  // An equal text is not set again, since QLineEdit::setText would drop the cursor position, the
  // selection and the undo history.
  if (text(m_edtServerIP->text()) != controls.serverText) m_edtServerIP->setText(text(controls.serverText));
  // Lays out at once, so the dialog takes its new size now and not at the next layout event.
  layout()->activate();
}

// This and OdbcSource read the live controls, unlike the inline accessors, which return what the
// last OK stored.
int TfrmLogin::ServerTypeIndex() const { return m_cbServerType->currentIndex(); }

std::string TfrmLogin::OdbcSource() const { return text(m_cbODBC->currentText()); }

void TfrmLogin::btnComputerNameClick() { m_edtServerIP->setText(text(GetComputerNameString())); }

// The fields are filled before the connection is tried, so the accessors hold the entered login
// even when it fails.
void TfrmLogin::btnOKClick() {
  m_is2005 = 0;
  if (const auto type = schema::serverTypeAt(m_cbServerType->currentIndex())) {
    m_clientCode = type->clientCode;
    m_is2005 = type->is2005;
  }
  m_serverText = text(m_edtServerIP->text());
  m_loginName = text(m_edtUserID->text());
  m_password = text(m_edtPassword->text());
  m_oracleSid = text(m_edtOracleSID->text());
  try {
    TWebAppDataModule* const dataModule = m_context.dataModule();
    if (dataModule == nullptr) throw std::runtime_error("The data module does not exist.");
    dataModule->ConnectMetadata(m_loginName, m_password, m_clientCode, m_is2005, m_serverText, "");
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

void TfrmLogin::SaveUserData() {
  ini::IniFile ini(m_paths.iniFile);
  // Saves what the controls hold now, not the fields set by OK. StoredLogin is filled by position
  // and three of its values are strings, so reordering its members could compile and still mix
  // them up.
  schema::saveStoredLogin(ini,
                          schema::StoredLogin{m_cbServerType->currentIndex(), text(m_edtServerIP->text()),
                                              text(m_edtUserID->text()), text(m_edtPassword->text())},
                          [this] { return cipherKey(); });
}

}  // namespace quillmar::ui
