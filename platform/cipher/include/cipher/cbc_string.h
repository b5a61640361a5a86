#pragma once

// CBC with the all-zero initialisation vector over whole 16-byte blocks, in
// place: the engine under the encrypted-string form. It runs on OpenSSL's
// AES where the build found OpenSSL (hardware AES where the processor has
// it), and on the project's own block layer (rijndael_api_ref.h) otherwise;
// both give the same bytes, and tests hold the first against the second.

#include <array>
#include <cstdint>
#include <string>

#include "cipher/rijndael_alg_ref.h"

namespace quillmar::cipher {

using AesKeyBytes = std::array<std::uint8_t, kAesKeyBytes>;

// Enciphers or deciphers text, whose length is a whole number of blocks.
// Throws CipherError "EnCrypt error." or "DeCrypt error." when the engine
// fails.
void cbcEncryptInPlace(std::string& text, const AesKeyBytes& key);
void cbcDecryptInPlace(std::string& text, const AesKeyBytes& key);

}  // namespace quillmar::cipher
