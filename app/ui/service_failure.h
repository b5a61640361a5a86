// What a window shows when a call to the online service fails: the
// communication-failure message, then one line that says what failed and
// where (the address of the service, and for a time-out how long it waited).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "service/service_errors.h"

class QWidget;

namespace quillmar::ui {

class TGUI;

// Characters of the failure's own text shown at most: a fault's text comes
// from the service and may be of any length.
inline constexpr std::size_t kFailureDetailLength = 300;

// The line that says what failed: the failure's text (for a fault: "The
// service at <address> answered with a fault: " and the fault's text), cut to
// kFailureDetailLength characters, line breaks and other control characters
// as blanks.
std::string ServiceFailureDetail(const service::ServiceCallError& failure, std::string_view address);

// kCommunicationFailureMessage, a carriage return and the detail line.
std::string ServiceFailureText(const service::ServiceCallError& failure, std::string_view address);

// Shows the text (ServiceFailureText) through the message module gui as an
// error with OK, over owner (by default the window the user is acting in),
// under the normal cursor also when the caller holds the hourglass. Without
// a message module nothing is shown.
void ShowServiceFailure(TGUI* gui, std::string_view text, QWidget* owner = nullptr);

}  // namespace quillmar::ui
