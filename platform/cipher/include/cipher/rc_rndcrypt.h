#pragma once

// The encrypted-string form: AES-128 in CBC mode with an all-zero
// initialisation vector, the plain text padded with blanks to whole 16-byte
// blocks. Callers store EncryptToStored(text, key) and read back
// DecryptStored(stored, key) (stored_form.h).
//
// Texts: EncryptString takes and DecryptString answers the program's UTF-8
// text; the cipher works on its Windows-1252 bytes, so the stored form is
// the one other holders of the key read and write. EncryptBytes and
// DecryptBytes are the same operations on the Windows-1252 bytes directly.
// Cipher text is raw bytes in a std::string.

#include <string>
#include <string_view>

#include "cipher/cipher_error.h"

namespace quillmar::cipher {

// The key text as exactly 32 upper-case hexadecimal digits: the first 32
// digits count, a shorter text is filled with zero bytes, an odd length gets
// a "0" appended, and reading stops at the first pair that is not two
// hexadecimal digits (that byte and all later ones stay zero). Never fails.
std::string NormalizeHexKey(std::string_view keyText);

// Encrypts UTF-8 text. Throws windows1252::TextConversionError (text/windows1252.h) when the
// text is not valid UTF-8 or holds a character that Windows-1252 cannot hold,
// and CipherError "Key error." or "EnCrypt error." when the block layer
// fails. The empty text gives empty cipher text.
std::string EncryptString(std::string_view plainText, std::string_view keyText);

// Decrypts to UTF-8 text with leading and trailing bytes 0x00-0x20 removed.
// Throws CipherError "Key error.", "Wrong message length." (empty, or not a
// whole number of 16-byte blocks) or "DeCrypt error.". A wrong key is no
// failure: it gives other text.
std::string DecryptString(std::string_view cipherBytes, std::string_view keyText);

// EncryptString and DecryptString on Windows-1252 bytes, without conversion.
std::string EncryptBytes(std::string_view plainBytes, std::string_view keyText);
std::string DecryptBytes(std::string_view cipherBytes, std::string_view keyText);

}  // namespace quillmar::cipher
