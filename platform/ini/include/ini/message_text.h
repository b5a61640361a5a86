// Names from outside (file paths, above all) inside one-line messages: a
// folder or file name may hold a line break or any other control character,
// which would split the message across lines or forge a line of a log.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar::ini {

// The text in double quotes, with '"' and '\' preceded by '\' and every
// control character written as an escape: "\r", "\n", "\t" or "\xHH".
// Other bytes (UTF-8 sequences included) are kept as they are.
std::string quotedForMessage(std::string_view text);

// quotedForMessage of the path's native text.
std::string quotedPath(const std::filesystem::path& path);

}  // namespace quillmar::ini
