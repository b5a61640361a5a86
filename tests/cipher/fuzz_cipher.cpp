// libFuzzer target: Unescape and DecryptString on arbitrary stored text, and
// the round-trip properties of the escape and the cipher.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cipher/cipher_error.h"
#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "text/windows1252.h"

using namespace quillmar::cipher;
using quillmar::windows1252::toWindows1252;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes (up to 40) serve as key text, the rest as stored text.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t keyLength = size == 0 ? 0 : data[0] % 41;
  const std::string_view keyText = input.substr(0, std::min(keyLength, input.size()));
  const std::string_view stored = input.substr(keyText.size());

  const std::string bytes = Unescape(stored);
  if (bytes.size() > stored.size()) {
    std::abort();
  }
  if (Unescape(Escape(bytes)) != bytes) {
    std::abort();
  }
  try {
    const std::string text = DecryptString(bytes, keyText);
    // The answer is valid UTF-8 of Windows-1252 characters.
    static_cast<void>(toWindows1252(text));
  } catch (const CipherError& error) {
    if (std::string_view(error.what()) != "Wrong message length.") {
      std::abort();
    }
    if (!bytes.empty() && bytes.size() % 16 == 0) {
      std::abort();
    }
  }
  // Encrypting the bytes and decrypting them gives them back, trimmed.
  const std::string cipher = EncryptBytes(bytes, keyText);
  if (cipher.size() % 16 != 0 || cipher.size() < bytes.size()) {
    std::abort();
  }
  if (!cipher.empty()) {
    std::string_view expected = bytes;
    while (!expected.empty() && static_cast<unsigned char>(expected.front()) <= 0x20) {
      expected.remove_prefix(1);
    }
    while (!expected.empty() && static_cast<unsigned char>(expected.back()) <= 0x20) {
      expected.remove_suffix(1);
    }
    if (DecryptBytes(cipher, keyText) != expected) {
      std::abort();
    }
  }
  return 0;
}
