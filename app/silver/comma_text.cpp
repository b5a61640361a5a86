/*
 * Turns a list of texts into one comma-separated text and back. CommaText quotes the entries that
 * a reader could mistake; SplitCommaText walks the text with a single index, which ReadQuotedEntry
 * shares and moves past a quoted entry.
 */
#include "silver/comma_text.h"

#include "schema/quoted_text.h"

namespace quillmar::silver {

namespace {

bool needsQuotes(std::string_view entry) {
  for (const char c : entry) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F || c == ',' || c == '"') return true;
  }
  return false;
}

}  // namespace

std::string CommaText(const std::vector<std::string>& entries) {
  // Without this case the list would come out as empty text, which SplitCommaText reads as no
  // entries at all.
  if (entries.size() == 1 && entries.front().empty()) return "\"\"";
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& entry = entries[i];
    if (!needsQuotes(entry)) {
      text += entry;
      continue;
    }
    text += '"';
    for (const char c : entry) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> entries;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    std::string entry;
    if (text[i] == '"') entry = schema::ReadQuotedEntry(text, i);
    // Unquoted text, or anything between a closing quote and the next comma.
    while (i < n && text[i] != ',') entry += text[i++];
    entries.push_back(std::move(entry));
    if (i < n) {
      ++i;  // the comma
      // For "a," the loop ends right after the comma, so the empty last entry has to be added
      // here.
      if (i == n) entries.emplace_back();
    }
  }
  return entries;
}

}  // namespace quillmar::silver
