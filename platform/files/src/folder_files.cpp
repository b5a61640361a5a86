#include "files/folder_files.h"

#include <algorithm>
#include <system_error>

#include "text/ascii.h"

namespace quillmar::files {

std::vector<std::string> ListPlainFiles(const std::filesystem::path& folder,
                                        const std::function<bool(std::string_view name)>& accept,
                                        const std::function<void()>& beforeEachEntry) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (beforeEachEntry) beforeEachEntry();
    std::string name = entry->path().filename().string();
    // Only plain files count: a folder, a pipe or a device is skipped
    // (opening a pipe to read it waits for a writer).
    std::error_code kindError;
    if (!entry->is_regular_file(kindError) || !accept(name)) continue;
    names.push_back(std::move(name));
  }
  // The system lists a folder in no particular order; the names give one.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ascii::lowered(a);
    const std::string lb = ascii::lowered(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

}  // namespace quillmar::files
