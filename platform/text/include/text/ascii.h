#pragma once

// ASCII letter case, hexadecimal digits and trimming. Only A-Z and a-z change
// case and only ASCII blanks are trimmed; every other byte (UTF-8 included) is
// kept, so the results never depend on the locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar::ascii {

constexpr char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = lower(c);
  return result;
}

inline std::string uppered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upper(c);
  return result;
}

// Equal when the texts differ at most in the letter case of A-Z.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit in either case, or -1.
constexpr int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr bool isHexDigit(char c) noexcept { return hexValue(c) >= 0; }

// White space: blank, TAB, LF, VT, FF and CR.
constexpr bool isSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without leading and trailing white space.
constexpr std::string_view trimmedSpace(std::string_view text) noexcept {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The text without leading and trailing blanks and control characters (codes
// 0 to 32), the trimming of typed texts.
constexpr std::string_view trimmedBlanksAndControls(std::string_view text) noexcept {
  const auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && blankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace quillmar::ascii
