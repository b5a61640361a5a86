// Names of user-defined structures and their members as the structure editor
// handles them: the cleaning of a typed name, the counting of equal names and
// the next free default name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::schema {

// The typed name made usable as a structure or member name:
// 1. blanks and control characters are removed at both ends;
// 2. leading digits are removed;
// 3. each of  []{}\|')(*&^%$#@!.,/  and the blank becomes "_", and so does
//    every control character left inside the name (a line break or a NUL
//    would split the name in the list file or be cut off in the grid file);
// 4. leading underscores are removed.
// Minus signs, colons, semicolons and double quotes stay.
std::string SanitizeName(std::string_view text);

// ASCII letters compared without regard to case; every other byte as it is.
bool EqualIgnoringCase(std::string_view left, std::string_view right);

// How many of names equal text without regard to letter case.
std::int32_t CountNameIgnoringCase(const std::vector<std::string>& names, std::string_view text);

// A name as a message shows it: control characters as "?", and a name longer
// than 200 bytes cut there and ended with "...".
std::string ShownName(std::string_view name);

// Why a structure name, as SanitizeName left it, cannot be used; empty when
// it can. The reasons: nothing is left of the typed text, the name's file
// would be the list file "UDS.dat", the name holds a character that the
// wizard's name check refuses (kIllegalNameCharacters), or it cannot name a
// file of the folder.
std::string StructureNameRefusal(std::string_view name);

// Why a member name, as SanitizeName left it, cannot be used: it holds a
// character that the wizard's name check refuses. Empty when it can (an
// empty member name is allowed).
std::string MemberNameRefusal(std::string_view name);

// prefix + n for the smallest n from 1 that is not among names. With
// ignoreCase the names are compared without regard to letter case, otherwise
// exactly.
std::string NextFreeName(std::string_view prefix, const std::vector<std::string>& names, bool ignoreCase);

}  // namespace quillmar::schema
