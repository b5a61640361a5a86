#pragma once

// How names from the database (tables, columns) are written into generated
// code. A name is outside input: it may hold quotes, backslashes, line
// breaks, comment marks or anything else the server accepts in a delimited
// identifier. Each place it lands has its own rule:
//
// - identifiers (record members, #define names, Delphi, REALbasic, C# and
//   Java member names, XML element names derived from them) and comments
//   take the identifier form; where it makes a whole token, TokenIdentifier
//   also keeps it off the language's keywords and gives it a valid start;
// - string literals take the name escaped by that language's literal rules;
// - SQL text takes the name as it stands when it is a plain identifier, and
//   otherwise as a delimited identifier in the server type's quoting;
// - free text from a document in a place the engine cannot see takes
//   InertText.
//
// A plain identifier (ASCII letters, digits and "_", not starting with a
// digit) comes out of every rule unchanged except the literal rules, which
// leave it unchanged as well, and TokenIdentifier, which changes it only
// where it makes one of the language's keywords.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::codegen {

// The languages of generated code.
enum class CodeLanguage { C, Pascal, CSharp, VisualBasic, Java, RealBasic };

// A name that cannot be written into generated code in any safe form (an
// identifier that would be empty, two columns that would share one member).
// The message names the table and says how to rename what stands in the
// way; the generation stops.
class UnusableNameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ASCII letters, digits and "_", not empty and not starting with a digit.
bool IsPlainIdentifier(std::string_view name) noexcept;

// The name with every byte other than an ASCII letter, digit or "_"
// replaced by "_" (one per byte, so the length stays). The emitters always
// put a prefix before it (sz_, i_, the table name), so a leading digit stays.
std::string IdentifierForm(std::string_view name);

// Whether the word is a keyword (or reserved word) of the language; letter
// case counts in C and C++, C# and Java, not in Pascal, VB.NET and
// REALbasic. C covers the keywords of C and of C++ together.
bool IsKeyword(CodeLanguage language, std::string_view word);

// The identifier text that stands in a token of generated code between the
// identifier characters before and after it (the text around it in the
// template; empty at a token's edge), so that the whole token is an
// identifier of the language: identifier is taken in its identifier form;
// where it begins the token and the token would not begin as the language
// requires (a digit; in VB.NET also nothing but underscores, in REALbasic
// anything but a letter), "N" goes in front; where the token would be a
// keyword, "_" goes after it. An empty identifier stays empty (the caller
// decides about an empty token).
std::string TokenIdentifier(CodeLanguage language, std::string_view before, std::string_view identifier,
                            std::string_view after);

// The bytes of text as the inside of a C or C++ string literal ("..."):
// backslash, double quote and question mark (trigraphs) are written with a
// backslash; control characters, DEL, bytes from 0x80 and the braces as
// three-digit octal escapes, so that the literal holds exactly these bytes
// whatever the compiler's source character set, and never the start of a
// template marker.
std::string CStringLiteralText(std::string_view text);

// The UTF-8 text as the inside of a Java string literal: backslash and double
// quote with a backslash, CR, LF, tab, backspace and form feed as \r \n \t
// \b \f, other control characters and DEL as octal escapes, and the braces
// and every character from U+0080 as \uXXXX (a surrogate pair above
// U+FFFF); a byte that is not part of a UTF-8 sequence is taken as the
// Latin-1 character of that value. The result is plain ASCII.
std::string JavaStringLiteralText(std::string_view text);

// The UTF-8 text as the inside of a C# string literal ("..."): backslash and
// double quote with a backslash, and every control character, DEL and
// character from U+0080 as \uXXXX (\UXXXXXXXX above U+FFFF), so that no
// line separator of C# stands in the literal; a byte that is not part of a
// UTF-8 sequence is taken as its Latin-1 character. Plain ASCII.
std::string CSharpStringLiteralText(std::string_view text);

// The text as the inside of a Pascal (Delphi) string literal ('...'): the
// apostrophe doubled; control characters and DEL close the quoted part and
// stand as control strings #nn, after which the quoted part opens again
// ('a'#13#10'b'; at the end an empty part opens for the closing quote).
// Other bytes stay.
std::string PascalStringLiteralText(std::string_view text);

// The UTF-8 text as the inside of a VB.NET string literal ("..."): the
// double quote doubled; every control character, DEL and character from
// U+0080 (VB.NET also takes typographic quotes as quotes) is joined in
// outside the quotes as ChrW(n) (two for a character above U+FFFF):
// "a" & ChrW(13) & ChrW(10) & "b". A byte that is not part of a UTF-8
// sequence is taken as its Latin-1 character.
std::string VisualBasicStringLiteralText(std::string_view text);

// The UTF-8 text as the inside of a REALbasic string literal ("..."): the
// double quote doubled; every control character, DEL, "&", "<", ">" (so
// that the line is the same inside a project file's XML) and character from
// U+0080 is joined in outside the quotes as Chr(n): "a" + Chr(13) + "b". A
// byte that is not part of a UTF-8 sequence is taken as its Latin-1
// character.
std::string RealBasicStringLiteralText(std::string_view text);

// The literal text of the language (one of the functions above).
std::string StringLiteralText(CodeLanguage language, std::string_view text);

// Free text (a URL, a version, a user or server name from a document) for a
// place that may be a string literal, a comment or a line of any of the
// languages: every byte other than an ASCII letter, a digit, the blank and
// _ . , : ; / - + = ! @ # $ ^ ~ | ( ) [ ] replaced by "_". What remains
// ends no literal or comment, starts none, continues no line and makes no
// template marker.
std::string InertText(std::string_view text);

// The quoting of delimited identifiers in SQL for a server type index of the
// metadata document: 0, 1 (SQL Server) and 5 (Access through ODBC) use
// [name]; 2 (MySQL) `name`; 3 (Oracle), 4 (DB2) and every other value the
// standard "name". The closing delimiter inside the name is doubled.
std::string SqlDelimitedName(std::string_view name, std::int32_t serverType);

// The name as SQL text: as it stands when it is a plain identifier,
// otherwise SqlDelimitedName.
std::string SqlColumnName(std::string_view name, std::int32_t serverType);

}  // namespace quillmar::codegen
