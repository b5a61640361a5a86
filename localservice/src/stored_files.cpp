#include "localservice/stored_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "files/whole_file.h"

namespace quillmar::localservice {

bool storeFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  // Readable by the service alone, and on the disk before it shows.
  return files::ReplaceFileText(folder / name, bytes, {.sync = true, .mode = 0600}) == 0;
}

StoredFileWriter::StoredFileWriter(const std::filesystem::path& folder)
    : m_folder(folder), m_temporary((folder / ".replace-XXXXXX").string()) {
  // Readable by the service alone, whatever the process's umask.
  m_descriptor = ::mkstemp(m_temporary.data());
  if (m_descriptor < 0) m_temporary.clear();
  m_failed = m_descriptor < 0 || ::fchmod(m_descriptor, 0600) != 0;
}

StoredFileWriter::~StoredFileWriter() { discard(); }

bool StoredFileWriter::append(std::string_view bytes) {
  while (!m_failed && !bytes.empty()) {
    const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno != EINTR) m_failed = true;
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return !m_failed;
}

bool StoredFileWriter::store(const std::string& name) {
  if (m_descriptor < 0) {
    discard();
    return false;
  }
  m_failed = m_failed || ::fsync(m_descriptor) != 0;
  m_failed = ::close(m_descriptor) != 0 || m_failed;
  m_descriptor = -1;
  if (!m_failed && std::rename(m_temporary.c_str(), (m_folder / name).c_str()) == 0) {
    m_temporary.clear();
    return true;
  }
  m_failed = true;
  discard();
  return false;
}

void StoredFileWriter::discard() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
}

bool readStoredFile(const std::filesystem::path& folder, const std::string& name, std::size_t maxBytes,
                    std::string& bytes, std::size_t spareBytes) {
  const std::filesystem::path path = folder / name;
  // The room is made before the read, which keeps the string's capacity
  // (clear() and reserve() never shrink it); a file that changes in between
  // only costs a larger buffer. What the read refuses is left to it.
  struct stat status {};
  if (spareBytes != 0 && ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) <= maxBytes) {
    try {
      bytes.reserve(static_cast<std::size_t>(status.st_size) + spareBytes);
    } catch (const std::exception&) {
      // Without the room the file is still read; only adding to it costs a
      // second buffer then.
    }
  }
  return files::ReadWholeFile(path, bytes, {.maxBytes = maxBytes, .followLink = false}) == 0;
}

}  // namespace quillmar::localservice
