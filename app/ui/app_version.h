// The program's version, compiled in from the project version of the build.
#pragma once

#include <optional>
#include <string>

namespace quillmar::ui {

struct VersionNumbers {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned release = 0;
  unsigned build = 0;
};

// The version this program was built with; nothing when the build gave none.
std::optional<VersionNumbers> compiledVersion();

// "major.minor.release", with ".build" when withBuild; empty text without a
// version.
std::string versionText(const std::optional<VersionNumbers>& version, bool withBuild);

}  // namespace quillmar::ui
