#pragma once

// Salted password hashes for the Accounts table: PBKDF2 with HMAC-SHA-512
// (OpenSSL), a random 15-byte salt per password and the iteration count kept
// in the stored text, so that the text fits the 64-byte Password member:
//   "$p5$<iterations>$<salt, base64>$<18-byte key, base64>"

#include <string>
#include <string_view>

namespace quillmar::localservice {

inline constexpr int kPasswordIterations = 210000;

// The stored form of a password. Throws std::runtime_error when the random
// source or the key derivation fails.
std::string hashPassword(std::string_view password, int iterations = kPasswordIterations);

// True when the password gives the stored hash; false for a wrong password
// and for a stored text that is no hash of this form.
bool verifyPassword(std::string_view password, std::string_view storedHash);

}  // namespace quillmar::localservice
