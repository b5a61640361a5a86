// How a window shows a failed call to the online service: the text of
// service::ServiceFailureText (the communication-failure message and the line
// that says what failed and where) in an error message.
#pragma once

#include <string_view>

#include "service/failure_text.h"

class QWidget;

namespace quillmar::ui {

class TGUI;

using service::ServiceFailureText;

// Shows the text (ServiceFailureText) through the message module gui as an
// error with OK, over owner (by default the window the user is acting in),
// under the normal cursor also when the caller holds the hourglass. Without
// a message module nothing is shown.
void ShowServiceFailure(TGUI* gui, std::string_view text, QWidget* owner = nullptr);

}  // namespace quillmar::ui
