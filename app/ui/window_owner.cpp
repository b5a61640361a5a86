#include "window_owner.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quillmar::ui {
namespace {

// Gives the dialog back to the parent it had, with its own window flags,
// on every way out of the scope.
class ParentRestorer {
 public:
  ParentRestorer(QDialog& dialog, QWidget* parent, Qt::WindowFlags flags)
      : m_dialog(&dialog), m_parent(parent), m_flags(flags) {}
  ~ParentRestorer() {
    if (m_dialog != nullptr && m_dialog->parentWidget() != m_parent.data())
      m_dialog->setParent(m_parent, m_flags);
  }
  ParentRestorer(const ParentRestorer&) = delete;
  ParentRestorer& operator=(const ParentRestorer&) = delete;

 private:
  QPointer<QDialog> m_dialog;
  QPointer<QWidget> m_parent;
  Qt::WindowFlags m_flags;
};

}  // namespace

QWidget* actingWindow(QWidget* fallback) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
    return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return fallback;
}

void centreOver(QWidget& window, const QWidget& owner) {
  window.ensurePolished();
  // A layout change not yet applied (a show handler that hides or shows
  // controls) sizes the window first.
  if (window.layout() != nullptr) window.layout()->activate();
  // Showing sizes a window that was never sized; it is placed with that
  // size.
  if (!window.isVisible() && !window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  const QPoint centre = owner.window()->frameGeometry().center();
  const QSize size = window.frameGeometry().size();
  window.move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

int execOwnedBy(QDialog& dialog, QWidget* opener) {
  QWidget* owner = opener != nullptr ? opener->window() : nullptr;
  if (owner == nullptr || owner == &dialog) return dialog.exec();
  // The window flags go along: a dialog stays a dialog (a parent without
  // them would make it a part of the owner's window).
  const Qt::WindowFlags flags = dialog.windowFlags();
  const ParentRestorer restorer(dialog, dialog.parentWidget(), flags);
  if (dialog.parentWidget() != owner) dialog.setParent(owner, flags);
  centreOver(dialog, *owner);
  // The window manager adds the frame once the dialog is up: centred again
  // with it.
  QTimer::singleShot(0, &dialog, [&dialog, keptOwner = QPointer<QWidget>(owner)] {
    if (keptOwner != nullptr && dialog.isVisible()) centreOver(dialog, *keptOwner);
  });
  return dialog.exec();
}

}  // namespace quillmar::ui
