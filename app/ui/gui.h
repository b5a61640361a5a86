// The message module TGUI: every message of the program is shown through it,
// as a standard message dialog owned by the window that asks for it and
// centred over that window. Also the default report of failures that no
// handler caught.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace quillmar::ui {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// mbRetry asks to try a failed step again; mbCopy ("Copy") lets the user take
// a path or address from the message (the caller puts it on the clipboard).
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbRetry = 1u << 4,
  mbCopy = 1u << 5,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;

// The button a modal dialog was closed with.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrRetry = 4, mrYes = 6, mrNo = 7, mrCopy = 100 };

// The message shown when a call to the online service fails; its lines are
// separated by a single carriage return.
inline constexpr std::string_view kCommunicationFailureMessage =
    "Unable to communicate with the Quillmar server.\r"
    "The Quillmar server could be busy or you may not have Internet connection.\r"
    "Please make sure you have Internet connection and try again later";

// Message texts separate their lines with carriage returns; the dialog shows
// each as a line of its own.
QString messageDialogText(std::string_view text);

class TGUI {
 public:
  // mainWindow: the owner of messages asked for while no window of the
  // program is acting (may be null).
  explicit TGUI(QWidget* mainWindow);

  // Shows the message modally, owned by and centred over owner (by default
  // the window the user is acting in: the active modal window, else the
  // active window, else the main window), and answers the button pressed.
  // helpContext is accepted and not used.
  int ShowMessageDialog(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext = 0,
                        QWidget* owner = nullptr);

 private:
  QWidget* m_mainWindow;
};

// The default report of a failure: its own text with the error icon, under
// the application's title, owned by owner (by default the window the user
// is acting in: the active modal window, else the active window).
void ShowException(std::string_view text, QWidget* owner = nullptr);

}  // namespace quillmar::ui
