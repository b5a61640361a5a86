#include "localservice/stored_files.h"

#include "files/whole_file.h"

namespace quillmar::localservice {

bool storeFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  // Readable by the service alone, and on the disk before it shows.
  return files::ReplaceFileText(folder / name, bytes, {.sync = true, .mode = 0600}) == 0;
}

bool readStoredFile(const std::filesystem::path& folder, const std::string& name, std::size_t maxBytes,
                    std::string& bytes) {
  return files::ReadWholeFile(folder / name, bytes, {.maxBytes = maxBytes, .followLink = false}) == 0;
}

}  // namespace quillmar::localservice
