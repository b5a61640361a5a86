/*
 * Escapes text for HTML in three steps: the UTF-8 input becomes Windows-1252, a loop rewrites it
 * byte by byte, and the result goes back to UTF-8. In Windows-1252 each character is one byte, and
 * bytes 160 to 255 are the characters U+00A0 to U+00FF, so an entity name is found by its index
 * alone.
 */
#include "codegen/web_util.h"

#include <array>

#include "text/windows1252.h"

namespace quillmar::codegen {
namespace {

// HTML 4.01 Latin-1 entity names of the characters 160 to 255, in code order.
constexpr std::array<std::string_view, 96> kLatin1Entities = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",    //
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",    //
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",  //
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",  //
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",  //
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",    //
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",   //
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",   //
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",  //
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",    //
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",  //
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",    //
};

}  // namespace

std::string HtmlEscape(std::string_view text) {
  const std::string bytes = windows1252::toWindows1252(text);
  std::string escaped;
  escaped.reserve(bytes.size());
  for (const char c : bytes) {
    // char may be signed, and byte 233 would then be negative and fail the test against 160.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        escaped += "&quot;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        // Byte 233 (e with acute accent) takes entry 73, "eacute". Bytes 128 to 159, such as the
        // euro sign, have no entry and are copied as they are.
        if (byte >= 160) {
          escaped += '&';
          escaped += kLatin1Entities[byte - 160];
          escaped += ';';
        } else {
          escaped += c;
        }
    }
  }
  return windows1252::fromWindows1252(escaped);
}

}  // namespace quillmar::codegen
