// Finding the ":1" / ":name" parameter markers of a command text and
// rewriting them into a backend's own marker style.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend.h"

namespace quillmar::sqlapi {

struct MarkerParse {
  // The text around the markers: pieces.size() == occurrences.size() + 1;
  // the native text is pieces[0] marker pieces[1] marker ... pieces[n].
  std::vector<std::string> pieces;
  // Distinct parameter names, in order of first occurrence, as written
  // (without the colon). Names are matched without regard to ASCII case.
  std::vector<std::string> names;
  // Per marker occurrence: its index into names.
  std::vector<int> occurrences;
};

// A marker is ":" followed by letters, digits and "_". Not markers: anything
// inside '...' literals ('' escapes; E'...' also \ escapes), "..." `...`
// and [...] quoted names, -- and /* */ comments, $tag$...$tag$ strings, and
// "::" casts.
MarkerParse parseParameterMarkers(std::string_view text);

// The command text with each marker replaced: Dollar gives "$k" with k the
// number of the distinct parameter (a repeated name repeats its number),
// Question gives "?" per occurrence.
std::string nativeCommandText(const std::vector<std::string>& pieces, const std::vector<int>& occurrences,
                              MarkerStyle style);

}  // namespace quillmar::sqlapi
