// A window opened from another window is owned by it: it is a child window of
// its opener, so that the window manager keeps it above the opener (also
// above a stays-on-top opener such as the wizard), and it is centred over it.
#pragma once

class QDialog;
class QWidget;

namespace quillmar::ui {

// The window the user is acting in: the active modal window, else the
// active window, else fallback.
QWidget* actingWindow(QWidget* fallback = nullptr);

// Places a window that is about to be shown so that its frame is centred
// over the frame of owner's window, and keeps that centre when the window
// settles its size as it is shown. A window that was never sized takes its
// preferred size first.
void centreOnShowing(QWidget& window, const QWidget& owner);

// Shows a dialog modally with exec() and answers its result; once it has
// closed, hands the activation back to opener's window (see
// handActivationBack).
int execHandingBack(QDialog& dialog, QWidget* opener);

// Makes opener's window the active window again after a window it opened
// has closed. The window manager otherwise picks the next window itself, and
// when the opener closes right after it (a message shown just before its
// window closes) the activation goes to no window at all. While another
// modal window is up above the opener, that window is made active instead,
// as the only one the user can act in. Nothing happens when opener's window
// is hidden or minimized.
void handActivationBack(QWidget* opener);

// Shows a long-lived dialog modally for the window that opens it and
// answers exec()'s result; the activation goes back to the opener when it
// closes. While it is shown the dialog is a child window of
// the opener's window (its own window flags kept) and it opens centred over
// it; afterwards it returns to the parent it had, which keeps it alive. A
// null opener shows it where it belongs.
int execOwnedBy(QDialog& dialog, QWidget* opener);

}  // namespace quillmar::ui
