#pragma once

// Replacing a file's whole text so that a failure leaves the old file as it
// was: the one home of that job, for the structure files and the
// Silverlight output.

#include <filesystem>
#include <string_view>

namespace quillmar::schema {

// Writes text to a new file in path's folder and renames it over path. The
// new file keeps the old one's permissions, or takes 0644. Returns 0, or the
// errno of the step that failed; the new file is then removed and path is
// untouched.
int ReplaceFileText(const std::filesystem::path& path, std::string_view text) noexcept;

}  // namespace quillmar::schema
