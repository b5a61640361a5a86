#pragma once

// SQL scripts and fix-script templates are read whole, with every line ended
// by CR LF (a last line without a line end gets one; CR LF and LF in the file
// both count as line ends).

#include <filesystem>
#include <optional>
#include <string>

namespace quillmar::schema {

// The file's text in that form, or nothing when it cannot be opened.
std::optional<std::string> ReadScriptText(const std::filesystem::path& file);

// Every occurrence of marker replaced by value, the marker matched without
// regard to letter case (ASCII).
std::string ReplaceMarkerIgnoringCase(const std::string& text, const std::string& marker,
                                      const std::string& value);

}  // namespace quillmar::schema
