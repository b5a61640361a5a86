#include "vantrel_login_rules.h"

#include "text/ascii.h"

namespace quillmar::ui {

std::string_view trimmedLogonText(std::string_view text) { return ascii::trimmedBlanksAndControls(text); }

bool LogonOkEnabled(std::string_view userId, std::string_view password, std::string_view confirmation,
                    bool newUser) {
  const std::string_view u = trimmedLogonText(userId);
  const std::string_view p = trimmedLogonText(password);
  if (u.empty() || p.empty()) return false;
  return !newUser || p == trimmedLogonText(confirmation);
}

}  // namespace quillmar::ui
