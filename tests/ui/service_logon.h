// The service logon of the widget tests: the cipher key and stored
// passwords, and the logon dialog (frmVantrelLogin) answered from a watcher
// as a person would: type, press OK, and give up when it stays open.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "qt_test_support.h"

namespace quillmar::testing {

// The cipher key these tests give the program (in its settings file) and the
// service.
inline constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";

// A text as the program and the service store it with that key: encrypted,
// then escaped.
inline std::string stored(const std::string& plain) {
  return quillmar::cipher::Escape(quillmar::cipher::EncryptString(plain, kKey));
}

// What to type into the logon dialog when it opens.
struct LogonTyping {
  std::string userId;
  std::string password;
  bool newUser = false;
  std::string confirmation;
};

// Types into the logon dialog once and presses OK from the dialog's own event
// loop (so that the watcher answers what follows from there), noting in its
// property "okEnabled" whether OK could be pressed; a second look at the
// dialog (it stayed open) cancels it. Every other dialog goes to others.
inline ModalWatcher::Answer logonWith(LogonTyping typing,
                                      ModalWatcher::Answer others = ModalWatcher::defaultAnswer) {
  return [typing = std::move(typing), others = std::move(others)](QWidget* dialog) {
    if (dialog->objectName() != "frmVantrelLogin") {
      others(dialog);
      return;
    }
    if (dialog->property("answered").toBool()) {
      static_cast<QDialog*>(dialog)->reject();
      return;
    }
    if (dialog->property("typed").toBool()) return;  // OK is on its way
    dialog->setProperty("typed", true);
    dialog->findChild<QLineEdit*>("edtUserID")->setText(QString::fromStdString(typing.userId));
    dialog->findChild<QLineEdit*>("edtPassword")->setText(QString::fromStdString(typing.password));
    if (typing.newUser) {
      QTest::mouseDClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(4, dialog->height() - 4));
      dialog->findChild<QLineEdit*>("edtPassword2")->setText(QString::fromStdString(typing.confirmation));
    }
    QTimer::singleShot(0, dialog, [dialog] {
      dialog->setProperty("okEnabled", dialog->findChild<QPushButton*>("btnOK")->isEnabled());
      dialog->findChild<QPushButton*>("btnOK")->click();
      dialog->setProperty("answered", true);
    });
  };
}

}  // namespace quillmar::testing
