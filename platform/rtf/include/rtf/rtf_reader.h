// Reader of the rich-text subset the program's help pages use: groups,
// paragraphs (\par), bold, italic and underline (\b \i \ul, each with an
// optional 0 that turns it off, \ulnone, \plain), font size in half points
// (\fs), tabs and line breaks (\tab \line), the escapes \\ \{ \} \~ \_ and
// \'hh (Windows-1252), Unicode characters (\uN with \ucN replacement
// characters) and the common typographic symbols (\emdash, \lquote, ...).
// Font and colour tables, style sheets, document information, pictures and
// every destination marked with \* are skipped.
//
// Any byte sequence is read without failing: unbalanced braces, numbers of
// any length and nesting of any depth give a document; a text that does not
// begin with "{\rtf" is taken as plain text, one paragraph per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::rtf {

// Font sizes in half points; 24 (12 points) is the RTF default.
inline constexpr int kDefaultFontSize = 24;
// Sizes are kept within these bounds (1 to 500 points).
inline constexpr int kMinFontSize = 2;
inline constexpr int kMaxFontSize = 1000;

struct CharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int fontSize = kDefaultFontSize;  // half points

  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// A stretch of text in one format; the text is UTF-8, tabs as "\t" and line
// breaks inside a paragraph as "\n".
struct Run {
  std::string text;
  CharFormat format;

  friend bool operator==(const Run&, const Run&) = default;
};

struct Paragraph {
  std::vector<Run> runs;

  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

// The paragraphs in order; the text after the last \par is the last
// paragraph (left out when it holds no text).
struct Document {
  std::vector<Paragraph> paragraphs;

  // The text of all paragraphs, each followed by "\n".
  std::string plainText() const;
};

Document ReadRtf(std::string_view text);

}  // namespace quillmar::rtf
