#pragma once

// Checks on texts that arrive from clients and a cleaner for texts that leave
// in XML replies.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::localservice {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// Why a text cannot be stored in a record member of maxBytes bytes (not
// counting the terminator): too long, not UTF-8, or holding a control
// character (below 0x20). nullopt when it can.
std::optional<std::string> recordTextProblem(std::string_view text, std::size_t maxBytes);

// A text or attribute value as it stands in the XML document, with its
// references replaced: the five named entities (&lt; &gt; &amp; &quot; &apos;)
// and character references (&#N; &#xH;). Answers the reason instead when a
// reference is unknown, unterminated or names a character that XML 1.0
// cannot carry (U+0000 among them, which would end the text early for
// every reader that stops at a NUL).
struct DecodedText {
  std::string text;
  std::optional<std::string> problem;
};
DecodedText decodeXmlReferences(std::string_view raw);

// The text for one line of the service's log: every control character
// (line breaks and tabs included, and DEL) and every byte of broken UTF-8
// replaced by U+FFFD, so that a client's text can neither end the line early
// nor forge further lines.
std::string logSafeText(std::string_view text);

// The text with every byte that XML 1.0 cannot carry unchanged (control
// characters other than tab and line feed, bytes of broken UTF-8) replaced by
// U+FFFD, so that a reply stays well-formed whatever a database row holds.
std::string xmlSafeText(std::string_view text);

}  // namespace quillmar::localservice
