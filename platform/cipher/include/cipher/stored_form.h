#pragma once

// The stored form of a secret: the encrypted string escaped to printable
// ASCII, as ini files, the server-address file, the session token and the
// utility library's callers hold it.

#include <string>
#include <string_view>

namespace quillmar::cipher {

// Escape(EncryptString(plainText, keyText)). Throws what EncryptString
// throws (windows1252::TextConversionError, CipherError).
std::string EncryptToStored(std::string_view plainText, std::string_view keyText);

// DecryptString(Unescape(stored), keyText). Throws what DecryptString throws
// (CipherError, e.g. "Wrong message length." for a text that is no stored
// form).
std::string DecryptStored(std::string_view stored, std::string_view keyText);

}  // namespace quillmar::cipher
