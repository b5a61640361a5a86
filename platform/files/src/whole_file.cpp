/*
 * Reads a plain file whole, and replaces a file by renaming a finished temporary over it, with
 * failures answered as errno values. Reading checks the file's kind by path, opens it, checks the
 * open descriptor again and then reads up to the limit. Replacing creates the temporary in the
 * target's folder, sets its mode, writes, optionally syncs and closes it before the rename; the
 * first error skips the remaining steps except closing and removing the temporary.
 */
#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

namespace quillmar::files {
namespace {

// Closes a descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (m_descriptor >= 0) ::close(m_descriptor);
  }
  int get() const noexcept { return m_descriptor; }

 private:
  int m_descriptor;
};

// 0 for a plain file, else the errno that says what it is instead.
int plainFileError(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return 0;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (S_ISLNK(status.st_mode)) return ELOOP;
  return EINVAL;
}

int readAll(int descriptor, std::size_t expected, std::size_t maxBytes, std::string& bytes) {
  bytes.reserve(expected < maxBytes ? expected : maxBytes);
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return 0;
    // bytes never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 10 and 8 bytes
    // held, a read of 3 is more than the 2 left and gives EFBIG, even if the file grew after its
    // size was taken.
    if (static_cast<std::size_t>(count) > maxBytes - bytes.size()) return EFBIG;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

int ReadWholeFile(const std::filesystem::path& path, std::string& bytes, const ReadLimits& limits) noexcept {
  bytes.clear();
  try {
    // The kind is checked before the open, since opening a pipe to read it
    // waits for a writer; O_NONBLOCK covers a pipe put there in between.
    struct stat status {};
    if ((limits.followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0)
      return errno;
    if (const int error = plainFileError(status); error != 0) return error;
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (limits.followLink ? 0 : O_NOFOLLOW);
    const Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) return errno;
    // The path may name another file by now, so kind and size are taken from the one actually
    // open.
    if (::fstat(file.get(), &status) != 0) return errno;
    if (const int error = plainFileError(status); error != 0) return error;
    if (static_cast<std::size_t>(status.st_size) > limits.maxBytes) return EFBIG;
    const int error = readAll(file.get(), static_cast<std::size_t>(status.st_size), limits.maxBytes, bytes);
    if (error != 0) bytes.clear();
    return error;
  } catch (const std::bad_alloc&) {
    bytes.clear();
    return ENOMEM;
  } catch (const std::length_error&) {
    bytes.clear();
    return ENOMEM;
  }
}

int ReplaceFileText(const std::filesystem::path& path, std::string_view text,
                    const ReplaceOptions& options) noexcept {
  try {
    // A short fixed pattern, so that a long file name cannot make the
    // temporary one too long.
    std::string temporary = (path.parent_path() / ".replace-XXXXXX").string();
    // mkstemp writes the real name over the X's, so temporary names the new file from here on.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return errno;
    mode_t mode = 0644;
    if (options.mode >= 0) {
      mode = static_cast<mode_t>(options.mode) & 07777;
    } else if (struct stat old{}; ::stat(path.c_str(), &old) == 0) {
      mode = old.st_mode & 0777;
    }
    // mkstemp creates the file for its owner alone, and fchmod sets the bits without the umask.
    int error = ::fchmod(descriptor, mode) != 0 ? errno : 0;
    std::size_t written = 0;
    // A write may take only part: after 4 of 10 bytes the next starts at offset 4. An interrupted
    // one leaves error at 0 and is tried again.
    while (error == 0 && written < text.size()) {
      const ssize_t now = ::write(descriptor, text.data() + written, text.size() - written);
      if (now < 0) {
        if (errno != EINTR) error = errno;
        continue;
      }
      written += static_cast<std::size_t>(now);
    }
    if (error == 0 && options.sync && ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

std::string ErrorText(int error) { return std::generic_category().message(error); }

}  // namespace quillmar::files
