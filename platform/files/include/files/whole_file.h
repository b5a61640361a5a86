#pragma once

// Reading a file whole and replacing a file's whole text. Both answer an
// errno value instead of throwing, so that each caller words the failure for
// where it happened.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace quillmar::files {

inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

struct ReadLimits {
  // A larger file is not read (EFBIG).
  std::size_t maxBytes = kNoSizeLimit;
  // False: a symbolic link at the path is not followed (ELOOP).
  bool followLink = true;
};

// Reads the plain file at path (or the file a link there names) whole into
// bytes. Returns 0, or the errno of the failure: the open's, EISDIR for a
// folder, EINVAL for any other file that is not a plain one (a pipe would
// wait for a writer), EFBIG for a file larger than limits.maxBytes, or the
// read's. bytes is left empty on failure. Never throws.
int ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                  const ReadLimits& limits = {}) noexcept;

struct ReplaceOptions {
  // True: the text reaches the disk before the rename.
  bool sync = false;
  // The new file's permission bits; negative: the old file's, or 0644.
  int mode = -1;
};

// Writes text to a new file in path's folder and renames it over path, so
// that a failure leaves the old file as it was and a reader never sees half
// a file; a link at path is replaced, not written through. Returns 0, or the
// errno of the step that failed; the new file is then removed and path is
// untouched.
int ReplaceFileText(const std::filesystem::path& path, std::string_view text,
                    const ReplaceOptions& options = {}) noexcept;

// The system's text for an errno value ("No such file or directory").
std::string ErrorText(int error);

}  // namespace quillmar::files
