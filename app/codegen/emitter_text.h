#pragma once

// Small text builders shared by the emitters: concatenation, padding,
// replacement and ASCII letter case. Every line break the emitters write is
// CR LF.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::codegen {

inline constexpr std::string_view kCrLf = "\r\n";

// The pieces joined without separator.
std::string Cat(std::initializer_list<std::string_view> pieces);

// Blanks appended until the text holds width characters; unchanged when it
// holds width or more.
std::string UpTo(std::string text, std::size_t width);

// Every occurrence of the character replaced by the text.
std::string ReplaceChar(std::string_view text, char from, std::string_view to);

// Every occurrence of find (exact case) replaced by replacement, searched
// from left to right without looking into inserted text.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement);

// The lines joined with CR LF between them (none after the last).
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace quillmar::codegen
