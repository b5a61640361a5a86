#pragma once

// Outside text written into an XML document by hand-made templates, as the
// metadata document's writer writes it.

#include <string>
#include <string_view>

namespace quillmar::schema {

// The text as the value of an attribute in double quotes: the five entities,
// TAB, LF and CR as character references, and what XML 1.0 cannot carry
// replaced by a visible stand-in (a control character by its picture,
// U+2400 + its code; a byte that begins no well-formed UTF-8 character by
// U+FFFD). Every other character is kept.
std::string XmlAttributeValue(std::string_view text);

}  // namespace quillmar::schema
