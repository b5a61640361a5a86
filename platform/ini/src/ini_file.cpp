/*
 * Reads and edits ini files as a list of classified lines. Each public operation loads the file
 * anew, finds its section and key by index, and a changing one edits the list and writes the whole
 * file back. The object itself holds just the path, so no parsed state can go stale between calls.
 * Lines that an edit does not touch are written back from their original text, which is how
 * comments and unusual spacing survive.
 */
#include "ini/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "ini/message_text.h"
#include "text/ascii.h"

namespace quillmar::ini {
namespace {

std::string_view trim(std::string_view s) { return ascii::trimmedSpace(s); }

// Both sides are trimmed, so a caller may pass " Key " and still find "key".
bool sameName(std::string_view a, std::string_view b) { return ascii::equalsIgnoringCase(trim(a), trim(b)); }

// One line of the file, classified once when the file is read.
struct Line {
  // Other covers blank lines, comments and anything unparsable; such lines carry their text alone,
  // with name and value left empty.
  enum class Kind { Other, Section, Key };
  std::string text;  // without its line end
  Kind kind = Kind::Other;
  std::string name;   // section or key name, trimmed
  std::string value;  // key value, trimmed and unquoted
};

// Splits off the meaning of a line while keeping its text intact: the line ` Port = "80" ` gets
// the name Port and the value 80, yet is saved with its blanks and quotes.
Line classify(std::string text) {
  Line line;
  line.text = std::move(text);
  std::string_view t = trim(line.text);
  if (t.empty() || t.front() == ';' || t.front() == '#') return line;
  if (t.front() == '[') {
    // Text after the bracket is ignored, so "[A] note" names section A. Without a closing bracket
    // the line stays Other and therefore does not end the section before it.
    const auto close = t.find(']');
    if (close != std::string_view::npos) {
      line.kind = Line::Kind::Section;
      line.name = std::string(trim(t.substr(1, close - 1)));
    }
    return line;
  }
  const auto eq = t.find('=');
  // An equals sign in first place leaves no key name. The split is at the first one, so "a=b=c"
  // has the value "b=c".
  if (eq == std::string_view::npos || eq == 0) return line;
  std::string_view key = trim(t.substr(0, eq));
  if (key.empty()) return line;
  std::string_view value = trim(t.substr(eq + 1));
  // The length check keeps a lone quote from counting as both ends of a pair. One pair is removed
  // at most, so a doubly quoted value keeps its inner quotes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  line.kind = Line::Kind::Key;
  line.name = std::string(key);
  line.value = std::string(value);
  return line;
}

// The whole file as lines, with the line-end style it uses.
struct Document {
  std::vector<Line> lines;
  std::string lineEnd = "\n";
  bool endsWithLineEnd = true;
  // A UTF-8 byte-order mark before the first line; kept when writing.
  bool byteOrderMark = false;

  // Index of the first header of the section, or nothing.
  std::optional<std::size_t> findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind == Line::Kind::Section && sameName(lines[i].name, section)) return i;
    }
    return std::nullopt;
  }

  // One past the last line of the section that starts at header index.
  std::size_t sectionEnd(std::size_t header) const {
    // For the last section this is the number of lines. Comments and blank lines before the next
    // header belong to the range.
    std::size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Line::Kind::Section) ++i;
    return i;
  }

  // Looks in the first section of that name alone; a key that stands just in a later section of
  // the same name is not found.
  std::optional<std::size_t> findKey(std::string_view section, std::string_view ident) const {
    const auto header = findSection(section);
    if (!header) return std::nullopt;
    const auto end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
      if (lines[i].kind == Line::Kind::Key && sameName(lines[i].name, ident)) return i;
    }
    return std::nullopt;
  }
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Document load(const std::filesystem::path& fileName) {
  Document doc;
  std::ifstream in(fileName, std::ios::binary);
  // A file that cannot be opened gives an empty document with the default LF ending, so readers
  // fall back to their defaults and writers start a new file.
  if (!in) return doc;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string content = buffer.str();
  // Editors may start a UTF-8 file with a byte-order mark; it is no part of
  // the first line, which would otherwise not read as a section header.
  if (content.starts_with(kByteOrderMark)) {
    doc.byteOrderMark = true;
    content.erase(0, kByteOrderMark.size());
  }
  // A single CR LF anywhere selects CR LF for the whole document when it is saved.
  if (content.find("\r\n") != std::string::npos) doc.lineEnd = "\r\n";
  doc.endsWithLineEnd = content.empty() || content.back() == '\n';
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find('\n', start);
    // A last line without LF runs to the end of the content. For "A\nB" the second line starts at
    // 2 and ends at 3, and the next start of 4 stops the loop.
    if (end == std::string::npos) end = content.size();
    std::string text = content.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    doc.lines.push_back(classify(std::move(text)));
    start = end + 1;
  }
  return doc;
}

[[noreturn]] void failWrite(const std::filesystem::path& fileName, const std::string& reason) {
  throw IniFileError("Unable to write to " + quotedPath(fileName) + ": " + reason);
}

// Writes the whole content. A file that does not exist yet is created
// readable and writable by its owner only: the program's ini file holds the
// encrypted passwords of its logins. An existing file keeps its permissions.
void writeFile(const std::filesystem::path& fileName, std::string_view content) {
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) failWrite(fileName, std::strerror(errno));
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    // An interrupted call has stored nothing, so it is simply repeated; a short write instead
    // advances the offset and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The error number is taken before close, which may overwrite it. A write that returns 0
      // sets none, so a general I/O error stands in.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      failWrite(fileName, std::strerror(error));
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close, so its result counts as part of the
  // write.
  if (::close(fd) != 0) failWrite(fileName, std::strerror(errno));
}

