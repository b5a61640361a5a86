#include "schema/structure_names.h"

#include <algorithm>

#include "text/ascii.h"

namespace quillmar::schema {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

// The characters that become "_" (the blank among them).
constexpr std::string_view kReplaced = " []{}\\|')(*&^%$#@!.,/";

}  // namespace

std::string SanitizeName(std::string_view text) {
  while (!text.empty() && isBlankOrControl(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && isBlankOrControl(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') text.remove_prefix(1);
  std::string name(text);
  for (char& c : name) {
    if (kReplaced.find(c) != std::string_view::npos || isControl(static_cast<unsigned char>(c))) c = '_';
  }
  const std::size_t first = name.find_first_not_of('_');
  name.erase(0, first == std::string::npos ? name.size() : first);
  return name;
}

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  return ascii::equalsIgnoringCase(left, right);
}

std::int32_t CountNameIgnoringCase(const std::vector<std::string>& names, std::string_view text) {
  return static_cast<std::int32_t>(std::count_if(
      names.begin(), names.end(), [text](const std::string& name) { return EqualIgnoringCase(name, text); }));
}

std::string NextFreeName(std::string_view prefix, const std::vector<std::string>& names, bool ignoreCase) {
  for (std::int64_t n = 1;; ++n) {
    std::string candidate = std::string(prefix) + std::to_string(n);
    const bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return ignoreCase ? EqualIgnoringCase(name, candidate) : name == candidate;
    });
    if (!taken) return candidate;
  }
}

}  // namespace quillmar::schema
