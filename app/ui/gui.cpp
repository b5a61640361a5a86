/*
 * Shows the program's modal message boxes and translates between its own button flags and results
 * and those of QMessageBox. ShowMessageDialog builds the box from the flags, runs it over its
 * owner and answers which button was pressed. ShowException is a free function with a fixed OK
 * button, so a failure can be reported where no TGUI is at hand.
 */
#include "gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "window_owner.h"

namespace quillmar::ui {
namespace {

QMessageBox::Icon iconOf(TMsgDlgType kind) {
  switch (kind) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
  }
  // Reached just with a value outside the enumeration.
  return QMessageBox::NoIcon;
}

QString captionOf(TMsgDlgType kind) {
  switch (kind) {
    case mtWarning:
      return QStringLiteral("Warning");
    case mtError:
      return QStringLiteral("Error");
    case mtInformation:
      return QStringLiteral("Information");
    case mtConfirmation:
      return QStringLiteral("Confirm");
  }
  return {};
}

}  // namespace

QString messageDialogText(std::string_view text) {
  QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // The pairs go first: replacing single carriage returns before them would turn \r\n into two
  // line ends and add a blank line.
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

TGUI::TGUI(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

int TGUI::ShowMessageDialog(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons,
                            int /*helpContext*/, QWidget* owner) {
  // The result can still be null when there is no acting window and no main window; the box is
  // then shown without an owner and is not centred on one.
  if (owner == nullptr) owner = actingWindow(m_mainWindow);
  QMessageBox box(iconOf(kind), captionOf(kind), messageDialogText(text), QMessageBox::NoButton, owner);
  box.setObjectName(QStringLiteral("MessageDialog"));
  // Texts carry outside names (server replies, database names): never markup.
  box.setTextFormat(Qt::PlainText);
  if (buttons & mbYes) box.addButton(QMessageBox::Yes);
  if (buttons & mbNo) box.addButton(QMessageBox::No);
  if (buttons & mbOK) box.addButton(QMessageBox::Ok);
  if (buttons & mbCancel) box.addButton(QMessageBox::Cancel);
  if (buttons & mbRetry) {
    box.addButton(QMessageBox::Retry);
    // Escape gives up; Return tries again.
    if (buttons & mbCancel) box.setEscapeButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Retry);
  }
  QAbstractButton* copy = nullptr;
  if (buttons & mbCopy) {
    copy = box.addButton(QStringLiteral("&Copy"), QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnCopy"));
    // Escape and Return stay with OK; Copy is chosen on purpose.
    if (buttons & mbOK) {
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
    }
  }
  // The box settles its final size while it is being shown, about the same
  // centre.
  if (owner != nullptr) centreOnShowing(box, *owner);
  const int pressed = execHandingBack(box, owner);
  // exec gives no standard button value for a custom button, so Copy is recognised by its pointer
  // before the switch.
  if (copy != nullptr && box.clickedButton() == copy) return mrCopy;
  switch (pressed) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Cancel:
      return mrCancel;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    case QMessageBox::Retry:
      return mrRetry;
    default:
      return mrNone;
  }
}

void ShowException(std::string_view text, QWidget* owner) {
  // Unlike in ShowMessageDialog there is no main window to fall back on, so the owner may stay
  // null.
  if (owner == nullptr) owner = actingWindow();
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), messageDialogText(text),
                  QMessageBox::Ok, owner);
  box.setObjectName(QStringLiteral("ExceptionReport"));
  box.setTextFormat(Qt::PlainText);
  execHandingBack(box, owner);
}

}  // namespace quillmar::ui
