#pragma once

// The one deletion text the service accepts from a client, the form the
// desktop program sends to delete a project:
//   Delete from Project where SID='<session id>'
// with every single quote inside the session id doubled. The text is never
// run; the session id is read out of it and the deletion is made with bound
// parameters.

#include <optional>
#include <string>
#include <string_view>

namespace quillmar::localservice {

// The session id named by an accepted deletion text; nullopt for every other
// text (other words, other case, extra blanks, a quote that is not doubled,
// anything after the closing quote).
std::optional<std::string> sessionIdOfProjectDelete(std::string_view statement);

}  // namespace quillmar::localservice
