#pragma once

// Text pieces of the Silverlight page generator: the line form of its
// templates, their markers, and how a value from outside (a caption, a table
// or field name, the namespace) is written where it lands in the generated
// C# and XAML.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar::silver {

// A template's text in line form: CR LF, a lone CR and a lone LF each end a
// line, and every line, the last included, ends with CR LF.
std::string TemplateLines(std::string_view text);

// One marker ("{{__NAME__}}") and the text that replaces it.
using MarkerValue = std::pair<std::string_view, std::string>;

// Every occurrence of each marker replaced by its value, letter case
// counting. The text is scanned once from left to right and inserted values
// are never scanned again, so a value that happens to hold a marker stays as
// it is. Markers that occur in the text in the order of the list give the
// same result as replacing them one after the other.
std::string FillMarkers(std::string_view text, const std::vector<MarkerValue>& markers);

// The UTF-8 text as the inside of a C# string literal ("..."): backslash and
// double quote with a backslash, CR, LF and tab as \r \n \t, every other
// control character and C#'s further line breaks (U+0085, U+2028, U+2029)
// as \uXXXX; every other character unchanged.
std::string CSharpStringLiteralText(std::string_view text);

// A name inside a longer C# identifier, after a prefix ("Get" + name +
// "RecordCountAsync"): every byte other than an ASCII letter, digit or "_"
// becomes "_" (codegen::IdentifierForm).
std::string CSharpNamePart(std::string_view name);

// A name as a C# identifier of its own: the name part, with a "_" before a
// leading digit and, when it is then a keyword of C#, an "@" before it.
// An empty name stays empty (callers refuse it or leave the place empty).
std::string CSharpIdentifier(std::string_view name);
// The same name as the runtime knows it (in XAML, in a binding path): the
// identifier without the "@" that only C# source needs.
std::string ClrIdentifier(std::string_view name);
// A dotted name (a namespace): each part between the dots as above.
std::string CSharpDottedName(std::string_view name);
std::string ClrDottedName(std::string_view name);

// Why a name cannot be the namespace or the service name of the generated
// code, as a message for the user; empty when it can. Refused: an empty
// name or one of blanks only and, in the namespace, such a part between
// dots (each part names a namespace of its own).
std::string NamespaceProblem(std::string_view name);
std::string ServiceNameProblem(std::string_view name);
// The code options' check, as the code options dialog and the generator
// both make it: the namespace's problem, else the service name's, else
// empty.
std::string CodeOptionsProblem(std::string_view codeNamespace, std::string_view serviceName);

// The text as the whole value of a XAML attribute in double quotes: escaped
// as the metadata document escapes attribute values (schema/xml_text.h: the
// five entities, TAB, LF and CR as character references, so they survive
// attribute normalisation and stay inside one line, and visible stand-ins
// for what XML cannot carry), and a leading "{" escaped with "{}" so it is
// not read as a markup extension.
std::string XamlAttributeText(std::string_view text);

// Writes text to file, replacing it: the text goes to a new file in the same
// folder first, which then takes the file's place, so a failed write leaves
// the previous file as it was. Throws std::runtime_error("Cannot create file
// <path>") when the file cannot be written.
void ReplaceFile(const std::filesystem::path& file, std::string_view text);

}  // namespace quillmar::silver
