#pragma once

// The plain files of a folder, by name.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::files {

// The names of the plain files of folder (or links to plain files) that
// accept takes, ordered by name without regard to ASCII letter case, names
// equal but for case by their bytes. Folders, pipes and other non-files are
// skipped. beforeEachEntry, when given, runs before each directory entry is
// examined. A missing or unreadable folder gives no names.
std::vector<std::string> ListPlainFiles(const std::filesystem::path& folder,
                                        const std::function<bool(std::string_view name)>& accept,
                                        const std::function<void()>& beforeEachEntry = {});

}  // namespace quillmar::files
