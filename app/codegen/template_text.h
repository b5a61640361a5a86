#pragma once

// Text operations of template filling: the line form of a template (every
// line ended by CR LF) and the replacement of markers one after the other.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::codegen {

// The text split into lines and joined again with CR LF after every line:
// CR LF, a lone CR and a lone LF each end a line, a NUL ends the text, and a
// last line without a line break gets one. Empty text stays empty.
std::string NormalizeLineBreaks(std::string_view text);

// Every occurrence of find replaced by replacement, searched from left to
// right without looking into inserted text; letter case of the ASCII letters
// is ignored when ignoreCase is set. An empty find changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool ignoreCase);

// One marker and the value that replaces it.
struct MarkerValue {
  std::string_view marker;  // begins with "{{__"
  std::string_view value;
};

// Replaces the markers one after the other, in list order, each everywhere
// in the text left by the previous ones and without regard to ASCII letter
// case, and brings the text back to its line form after each replacement.
// The result equals joining, replacing and splitting the lines once per
// marker, but costs one pass over the text only for markers that occur:
// the places where a marker can start ("{{__") are tracked as the text
// changes. text must already be in line form (NormalizeLineBreaks).
// beforeEachMarker, when set, is called before each marker.
std::string ReplaceMarkers(std::string text, const std::vector<MarkerValue>& markers,
                           const std::function<void()>& beforeEachMarker);

}  // namespace quillmar::codegen
