// Writing test texts into XML documents and SOAP messages by hand.
#pragma once

#include <string>
#include <string_view>

namespace quillmar::testing {

// The text as XML element text or attribute value: "&", "<", ">", '"' and
// "'" as their entities, and CR as "&#13;" (a parser reads a bare CR as a
// line feed, or as a blank in an attribute value).
inline std::string xmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace quillmar::testing
