/*
 * Checks, decodes and cleans text that travels in XML or goes to a log. One UTF-8 scanner serves
 * both the checks, which refuse a bad text, and the cleaning functions, which replace the bad
 * bytes and go on. The reference decoder copies ordinary bytes unchecked, so it does not vouch for
 * their UTF-8. No state is kept between calls.
 */
#include "localservice/wire_text.h"

#include <cstdint>
#include <utility>

namespace quillmar::localservice {

namespace {

// Length of the UTF-8 sequence that starts at text[at], or 0 when the bytes
// there form none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  // Plain char may be signed; unsigned bytes keep the range tests below right.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned int codePoint = 0;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so leaving them out spares two-byte
  // sequences a later check.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a cut-off sequence.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0u) != 0x80u) return 0;
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  // Refuses overlong forms and the surrogates, which UTF-8 may not encode.
  if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) return 0;
  if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) return 0;
  // U+FFFE and U+FFFF are no XML characters either.
  if (codePoint == 0xFFFE || codePoint == 0xFFFF) return 0;
  return length;
}

}  // namespace

// An empty text is valid, and so are control characters, which recordTextProblem therefore tests
// itself.
bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Answers the first problem as a phrase without a subject, or nullopt for an acceptable text. The
// limit counts bytes, not characters. Tabs and line breaks are refused as control characters,
// while 0x7F passes.
std::optional<std::string> recordTextProblem(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return "is longer than " + std::to_string(maxBytes) + " bytes";
  if (!isValidUtf8(text)) return std::string("is not UTF-8 text");
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return std::string("holds a control character");
  return std::nullopt;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// XML 1.0 Char: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF].
bool isXmlCharacter(std::uint32_t codePoint) {
  return codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD ||
         (codePoint >= 0x20 && codePoint <= 0xD7FF) || (codePoint >= 0xE000 && codePoint <= 0xFFFD) ||
         (codePoint >= 0x10000 && codePoint <= 0x10FFFF);
}

// Expects a code point that isXmlCharacter has accepted; surrogates are not caught here. Example:
// 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The code point of a character reference's digits ("65" or "x41"), or
// nullopt when they are no number or name no XML character.
std::optional<std::uint32_t> characterReference(std::string_view digits) {
  unsigned base = 10;
  // Only a small x marks hexadecimal, as in XML; a capital X fails in the digit loop.
  if (!digits.empty() && digits.front() == 'x') {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    value = value * base + digit;
    // Testing after each digit keeps the 32-bit value from wrapping: the largest next step is
    // 0x10FFFF * 16 + 15.
    if (value > 0x10FFFF) return std::nullopt;
  }
  if (!isXmlCharacter(value)) return std::nullopt;
  return value;
}

}  // namespace

// Decodes in a single pass and never rescans its output, so "&amp;lt;" gives "&lt;" and not "<".
// On failure problem is set and text holds only the part before the bad reference.
DecodedText decodeXmlReferences(std::string_view raw) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  // A reference is short: "#x10FFFF" is the longest that can be right.
  static constexpr std::size_t kLongestReference = 10;
  DecodedText decoded;
  // Enough for the whole result, since each reference is longer than the character it stands for.
  decoded.text.reserve(raw.size());
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t amp = raw.find('&', at);
    decoded.text.append(raw.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
    if (amp == std::string_view::npos) break;
    const std::size_t semicolon = raw.find(';', amp + 1);
    // The search for ';' may run far beyond a lone '&'. In "AT&T has many shops;" it finds 16
    // characters, over the limit, so they are not taken for a name.
    if (semicolon == std::string_view::npos || semicolon - amp - 1 > kLongestReference) {
      decoded.problem = "holds an '&' that starts no reference";
      return decoded;
    }
    const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
    bool known = false;
    if (!name.empty() && name.front() == '#') {
      const auto codePoint = characterReference(name.substr(1));
      if (!codePoint) {
        decoded.problem = "holds the character reference &" + std::string(name) +
                          "; which names no character XML can carry";
        return decoded;
      }
      appendUtf8(decoded.text, *codePoint);
      known = true;
    } else {
      for (const auto& [entity, character] : kNamed)
        if (name == entity) {
          decoded.text += character;
          known = true;
        }
    }
    if (!known) {
      decoded.problem = "holds the unknown reference &" + std::string(name) + ";";
      return decoded;
    }
    at = semicolon + 1;
  }
  return decoded;
}

namespace {

// text with kReplacement for each byte that `unsafe` rejects and for each byte
// that does not start a whole UTF-8 sequence.
template <class Unsafe>
std::string replacedText(std::string_view text, Unsafe unsafe) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // The unsafe test comes first because control characters are valid one-byte sequences.
    const std::size_t length = unsafe(c) ? 0 : utf8SequenceLength(text, at);
    if (length == 0) {
      safe += kReplacement;
      // Skips one byte only, so that a good character after a broken sequence survives: E2 82 41
      // gives two replacements and then "A".
      ++at;
      continue;
    }
    safe.append(text.substr(at, length));
    at += length;
  }
  return safe;
}

}  // namespace

// Line feeds and carriage returns are replaced too, so the text cannot start a new log line.
std::string logSafeText(std::string_view text) {
  return replacedText(text, [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// Carriage returns are replaced, although XML allows them. Markup characters such as '<' and '&'
// pass unchanged, so escaping remains a separate step.
std::string xmlSafeText(std::string_view text) {
  return replacedText(text, [](unsigned char c) { return c < 0x20 && c != '\t' && c != '\n'; });
}

}  // namespace quillmar::localservice
