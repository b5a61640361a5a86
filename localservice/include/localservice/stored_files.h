#pragma once

// Files of the service's folders (uploads, built projects), written and read
// so that a link planted at a name is never followed and a reader never sees
// half a file. Names are checked by the caller (file_names.h).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar::localservice {

// Writes the bytes to folder/name through a temporary file in the same
// folder and a rename: a link at the name is replaced, not written through.
// False when the file could not be written whole.
bool storeFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);

// A file of the folder written piece by piece, as storeFile writes it
// whole: the pieces go to a new file in the folder, which store() puts on
// the disk and renames to its name. A writer ended without store() removes
// its file.
class StoredFileWriter {
 public:
  explicit StoredFileWriter(const std::filesystem::path& folder);
  ~StoredFileWriter();
  StoredFileWriter(const StoredFileWriter&) = delete;
  StoredFileWriter& operator=(const StoredFileWriter&) = delete;

  // Writes the bytes after those before. False, now and on every later
  // call, once the file could not be made or written.
  bool append(std::string_view bytes);
  // Syncs the file and renames it to folder/name (a link there is
  // replaced). False when that or any earlier step failed; the file is then
  // removed. Called once.
  bool store(const std::string& name);

 private:
  void discard();

  std::filesystem::path m_folder;
  std::string m_temporary;
  int m_descriptor = -1;
  bool m_failed = false;
};

// Reads the regular file folder/name, not following a link at the name.
// False when there is no such regular file, when it is larger than maxBytes
// or when it cannot be read whole. bytes keeps room for spareBytes more, so
// that the caller can add them without a second buffer.
bool readStoredFile(const std::filesystem::path& folder, const std::string& name, std::size_t maxBytes,
                    std::string& bytes, std::size_t spareBytes = 0);

}  // namespace quillmar::localservice
