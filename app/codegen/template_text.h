#pragma once

// Text operations of template filling: the line form of a template (every
// line ended by CR LF) and the replacement of markers one after the other.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/code_names.h"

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

// ---- marker forms ---------------------------------------------------------
//
// A template asks for a marker's value in the form its place needs by
// writing the form after the marker's name: "{{__" name ":" form "__}}",
// found without regard to letter case, for example
//   {{__CLASS_NAME:ID_C__}} table("{{__TABLE_NAME:SQL_C__}}", connection);
// The forms, for the languages C (C and C++), PAS (Delphi), CS (C#), VB
// (VB.NET), JAVA and RB (REALbasic):
//   ID_<language>   the identifier form, made a valid whole token of the
//                   language together with the template's identifier
//                   characters around it (TokenIdentifier);
//   STR_<language>  the value as it stands, as the inside of a string
//                   literal of the language (StringLiteralText);
//   SQL_<language>  the value as a name in SQL text in the server type's
//                   quoting (SqlColumnName), as the inside of a string
//                   literal of the language.
// A marker without a form gives its plain value.

// A template that asks for a form its marker does not have.
class TemplateMarkerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MarkerForm {
  enum class Kind { Identifier, String, Sql };
  Kind kind;
  CodeLanguage language;
};

// The form of its name (ID_C, str_cs, ...); none for another text.
std::optional<MarkerForm> ParseMarkerForm(std::string_view form);

// One marker with a form, found in a text.
struct FormedMarker {
  std::string_view marker;  // the whole marker as written
  std::string_view name;    // between "{{__" and ":"
  std::string_view form;    // between ":" and "__}}"
  std::string_view before;  // the identifier characters directly before it
  std::string_view after;   // the identifier characters directly after it
};

// Replaces every marker with a form, from left to right, by the answer of
// formedValue; no answer leaves the marker as it stands. The answers are
// not searched for markers again; before holds the text written so far
// (answers included). Identifier characters are ASCII letters, digits and
// "_". A name is made of letters, digits, "_" and "#"; a form of letters,
// digits and "_".
std::string ReplaceFormedMarkers(
    std::string_view text, const std::function<std::optional<std::string>(const FormedMarker&)>& formedValue);

}  // namespace quillmar::codegen
