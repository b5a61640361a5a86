/*
 * Splits a command text at its parameter markers and joins it again with a backend's own markers.
 * The parser makes one pass from left to right, copying quoted runs, comments and casts whole so
 * that a colon inside them is never taken for a marker. Each marker ends the current piece and
 * records an index into the distinct names. The rebuilding step needs only the pieces and those
 * indexes, so one parse can serve either marker style.
 */
#include "param_markers.h"

#include "text/ascii.h"

#include <cctype>

namespace quillmar::sqlapi {

namespace {

// The cast matters because std::isalnum is undefined for a negative char, which a byte of 0x80 or
// above can be.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Identifier characters as PostgreSQL sees them before a "$": a dollar
// quote cannot start right after one of these.
bool isIdentifierChar(char c) { return isNameChar(c) || c == '$' || static_cast<unsigned char>(c) >= 0x80; }

// End (one past) of a quoted run that starts at text[start] == open and ends
// with close; a doubled close stands for itself when doubledEscapes is set.
std::size_t skipQuoted(std::string_view text, std::size_t start, char close, bool doubledEscapes,
                       bool backslashEscapes) {
  std::size_t i = start + 1;
  while (i < text.size()) {
    const char c = text[i];
    if (backslashEscapes && c == '\\') {
      // If the backslash is the last character, this steps past the end; the loop then stops and
      // text.size() is returned.
      i += 2;
      continue;
    }
    if (c == close) {
      if (doubledEscapes && i + 1 < text.size() && text[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // An unterminated run takes the rest of the text, so no marker is found after its opener.
  return text.size();
}

// When text[start] begins a $tag$ opener, the end of the whole dollar-quoted
// string; otherwise start (not a dollar quote).
std::size_t skipDollarQuoted(std::string_view text, std::size_t start) {
  if (start > 0 && isIdentifierChar(text[start - 1])) return start;
  std::size_t i = start + 1;
  // A tag cannot begin with a digit, which keeps "$1" from opening a string.
  if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) return start;
  while (i < text.size() && (isNameChar(text[i]) || static_cast<unsigned char>(text[i]) >= 0x80)) ++i;
  if (i >= text.size() || text[i] != '$') return start;
  // The tag keeps both dollar signs. For "$a$ x $a$" it is "$a$", the search from 3 finds the
  // closer at 6, and the result is 9.
  const std::string_view tag = text.substr(start, i - start + 1);
  const std::size_t close = text.find(tag, i + 1);
  return close == std::string_view::npos ? text.size() : close + tag.size();
}

}  // namespace

MarkerParse parseParameterMarkers(std::string_view text) {
  MarkerParse result;
  std::string piece;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto copyRun = [&](std::size_t end) {
    piece.append(text.substr(i, end - i));
    i = end;
  };
  while (i < n) {
    const char c = text[i];
    switch (c) {
      case '\'': {
        // The E counts as a prefix only when it stands alone: in "nameE'" it ends an identifier,
        // and backslashes stay ordinary.
        const bool escapeString =
            i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e') && (i < 2 || !isIdentifierChar(text[i - 2]));
        copyRun(skipQuoted(text, i, '\'', true, escapeString));
        continue;
      }
      case '"':
        copyRun(skipQuoted(text, i, '"', true, false));
        continue;
      case '`':
        copyRun(skipQuoted(text, i, '`', true, false));
        continue;
      case '[':
        copyRun(skipQuoted(text, i, ']', false, false));
        continue;
      case '-':
        if (i + 1 < n && text[i + 1] == '-') {
          const std::size_t end = text.find('\n', i);
          copyRun(end == std::string_view::npos ? n : end);
          continue;
        }
        break;
      case '/':
        if (i + 1 < n && text[i + 1] == '*') {
          const std::size_t end = text.find("*/", i + 2);
          copyRun(end == std::string_view::npos ? n : end + 2);
          continue;
        }
        break;
      case '$': {
        const std::size_t end = skipDollarQuoted(text, i);
        if (end != i) {
          copyRun(end);
          continue;
        }
        break;
      }
      case ':':
        if (i + 1 < n && text[i + 1] == ':') {
          // Both colons are taken at once; otherwise the second one in "x::int" would start a
          // marker named "int".
          copyRun(i + 2);
          continue;
        }
        if (i + 1 < n && isNameChar(text[i + 1])) {
          std::size_t end = i + 1;
          while (end < n && isNameChar(text[end])) ++end;
          // For ":id + :ID" the names are {"id"}, the occurrences {0, 0} and the pieces {"", " +
          // ", ""}.
          const std::string_view name = text.substr(i + 1, end - i - 1);
          int index = -1;
          for (std::size_t k = 0; k < result.names.size(); ++k)
            if (ascii::equalsIgnoringCase(result.names[k], name)) {
              index = static_cast<int>(k);
              break;
            }
          if (index < 0) {
            index = static_cast<int>(result.names.size());
            result.names.emplace_back(name);
          }
          result.occurrences.push_back(index);
          result.pieces.push_back(std::move(piece));
          piece.clear();
          i = end;
          continue;
        }
        break;
      default:
        break;
    }
    piece.push_back(c);
    ++i;
  }
  // Pushed even when empty, so there is always one more piece than markers.
  result.pieces.push_back(std::move(piece));
  return result;
}

std::string nativeCommandText(const std::vector<std::string>& pieces, const std::vector<int>& occurrences,
                              MarkerStyle style) {
  std::string text;
  std::size_t total = 0;
  // The 4 is only an estimate of marker length; the string still grows if markers are longer.
  for (const auto& piece : pieces) total += piece.size() + 4;
  text.reserve(total);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    text += pieces[k];
    if (k < occurrences.size()) {
      if (style == MarkerStyle::Dollar) {
        text += '$';
        // Indexes count from 0 but dollar numbers from 1, so occurrences {0, 1, 0} give $1, $2,
        // $1.
        text += std::to_string(occurrences[k] + 1);
      } else {
        text += '?';
      }
    }
  }
  return text;
}

}  // namespace quillmar::sqlapi
