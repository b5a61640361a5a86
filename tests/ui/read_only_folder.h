// Makes a folder unwritable for one scope. Root writes whatever the mode
// says, so when the tests run as root the scope also runs as the user
// "nobody" (the effective user id only; the real one stays root and takes
// it back at the end). The folders from base down are opened for others to
// pass through and read, so that "nobody" sees the same files.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace quillmar::testing {

class ReadOnlyFolder {
 public:
  ReadOnlyFolder(const std::filesystem::path& base, const std::filesystem::path& folder) : m_folder(folder) {
    if (::geteuid() == 0) {
      for (auto path = folder.parent_path();; path = path.parent_path()) {
        ::chmod(path.c_str(), 0755);
        if (path == base || path == path.parent_path()) break;
      }
    }
    ::chmod(m_folder.c_str(), 0555);
    if (::geteuid() == 0) m_asNobody = ::seteuid(kNobody) == 0;
  }
  ~ReadOnlyFolder() {
    if (m_asNobody) static_cast<void>(::seteuid(0));
    ::chmod(m_folder.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  std::filesystem::path m_folder;
  bool m_asNobody = false;
};

}  // namespace quillmar::testing
