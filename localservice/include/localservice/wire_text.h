#pragma once

// Checks on texts that arrive from clients and a cleaner for texts that leave
// in XML replies.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::localservice {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// Why a text cannot be stored in a record member of maxBytes bytes (not
// counting the terminator): too long, not UTF-8, or holding a control
// character (below 0x20). nullopt when it can.
std::optional<std::string> recordTextProblem(std::string_view text, std::size_t maxBytes);

// The text with every byte that XML 1.0 cannot carry unchanged (control
// characters other than tab and line feed, bytes of broken UTF-8) replaced by
// U+FFFD, so that a reply stays well-formed whatever a database row holds.
std::string xmlSafeText(std::string_view text);

}  // namespace quillmar::localservice
