#pragma once

// The double-quoted entries of comma texts, as the platform's comma text and
// the page layouts' column lists both write them.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar::schema {

// The entry in double quotes whose opening quote is text[i]: its text, two
// double quotes inside it standing for one. i is left after the closing
// quote, or at the end of a text that has none.
inline std::string ReadQuotedEntry(std::string_view text, std::size_t& i) {
  std::string entry;
  const std::size_t n = text.size();
  ++i;
  while (i < n) {
    if (text[i] == '"') {
      if (i + 1 < n && text[i + 1] == '"') {
        entry += '"';
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    entry += text[i++];
  }
  return entry;
}

}  // namespace quillmar::schema
