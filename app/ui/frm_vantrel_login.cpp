/*
 * Builds the logon dialog in code and carries one logon from the typed fields to the service. A
 * show by the program fills the fields from the ini file, and a change of text or of the New User
 * box works out again whether OK is enabled. OK sends the fields with the data module's session; a
 * reply with a session id is stored to the ini file and closes the dialog. The main window does
 * not look at how the dialog closed: it reads the session id from the data module afterwards.
 */
#include "frm_vantrel_login.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "cipher/cipher_error.h"
#include "form_layout.h"
#include "gui.h"
#include "service/service_errors.h"
#include "service/service_session.h"
#include "service_failure.h"
#include "style_icons.h"
#include "typed_text_rules.h"
#include "vantrel_login_rules.h"
#include "wait_cursor.h"
#include "web_app_data_module.h"

namespace quillmar::ui {
namespace {

std::string text(const QLineEdit* box) { return box->text().toStdString(); }

// The configured cipher key; CipherError when there is none (or there is no
// data module).
std::string configuredKey(const TWebAppDataModule* dataModule) {
  // LoadLogin and SaveLogin pass this function on as a callback without testing the data module,
  // so the null case has to be caught here.
  if (dataModule == nullptr) throw cipher::CipherError("The data module does not exist.");
  return dataModule->CipherKey();
}

}  // namespace

// The widgets start without a parent and pass to the dialog when the layouts take them in, so the
// raw member pointers need no delete. The ini path is copied, but the context is held by reference
// and has to outlive the dialog.
TfrmVantrelLogin::TfrmVantrelLogin(const ProgramPaths& paths, QWidget* parent, AppContext& context)
    : QDialog(parent),
      m_iniFile(paths.iniFile),
      m_context(context),
      m_edtUserID(named(new QLineEdit, "edtUserID")),
      m_edtPassword(named(new QLineEdit, "edtPassword")),
      m_lblPassword2(named(new QLabel(QStringLiteral("&Confirm Password:")), "lblPassword2")),
      m_edtPassword2(named(new QLineEdit, "edtPassword2")),
      m_cbNew(named(new QCheckBox(QStringLiteral("&New User")), "cbNew")),
      m_btnOK(named(new QPushButton(QStringLiteral("&OK")), "btnOK")),
      m_btnCancel(named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel")) {
  setObjectName(QStringLiteral("frmVantrelLogin"));
  setWindowTitle(QStringLiteral("Quillmar Server Login"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  // The white header band with the server picture.
  auto* header = named(new QWidget, "pnlHeader");
  header->setAutoFillBackground(true);
  QPalette band = header->palette();
  band.setColor(QPalette::Window, Qt::white);
  band.setColor(QPalette::WindowText, Qt::black);
  header->setPalette(band);
  auto* heading = headingLabel(QStringLiteral("Connect to Quillmar Server"));
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->addWidget(serverPicture(*style()));
  headerLayout->addWidget(heading, 1);

  // The limits bind typing only: a stored logon longer than them is shown,
  // sent and stored again whole.
  limitTyping(*m_edtUserID, 32);
  m_edtUserID->setToolTip(QStringLiteral("Using e-mail address is recommended"));
  limitTyping(*m_edtPassword, 8);
  maskWithAsterisks(*m_edtPassword);
  m_edtPassword->setToolTip(QStringLiteral("Maximum 8 characters"));
  limitTyping(*m_edtPassword2, 8);
  maskWithAsterisks(*m_edtPassword2);
  m_cbNew->setToolTip(QStringLiteral("Check this box to register a new user"));
  m_btnOK->setDefault(true);
  m_btnOK->setEnabled(false);

  auto* lblUserID = named(new QLabel(QStringLiteral("&Login ID")), "lblUserID");
  lblUserID->setBuddy(m_edtUserID);
  auto* lblPassword = named(new QLabel(QStringLiteral("&Password:")), "lblPassword");
  lblPassword->setBuddy(m_edtPassword);
  m_lblPassword2->setBuddy(m_edtPassword2);

  auto* grid = new QGridLayout;
  grid->addWidget(lblUserID, 0, 0);
  grid->addWidget(m_edtUserID, 0, 1);
  grid->addWidget(lblPassword, 1, 0);
  grid->addWidget(m_edtPassword, 1, 1);
  grid->addWidget(m_lblPassword2, 2, 0);
  grid->addWidget(m_edtPassword2, 2, 1);
  grid->addWidget(m_cbNew, 3, 1);
  grid->setColumnMinimumWidth(1, 220);
  keepLabelColumnWidth(*grid, 0, {lblUserID, lblPassword, m_lblPassword2});

  auto* layout = new QVBoxLayout(this);
  // The dialog follows its layout's size hint, so it grows and shrinks as the confirmation row is
  // shown and hidden, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(header);
  layout->addLayout(grid);
  layout->addLayout(okCancelRow(m_btnOK, m_btnCancel));

  // Tab order can be set just between widgets of one window, so this comes after the layouts have
  // taken them in.
  setTabOrder(m_edtUserID, m_edtPassword);
  setTabOrder(m_edtPassword, m_edtPassword2);
  setTabOrder(m_edtPassword2, m_cbNew);
  setTabOrder(m_cbNew, m_btnOK);
  setTabOrder(m_btnOK, m_btnCancel);

  setConfirmationShown(false);

  // textChanged also fires for setText, so texts filled in by LoadLogin reach the check as well as
  // typed ones.
  for (QLineEdit* box : {m_edtUserID, m_edtPassword, m_edtPassword2}) {
    connect(box, &QLineEdit::textChanged, this, [this] { edtUserIDChange(); });
  }
  // clicked is not emitted by setChecked, so FormShow and FormDblClick set the confirmation row
  // and the OK state themselves.
  connect(m_cbNew, &QCheckBox::clicked, this, [this] { cbNewClick(); });
  connect(m_btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmVantrelLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window; reloading then would overwrite what the user has typed.
  if (!event->spontaneous()) FormShow();
}

void TfrmVantrelLogin::mouseDoubleClickEvent(QMouseEvent* event) {
  QDialog::mouseDoubleClickEvent(event);
  FormDblClick();
}

void TfrmVantrelLogin::setConfirmationShown(bool shown) {
  m_lblPassword2->setVisible(shown);
  m_edtPassword2->setVisible(shown);
}

void TfrmVantrelLogin::FormShow() {
  LoadLogin();
  if (!trimmedLogonText(text(m_edtUserID)).empty()) {
    m_cbNew->setVisible(false);
    // btnOKClick sends the check state even while the box is hidden, so a leftover check would
    // turn the logon into a registration.
    m_cbNew->setChecked(false);
    setConfirmationShown(false);
  }
  // Needed even after LoadLogin: setText emits nothing when the text is unchanged, and unchecking
  // the box from code does not run cbNewClick.
  edtUserIDChange();
}

// The way back to registering once FormShow has hidden the New User box for a stored logon id.
void TfrmVantrelLogin::FormDblClick() {
  m_cbNew->setVisible(true);
  m_cbNew->setChecked(true);
  setConfirmationShown(true);
  edtUserIDChange();
}

void TfrmVantrelLogin::cbNewClick() {
  setConfirmationShown(m_cbNew->isChecked());
  edtUserIDChange();
}

void TfrmVantrelLogin::edtUserIDChange() {
  m_btnOK->setEnabled(
      LogonOkEnabled(text(m_edtUserID), text(m_edtPassword), text(m_edtPassword2), m_cbNew->isChecked()));
}

void TfrmVantrelLogin::LoadLogin() {
  // Without a key nothing can be decrypted: the texts are shown as stored.
  const service::StoredLogin login =
      service::LoadLogin(m_iniFile, {text(m_edtUserID), text(m_edtPassword)},
                         [this] { return configuredKey(m_context.dataModule()); });
  m_edtUserID->setText(QString::fromStdString(login.userId));
  m_edtPassword->setText(QString::fromStdString(login.password));
}

void TfrmVantrelLogin::SaveLogin() {
  service::SaveLogin(m_iniFile, {text(m_edtUserID), text(m_edtPassword)},
                     [this] { return configuredKey(m_context.dataModule()); });
}

void TfrmVantrelLogin::btnOKClick() {
  TWebAppDataModule* const dataModule = m_context.dataModule();
  if (dataModule == nullptr) return;
  try {
    // Declared outside the inner block so that the wait cursor is gone before the refusal message
    // opens. An exception also leaves that block before its handler runs.
    bool refused = false;
    {
      WaitCursor busy;
      const service::LoginReply reply =
          service::Logon(dataModule->session(), text(m_edtUserID), text(m_edtPassword), m_cbNew->isChecked(),
                         dataModule->CipherKey(), dataModule->ServiceOptions());
      // A refused logon is not stored: the stored logon stays the last one
      // the service took.
      refused = reply.sessionId.empty();
      // A failure to store lands in the handlers below, so accept is skipped and the dialog stays
      // open.
      if (!refused) SaveLogin();
    }
    if (refused) {
      if (TGUI* gui = m_context.gui()) gui->ShowMessageDialog(kRefusedLogonMessage, mtError, mbOK, 0, this);
      return;
    }
    accept();
  } catch (const service::ServiceCallError& failure) {
    ShowServiceFailure(m_context.gui(), ServiceFailureText(failure, dataModule->ServiceAddress()), this);
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

}  // namespace quillmar::ui
