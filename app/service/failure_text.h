// The text a window shows when a call to the online service fails: the
// communication-failure message, then one line that says what failed and
// where (the address of the service, and for a time-out how long it waited).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "service/service_errors.h"

namespace quillmar::service {

// Characters of the failure's own text shown at most: a fault's text comes
// from the service and may be of any length.
inline constexpr std::size_t kFailureDetailLength = 300;

// The line that says what failed: the failure's text (for a fault: "The
// service at <address> answered with a fault: " and the fault's text), cut to
// kFailureDetailLength characters, line breaks and other control characters
// as blanks.
std::string ServiceFailureDetail(const ServiceCallError& failure, std::string_view address);

// kCommunicationFailureMessage, a carriage return and the detail line.
std::string ServiceFailureText(const ServiceCallError& failure, std::string_view address);

}  // namespace quillmar::service
