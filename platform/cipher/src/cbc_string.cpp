#include "cipher/cbc_string.h"

#include "cipher/cipher_error.h"

#ifdef QUILLMAR_CIPHER_OPENSSL
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#else
#include "cipher/rijndael_api_ref.h"
#include "text/ascii.h"
#endif

namespace quillmar::cipher {
namespace {

#ifdef QUILLMAR_CIPHER_OPENSSL

// EVP takes int lengths: longer texts go through in pieces of whole blocks,
// the chain carrying on from one piece to the next.
constexpr std::size_t kPieceBytes = std::size_t{1} << 30;

void cbcInPlace(std::string& text, const AesKeyBytes& key, bool encrypt) {
  const char* failure = encrypt ? "EnCrypt error." : "DeCrypt error.";
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  const std::array<unsigned char, kAesBlockBytes> iv{};
  if (context == nullptr ||
      EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) !=
          1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
    throw CipherError(failure);
  }
  auto* bytes = reinterpret_cast<unsigned char*>(text.data());
  for (std::size_t done = 0; done < text.size();) {
    const int piece = static_cast<int>(std::min(kPieceBytes, text.size() - done));
    int written = 0;
    if (EVP_CipherUpdate(context.get(), bytes + done, &written, bytes + done, piece) != 1 ||
        written != piece) {
      throw CipherError(failure);
    }
    done += static_cast<std::size_t>(piece);
  }
}

#else

void cbcInPlace(std::string& text, const AesKeyBytes& key, bool encrypt) {
  std::string keyText;
  keyText.reserve(2 * key.size());
  for (const std::uint8_t b : key) {
    keyText.push_back(ascii::kUpperHexDigits[b >> 4]);
    keyText.push_back(ascii::kUpperHexDigits[b & 0x0F]);
  }
  KeyInstance keyInstance;
  if (makeKey(keyInstance, encrypt ? kDirectionEncrypt : kDirectionDecrypt, kKeyLengthBits, keyText) !=
      kSetupOk) {
    throw CipherError("Key error.");
  }
  CipherInstance cipher;
  cipherInit(cipher, kModeCbc, std::array<std::uint8_t, kAesBlockBytes>{});
  auto* bytes = reinterpret_cast<std::uint8_t*>(text.data());
  const long bits = static_cast<long>(8 * text.size());
  const long done = encrypt ? blockEncrypt(cipher, keyInstance, bytes, bits, bytes)
                            : blockDecrypt(cipher, keyInstance, bytes, bits, bytes);
  if (done != bits) {
    throw CipherError(encrypt ? "EnCrypt error." : "DeCrypt error.");
  }
}

#endif

}  // namespace

void cbcEncryptInPlace(std::string& text, const AesKeyBytes& key) { cbcInPlace(text, key, true); }

void cbcDecryptInPlace(std::string& text, const AesKeyBytes& key) { cbcInPlace(text, key, false); }

}  // namespace quillmar::cipher
