/*
 * Splits text into lines or rewrites its line ends, with readers that first load the whole file
 * through ReadWholeFile. SplitTextLines ends a line at a lone CR, while WithCrLfLineEnds leaves
 * one inside a line as it is.
 */
#include "files/text_lines.h"

#include "files/whole_file.h"

namespace quillmar::files {

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // Steps over the LF of a CR LF pair, so "a\r\nb" gives two lines without an empty one
      // between them.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string WithCrLfLineEnds(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 32 + 2);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool lastWithoutEnd = end == std::string::npos;
    if (lastWithoutEnd) end = text.size();
    std::size_t lineEnd = end;
    // Drops one CR at most, so "a\r\r\n" keeps its first. The test against start keeps an empty
    // first line from reading before the text.
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    result.append(text, start, lineEnd - start);
    result += "\r\n";
    start = end + 1;
  }
  return result;
}

std::optional<std::string> ReadCrLfText(const std::filesystem::path& file) {
  std::string text;
  if (ReadWholeFile(file, text) != 0) return std::nullopt;
  return WithCrLfLineEnds(text);
}

int ReadTextLines(const std::filesystem::path& file, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  const int error = ReadWholeFile(file, text);
  if (error == 0) lines = SplitTextLines(text);
  return error;
}

}  // namespace quillmar::files
