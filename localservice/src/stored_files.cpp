#include "localservice/stored_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quillmar::localservice {

bool storeFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::string pattern = (folder / ".upload-XXXXXX").string();
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  const bool complete = written == bytes.size() && ::fsync(descriptor) == 0;
  ::close(descriptor);
  if (!complete || ::rename(pattern.c_str(), (folder / name).c_str()) != 0) {
    ::unlink(pattern.c_str());
    return false;
  }
  return true;
}

bool readStoredFile(const std::filesystem::path& folder, const std::string& name, std::size_t maxBytes,
                    std::string& bytes) {
  const int descriptor = ::open((folder / name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            static_cast<std::size_t>(status.st_size) <= maxBytes;
  if (ok) {
    bytes.assign(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    ok = done == bytes.size();
  }
  ::close(descriptor);
  return ok;
}

}  // namespace quillmar::localservice
