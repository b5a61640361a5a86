#pragma once

// HTML escape of generated source lines.

#include <string>
#include <string_view>

namespace quillmar::codegen {

// The text with '"', '&', '<' and '>' written as "&quot;", "&amp;", "&lt;",
// "&gt;" and each character from U+00A0 to U+00FF written as its HTML 4.01
// Latin-1 entity ("&nbsp;" ... "&yuml;"); every other character, apostrophe
// included, unchanged. Takes and answers UTF-8; the text must consist of
// Windows-1252 characters, otherwise windows1252::TextConversionError is thrown.
std::string HtmlEscape(std::string_view text);

}  // namespace quillmar::codegen
