/*
 * Turns a password into one self-describing text and checks a password against such a text. The
 * text holds the scheme mark, the iteration count, the salt and the derived key, with '$' between
 * the last three, so a check can read back what it needs to repeat the derivation. Both directions
 * share deriveKey and the size constants, so changing either makes texts stored earlier fail to
 * verify.
 */
#include "localservice/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace quillmar::localservice {

namespace {

constexpr std::string_view kScheme = "$p5$";
constexpr std::size_t kSaltBytes = 15;  // 120 bits; with 18 key bytes base64 needs no padding
constexpr std::size_t kKeyBytes = 18;
constexpr int kMaxIterations = 10'000'000;

std::string toBase64(const unsigned char* bytes, std::size_t size) {
  // The extra byte is for the NUL that EVP_EncodeBlock writes after the text: 15 bytes need 4 * 5
  // + 1 = 21.
  std::vector<unsigned char> text(4 * ((size + 2) / 3) + 1);
  const int length = EVP_EncodeBlock(text.data(), bytes, static_cast<int>(size));
  return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length));
}

// Decodes base64 of exactly `expected` bytes (the lengths used here need no
// padding); false for any other text.
bool fromBase64(std::string_view text, std::size_t expected, unsigned char* out) {
  // EVP_DecodeBlock counts padding as zero bytes in its result, so a '=' would slip past the
  // length check below.
  if (text.size() != 4 * ((expected + 2) / 3) || text.find('=') != std::string_view::npos) return false;
  std::vector<unsigned char> bytes(text.size());
  const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length != static_cast<int>(expected)) return false;
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected), out);
  return true;
}

bool deriveKey(std::string_view password, const unsigned char* salt, int iterations, unsigned char* key) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSaltBytes, iterations,
                           EVP_sha512(), kKeyBytes, key) == 1;
}

}  // namespace

std::string hashPassword(std::string_view password, int iterations) {
  // The same bounds as in verifyPassword, so that a text made here is not refused there for its
  // count.
  if (iterations < 1 || iterations > kMaxIterations) throw std::runtime_error("bad iteration count");
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kKeyBytes> key{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    throw std::runtime_error("no random bytes for a password salt");
  if (!deriveKey(password, salt.data(), iterations, key.data()))
    throw std::runtime_error("the password key derivation failed");
  return std::string(kScheme) + std::to_string(iterations) + "$" + toBase64(salt.data(), salt.size()) + "$" +
         toBase64(key.data(), key.size());
}

bool verifyPassword(std::string_view password, std::string_view storedHash) {
  if (!storedHash.starts_with(kScheme)) return false;
  std::string_view rest = storedHash.substr(kScheme.size());
  const std::size_t firstSeparator = rest.find('$');
  if (firstSeparator == std::string_view::npos) return false;
  int iterations = 0;
  const std::string_view count = rest.substr(0, firstSeparator);
  // from_chars stops at the first character that is no digit, so "100x" is caught by comparing
  // end. The upper bound limits the work a stored text can ask for.
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), iterations);
  if (error != std::errc() || end != count.data() + count.size() || iterations < 1 ||
      iterations > kMaxIterations)
    return false;
  rest = rest.substr(firstSeparator + 1);
  const std::size_t secondSeparator = rest.find('$');
  if (secondSeparator == std::string_view::npos) return false;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kKeyBytes> expected{};
  std::array<unsigned char, kKeyBytes> actual{};
  // A third '$' ends up in the key part, where the base64 decoding refuses it.
  if (!fromBase64(rest.substr(0, secondSeparator), kSaltBytes, salt.data()) ||
      !fromBase64(rest.substr(secondSeparator + 1), kKeyBytes, expected.data()))
    return false;
  if (!deriveKey(password, salt.data(), iterations, actual.data())) return false;
  // The comparison takes the same time wherever the keys differ.
  return CRYPTO_memcmp(actual.data(), expected.data(), kKeyBytes) == 0;
}

}  // namespace quillmar::localservice
