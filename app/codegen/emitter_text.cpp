/*
 * Small text helpers from which the emitters assemble generated source; each returns a new string
 * and leaves the caller's text unchanged.
 */
#include "codegen/emitter_text.h"

namespace quillmar::codegen {

std::string Cat(std::initializer_list<std::string_view> pieces) {
  // The total is summed first so that the appends need no further allocation.
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const std::string_view piece : pieces) out.append(piece);
  return out;
}

std::string UpTo(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string ReplaceChar(std::string_view text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == from) out.append(to);
    else out.push_back(c);
  }
  return out;
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement) {
  // An empty search text would match without moving start forward, and the loop would never end.
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t pos = text.find(find); pos != std::string_view::npos; pos = text.find(find, start)) {
    out.append(text.substr(start, pos - start)).append(replacement);
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // with "..\.." replaced by ".", "..\..\.." becomes ".\..".
    start = pos + find.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append(kCrLf);
    out.append(lines[i]);
  }
  return out;
}

}  // namespace quillmar::codegen
