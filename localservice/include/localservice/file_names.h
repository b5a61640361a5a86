#pragma once

// File names that arrive in requests, checked before they touch the file
// system: an uploaded file keeps only the last part of the name the client
// gives (after the last "/" or "\"), and a download names one file of the
// download folder. Neither may reach outside its folder.

#include <optional>
#include <string>
#include <string_view>

namespace quillmar::localservice {

// The name an uploaded file is stored under, or nullopt when the client's
// name leaves none that is safe: empty, "." or "..", longer than 200 bytes,
// not UTF-8, or holding a control character.
std::optional<std::string> uploadStoreName(std::string_view clientFileName);

// True when the name is one plain file name: not empty, not starting with a
// dot, no "/", "\" or control character, at most 255 bytes.
bool isPlainFileName(std::string_view name);

}  // namespace quillmar::localservice
