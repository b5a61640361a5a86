#include "vantrel_login_rules.h"

namespace quillmar::ui {
namespace {

bool blankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string_view trimmedLogonText(std::string_view text) {
  while (!text.empty() && blankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && blankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

bool LogonOkEnabled(std::string_view userId, std::string_view password, std::string_view confirmation,
                    bool newUser) {
  const std::string_view u = trimmedLogonText(userId);
  const std::string_view p = trimmedLogonText(password);
  if (u.empty() || p.empty()) return false;
  return !newUser || p == trimmedLogonText(confirmation);
}

}  // namespace quillmar::ui
