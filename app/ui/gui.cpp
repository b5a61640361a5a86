#include "gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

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

void centreOver(QWidget& dialog, const QWidget* owner) {
  if (owner == nullptr) return;
  if (!dialog.isVisible()) dialog.adjustSize();
  const QPoint centre = owner->frameGeometry().center();
  const QSize size = dialog.frameGeometry().size();
  dialog.move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

}  // namespace

QString messageDialogText(std::string_view text) {
  QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

TGUI::TGUI(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

int TGUI::ShowMessageDialog(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons,
                            int /*helpContext*/) {
  QMessageBox box(iconOf(kind), captionOf(kind), messageDialogText(text), QMessageBox::NoButton,
                  m_mainWindow);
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
  centreOver(box, m_mainWindow);
  // The box settles its final size while it is being shown; centre it again
  // once it is up.
  QTimer::singleShot(0, &box, [&box, this] { centreOver(box, m_mainWindow); });
  const int pressed = box.exec();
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

void ShowException(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), messageDialogText(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ExceptionReport"));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace quillmar::ui
