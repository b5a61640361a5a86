/*
 * Builds the filled text in one pass from left to right, so a marker that occurs inside an
 * inserted value is not replaced again.
 */
#include "schema/script_text.h"

#include <algorithm>

#include "text/ascii.h"

namespace quillmar::schema {

std::string ReplaceMarkerIgnoringCase(const std::string& text, const std::string& marker,
                                      const std::string& value) {
  // An empty marker would match everywhere without moving i forward, and the loop would never end.
  if (marker.empty()) return text;
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool match = text.size() - i >= marker.size() &&
                       std::equal(marker.begin(), marker.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                                  [](char a, char b) { return ascii::lower(a) == ascii::lower(b); });
    if (match) {
      result += value;
      i += marker.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

}  // namespace quillmar::schema
