/*
 * Turns the build's four version macros into a value and formats it; if one macro is missing, both
 * value and text are empty.
 */
#include "app_version.h"

namespace quillmar::ui {

std::optional<VersionNumbers> compiledVersion() {
#if defined(QUILLMAR_VERSION_MAJOR) && defined(QUILLMAR_VERSION_MINOR) && defined(QUILLMAR_VERSION_PATCH) && \
    defined(QUILLMAR_VERSION_BUILD)
  // Filled by position, so the patch number lands in release.
  return VersionNumbers{QUILLMAR_VERSION_MAJOR, QUILLMAR_VERSION_MINOR, QUILLMAR_VERSION_PATCH,
                        QUILLMAR_VERSION_BUILD};
#else
  return std::nullopt;
#endif
}

std::string versionText(const std::optional<VersionNumbers>& version, bool withBuild) {
  if (!version) return {};
  std::string text = std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
                     std::to_string(version->release);
  if (withBuild) text += "." + std::to_string(version->build);
  return text;
}

}  // namespace quillmar::ui
