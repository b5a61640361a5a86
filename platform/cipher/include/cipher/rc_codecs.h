#pragma once

// The %XX escape of the encrypted-string form. Both functions work on bytes:
// Escape turns any bytes into printable ASCII, Unescape turns that back into
// the bytes. Neither ever fails.

#include <string>
#include <string_view>

namespace quillmar::cipher {

// Copies A-Z, a-z, 0-9 and "*", "-", ".", "@", "_"; writes every other byte
// as "%" and two upper-case hexadecimal digits.
std::string Escape(std::string_view bytes);

// Turns "%" and two hexadecimal digits (either case) back into the byte; a
// "%" without two hexadecimal digits after it is copied as it is, and the
// scan goes on with the byte after it. Every other byte is copied.
std::string Unescape(std::string_view text);

}  // namespace quillmar::cipher
