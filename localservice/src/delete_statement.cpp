/*
 * Matches a statement against one fixed delete form and takes out its quoted session id; any other
 * text yields nullopt.
 */
#include "localservice/delete_statement.h"

namespace quillmar::localservice {

std::optional<std::string> sessionIdOfProjectDelete(std::string_view statement) {
  static constexpr std::string_view kPrefix = "Delete from Project where SID='";
  if (!statement.starts_with(kPrefix)) return std::nullopt;
  std::string_view quoted = statement.substr(kPrefix.size());
  std::string sessionId;
  for (std::size_t at = 0; at < quoted.size(); ++at) {
    if (quoted[at] != '\'') {
      sessionId += quoted[at];
      continue;
    }
    // A doubled quote stands for one quote: ab''c' gives ab'c. Text after the closing quote yields
    // nullopt.
    if (at + 1 < quoted.size() && quoted[at + 1] == '\'') {
      sessionId += '\'';
      ++at;
      continue;
    }
    // The closing quote ends the text.
    if (at + 1 == quoted.size()) return sessionId;
    return std::nullopt;
  }
  return std::nullopt;  // no closing quote
}

}  // namespace quillmar::localservice
