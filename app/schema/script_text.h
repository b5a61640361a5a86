#pragma once

// Filling SQL scripts and fix-script templates, which are read whole with
// every line ended by CR LF (files::ReadCrLfText).

#include <string>

namespace quillmar::schema {

// Every occurrence of marker replaced by value, the marker matched without
// regard to letter case (ASCII).
std::string ReplaceMarkerIgnoringCase(const std::string& text, const std::string& marker,
                                      const std::string& value);

}  // namespace quillmar::schema
