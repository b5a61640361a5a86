// What the service logon dialog decides without a widget.
#pragma once

#include <string_view>

namespace quillmar::ui {

// Said when the service answers the logon without a session (a reply
// without a colon, or without a session id after it): the logon dialog
// stays open so that the user can correct the texts or cancel.
inline constexpr std::string_view kRefusedLogonMessage =
    "The Quillmar server refused the logon.\r"
    "Check the login ID and the password and try again. A new user needs a login ID that is not "
    "registered yet.";

// The text without the blanks and control characters (bytes 0x00-0x20) at
// both ends.
std::string_view trimmedLogonText(std::string_view text);

// Whether OK may be pressed. Logon id, password and confirmation count
// without blanks and control characters at both ends. An existing user needs
// a logon id and a password; a new user also a confirmation equal to the
// password (letter case counts).
bool LogonOkEnabled(std::string_view userId, std::string_view password, std::string_view confirmation,
                    bool newUser);

}  // namespace quillmar::ui
