/*
 * Reduces a client's file name to its last path component, or judges whether a name is plain
 * enough to use as it stands.
 */
#include "localservice/file_names.h"

#include "localservice/wire_text.h"

namespace quillmar::localservice {

namespace {

bool holdsControlCharacter(std::string_view name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

std::optional<std::string> uploadStoreName(std::string_view clientFileName) {
  // Both separators count on every platform: a\b/c.txt gives c.txt, and a name ending in a slash
  // gives an empty one, refused below.
  const std::size_t slash = clientFileName.find_last_of("/\\");
  const std::string_view name =
      slash == std::string_view::npos ? clientFileName : clientFileName.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return std::nullopt;
  if (!isValidUtf8(name) || holdsControlCharacter(name)) return std::nullopt;
  return std::string(name);
}

bool isPlainFileName(std::string_view name) {
  // The leading-dot test covers "." and ".." as well as hidden names.
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  return isValidUtf8(name) && !holdsControlCharacter(name);
}

}  // namespace quillmar::localservice