void save(const std::filesystem::path& fileName, const Document& doc) {
  std::string content;
  if (doc.byteOrderMark) content += kByteOrderMark;
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    content += doc.lines[i].text;
    // The last line gets an ending only if the file had one or an edit asked for it.
    if (i + 1 < doc.lines.size() || doc.endsWithLineEnd) content += doc.lineEnd;
  }
  writeFile(fileName, content);
}

bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Takes the sign first, then the prefix, so "-$1F" is read as 31 in base 16 and becomes -31.
std::optional<int> parseInteger(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The "0x" prefix counts only with a digit position after it; a bare "0x" stays decimal and is
  // rejected at the "x".
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  // The wider type lets -2147483648 through: its magnitude 2147483648 exceeds an int until the
  // sign is applied. It also lets "$FFFFFFFF" parse as 4294967295 and then fail the range check
  // instead of wrapping to -1.
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The parse must use up the whole text, so "12ab" is no number rather than 12.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// Building the line through classify keeps its kind, name and value in step with the text that
// will be saved.
Line keyLine(std::string_view ident, std::string_view value) {
  return classify(std::string(ident) + "=" + std::string(value));
}

}  // namespace

IniFile::IniFile(std::filesystem::path fileName) : m_fileName(std::move(fileName)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view ident,
                                std::string_view defaultValue) const {
  const Document doc = load(m_fileName);
  const auto key = doc.findKey(section, ident);
  if (!key) return std::string(defaultValue);
  return doc.lines[*key].value;
}

int IniFile::ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const {
  const Document doc = load(m_fileName);
  const auto key = doc.findKey(section, ident);
  if (!key) return defaultValue;
  // A key that exists but holds no valid int also gives the default.
  return parseInteger(doc.lines[*key].value).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  // A line break would end the line early and make the rest of the text a
  // line of its own: "ann\r\nPassword=x" as a value would add a key.
  if (holdsLineBreak(section) || holdsLineBreak(ident) || holdsLineBreak(value)) {
    failWrite(m_fileName, "a section name, key name or value holds a line break");
  }
  Document doc = load(m_fileName);
  if (const auto key = doc.findKey(section, ident)) {
    // Keep the key's spelling as it stands in the file.
    doc.lines[*key] = keyLine(doc.lines[*key].name, value);
  } else if (const auto header = doc.findSection(section)) {
    // Append after the section's last non-blank line.
    std::size_t at = doc.sectionEnd(*header);
    while (at > *header + 1 && trim(doc.lines[at - 1].text).empty()) --at;
    // With a header at 0, a key at 1, a blank line at 2 and the next header at 3, the new key goes
    // in at 2, so the blank line still separates the sections. In a section without content it
    // follows the header directly.
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), keyLine(trim(ident), value));
    // The new line may be the last one of a file that had no final line end.
    doc.endsWithLineEnd = true;
  } else {
    // A blank line sets the new section apart, unless the file is empty or already ends with one.
    if (!doc.lines.empty() && !trim(doc.lines.back().text).empty()) doc.lines.push_back(classify(""));
    doc.lines.push_back(classify("[" + std::string(trim(section)) + "]"));
    doc.lines.push_back(keyLine(trim(ident), value));
    doc.endsWithLineEnd = true;
  }
  save(m_fileName, doc);
}

void IniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

// A header with no keys under it counts as missing here, although ReadSections lists it.
bool IniFile::SectionExists(std::string_view section) const { return !ReadSection(section).empty(); }

bool IniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return load(m_fileName).findKey(section, ident).has_value();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> names;
  const Document doc = load(m_fileName);
  const auto header = doc.findSection(section);
  if (!header) return names;
  const auto end = doc.sectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (doc.lines[i].kind != Line::Kind::Key) continue;
    // A repeated key is listed once, in its first spelling, in line with findKey, which reads the
    // first one.
    const bool seen = std::any_of(names.begin(), names.end(),
                                  [&](const std::string& n) { return sameName(n, doc.lines[i].name); });
    if (!seen) names.push_back(doc.lines[i].name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Line& line : load(m_fileName).lines) {
    if (line.kind != Line::Kind::Section) continue;
    const bool seen =
        std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, line.name); });
    if (!seen) names.push_back(line.name);
  }
  return names;
}

// Each value is looked up again by name, so the lines "A=1" and "a=2" give the single entry "A=1".
// Entries are rebuilt from the trimmed name and the unquoted value, not copied from the file.
std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> values;
  const Document doc = load(m_fileName);
  for (const std::string& name : ReadSection(section)) {
    values.push_back(name + "=" + doc.lines[*doc.findKey(section, name)].value);
  }
  return values;
}

void IniFile::EraseSection(std::string_view section) {
  Document doc = load(m_fileName);
  bool changed = false;
  // Removing lines shifts the indexes behind them, so each round searches again from the top until
  // no section of that name is left.
  while (const auto header = doc.findSection(section)) {
    const auto end = doc.sectionEnd(*header);
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*header),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(end));
    changed = true;
  }
  // Nothing is written when no section matched, so a missing file is not created by erasing from
  // it.
  if (changed) save(m_fileName, doc);
}

void IniFile::DeleteKey(std::string_view section, std::string_view ident) {
  Document doc = load(m_fileName);
  const auto key = doc.findKey(section, ident);
  // Returning here leaves the file untouched when there is nothing to delete.
  if (!key) return;
  doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*key));
  save(m_fileName, doc);
}

}  // namespace quillmar::ini
