#pragma once

// How names from the database (tables, columns) are written into generated
// code. A name is outside input: it may hold quotes, backslashes, line
// breaks, comment marks or anything else the server accepts in a delimited
// identifier. Each place it lands has its own rule:
//
// - identifiers (record members, #define names, Delphi, REALbasic, C# and
//   Java member names, XML element names derived from them) and comments
//   take the identifier form;
// - string literals take the name escaped by that language's literal rules;
// - SQL text takes the name as it stands when it is a plain identifier, and
//   otherwise as a delimited identifier in the server type's quoting.
//
// A plain identifier (ASCII letters, digits and "_", not starting with a
// digit) comes out of every rule unchanged except the literal rules, which
// leave it unchanged as well.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar::codegen {

// ASCII letters, digits and "_", not empty and not starting with a digit.
bool IsPlainIdentifier(std::string_view name) noexcept;

// The name with every byte other than an ASCII letter, digit or "_"
// replaced by "_" (one per byte, so the length stays). The emitters always
// put a prefix before it (sz_, i_, the table name), so a leading digit stays.
std::string IdentifierForm(std::string_view name);

// The bytes of text as the inside of a C or C++ string literal ("..."):
// backslash, double quote and question mark (trigraphs) are written with a
// backslash; control characters, DEL and bytes from 0x80 as three-digit octal
// escapes, so that the literal holds exactly these bytes whatever the
// compiler's source character set.
std::string CStringLiteralText(std::string_view text);

// The UTF-8 text as the inside of a Java string literal: backslash and double
// quote with a backslash, CR, LF, tab, backspace and form feed as \r \n \t
// \b \f, other control characters and DEL as octal escapes, and every
// character from U+0080 as \uXXXX (a surrogate pair above U+FFFF); a byte
// that is not part of a UTF-8 sequence is taken as the Latin-1 character of
// that value. The result is plain ASCII.
std::string JavaStringLiteralText(std::string_view text);

// The quoting of delimited identifiers in SQL for a server type index of the
// metadata document: 0, 1 (SQL Server) and 5 (Access through ODBC) use
// [name]; 2 (MySQL) `name`; 3 (Oracle), 4 (DB2) and every other value the
// standard "name". The closing delimiter inside the name is doubled.
std::string SqlDelimitedName(std::string_view name, std::int32_t serverType);

// The name as SQL text: as it stands when it is a plain identifier,
// otherwise SqlDelimitedName.
std::string SqlColumnName(std::string_view name, std::int32_t serverType);

}  // namespace quillmar::codegen
