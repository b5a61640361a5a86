#pragma once

// Files of the service's folders (uploads, built projects), written and read
// so that a link planted at a name is never followed and a reader never sees
// half a file. Names are checked by the caller (file_names.h).

#include <cstddef>
#include <filesystem>
#include <string>

namespace quillmar::localservice {

// Writes the bytes to folder/name through a temporary file in the same
// folder and a rename: a link at the name is replaced, not written through.
// False when the file could not be written whole.
bool storeFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);

// Reads the regular file folder/name, not following a link at the name.
// False when there is no such regular file, when it is larger than maxBytes
// or when it cannot be read whole.
bool readStoredFile(const std::filesystem::path& folder, const std::string& name, std::size_t maxBytes,
                    std::string& bytes);

}  // namespace quillmar::localservice
