#include "window_owner.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <QWidget>
#include <QWindow>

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

// The window's frame. QWidget keeps the frame it computed when it last
// heard of a move or resize; one computed while the window manager was
// still building its frame can come out smaller than the window itself, and
// stays so while the window does not move: the platform window is asked
// again then.
QRect frameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  if (frame.width() >= window.width() && frame.height() >= window.height()) return frame;
  if (const QWindow* handle = window.windowHandle(); handle != nullptr && window.isVisible())
    return handle->frameGeometry();
  return frame;
}

// Whether the window manager has framed the window: until then the frame
// is unknown to the program (a real frame has a title bar).
bool frameKnown(const QWidget& window) { return frameOf(window).height() > window.height(); }

// The size the window manager's frame adds to a window: that of the
// owner's window, else of another framed window of the program; none on a
// platform without frames.
QSize frameMargins(const QWidget& owner) {
  const auto added = [](const QWidget& window) { return frameOf(window).size() - window.size(); };
  if (frameKnown(*owner.window())) return added(*owner.window());
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && frameKnown(*window)) return added(*window);
  }
  return {};
}

// Moves the window so that its frame is centred over the frame of owner's
// window; an unknown frame is taken to be that of the other windows.
void placeCentred(QWidget& window, const QWidget& owner) {
  const QPoint centre = frameOf(*owner.window()).center();
  if (frameKnown(window)) {
    // Placed by its client area, the frame's offset known: whatever QWidget
    // last computed for the frame.
    const QRect frame = frameOf(window);
    const QPoint place(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2);
    window.setGeometry(QRect(place + (window.geometry().topLeft() - frame.topLeft()), window.size()));
    return;
  }
  const QSize size = window.size() + frameMargins(owner);
  window.move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

// Whether the window's frame is centred over the frame of owner's window
// (half a pixel either way for a frame of an odd size).
bool centred(const QWidget& window, const QWidget& owner) {
  const QPoint offset = frameOf(window).center() - frameOf(*owner.window()).center();
  return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

// Keeps a window that is being shown centred over its owner until the
// window manager has framed it: a window may settle its size as it is shown
// (a show handler that hides controls, a message box fitting its text), and
// only a framed window can be placed by its frame. Ends with the showing.
class CentredWhileOpening : public QObject {
 public:
  CentredWhileOpening(QWidget& window, const QWidget& owner)
      : QObject(&window), m_window(window), m_owner(&owner), m_size(window.size()) {
    window.installEventFilter(this);
    // The window manager's frame can become known without a move or resize
    // of the window (the frame extents arrive on their own): looked at again
    // every 50 ms, for at most 3 s.
    m_poll = new QTimer(this);
    QObject::connect(m_poll, &QTimer::timeout, this, [this] {
      if (++m_polls > 60) {
        finish();
      } else {
        adjust();
      }
    });
    m_poll->start(50);
  }

  void adjust() {
    if (m_adjusting || !m_window.isVisible() || m_owner == nullptr) return;
    m_adjusting = true;
    if (m_window.layout() != nullptr) m_window.layout()->activate();
    if (frameKnown(m_window)) {
      // The frame's position follows a move only once the window manager
      // answers: placed again until it is seen centred.
      if (centred(m_window, *m_owner)) {
        finish();
      } else {
        placeCentred(m_window, *m_owner);
      }
    } else if (m_window.size() != m_size) {
      // Grows or shrinks about the same centre.
      const QSize change = m_size - m_window.size();
      m_window.move(m_window.pos() + QPoint(change.width() / 2, change.height() / 2));
      m_size = m_window.size();
    }
    m_adjusting = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &m_window) return false;
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
        adjust();
        break;
      case QEvent::Hide:
        finish();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void finish() {
    m_poll->stop();
    m_window.removeEventFilter(this);
    deleteLater();
  }

  QWidget& m_window;
  QPointer<const QWidget> m_owner;
  QSize m_size;
  bool m_adjusting = false;
  int m_polls = 0;
  QTimer* m_poll = nullptr;
};

}  // namespace

QWidget* actingWindow(QWidget* fallback) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
    return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return fallback;
}

void centreOnShowing(QWidget& window, const QWidget& owner) {
  window.ensurePolished();
  // A layout change not yet applied sizes the window first.
  if (window.layout() != nullptr) window.layout()->activate();
  // Showing sizes a window that was never sized; it is placed with that
  // size.
  if (!window.isVisible() && !window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  placeCentred(window, owner);
  auto* keeper = new CentredWhileOpening(window, owner);
  // Once up, with the show handler's layout changes applied.
  QTimer::singleShot(0, keeper, [keeper] { keeper->adjust(); });
}

void handActivationBack(QWidget* opener) {
  if (opener == nullptr) return;
  QWidget* window = opener->window();
  if (!window->isVisible() || window->isMinimized()) return;
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
    window = modal->window();
  window->activateWindow();
}

int execHandingBack(QDialog& dialog, QWidget* opener) {
  // The opener may go while the dialog is shown.
  const QPointer<QWidget> back(opener != nullptr && opener->window() != &dialog ? opener : nullptr);
  const int result = dialog.exec();
  handActivationBack(back);
  return result;
}

int execOwnedBy(QDialog& dialog, QWidget* opener) {
  QWidget* owner = opener != nullptr ? opener->window() : nullptr;
  if (owner == nullptr || owner == &dialog) return dialog.exec();
  // The window flags go along: a dialog stays a dialog (a parent without
  // them would make it a part of the owner's window).
  const Qt::WindowFlags flags = dialog.windowFlags();
  const ParentRestorer restorer(dialog, dialog.parentWidget(), flags);
  if (dialog.parentWidget() != owner) dialog.setParent(owner, flags);
  centreOnShowing(dialog, *owner);
  return execHandingBack(dialog, owner);
}

}  // namespace quillmar::ui
