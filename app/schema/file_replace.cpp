/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target. The
 * first error is kept through the later steps, so cleanup cannot hide it.
 */
#include "schema/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace quillmar::schema {

int ReplaceFileText(const std::filesystem::path& path, std::string_view text) noexcept {
  try {
    // A short fixed pattern, so that a long file name cannot make the
    // temporary one too long.
    std::string temporary = (path.parent_path() / ".replace-XXXXXX").string();
    // The temporary file lies in the target's own folder because rename cannot move a file across
    // file systems.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return errno;
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0644;
    // mkstemp creates the file for its owner alone, so the wanted permissions are set explicitly.
    int error = ::fchmod(descriptor, mode) != 0 ? errno : 0;
    std::size_t written = 0;
    while (error == 0 && written < text.size()) {
      const ssize_t now = ::write(descriptor, text.data() + written, text.size() - written);
      if (now < 0) {
        if (errno != EINTR) error = errno;
        continue;
      }
      // A write may take fewer bytes than asked, so the loop continues from the bytes already
      // accepted.
      written += static_cast<std::size_t>(now);
    }
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

}  // namespace quillmar::schema
