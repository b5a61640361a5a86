#include "cipher/cbc_string.h"

#include "cipher/cipher_error.h"

#ifdef QUILLMAR_CIPHER_OPENSSL
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "clientlibs/client_library.h"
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

// OpenSSL's crypto library is loaded by the first encryption or decryption,
// not at the program's start (most starts never need it); it then stays
// loaded. A library that cannot be loaded fails the operation with a text
// naming it.
struct Evp {
  decltype(&EVP_CIPHER_CTX_new) contextNew;
  decltype(&EVP_CIPHER_CTX_free) contextFree;
  decltype(&EVP_aes_128_cbc) aes128Cbc;
  decltype(&EVP_CipherInit_ex) cipherInit;
  decltype(&EVP_CIPHER_CTX_set_padding) setPadding;
  decltype(&EVP_CipherUpdate) cipherUpdate;
};

Evp loadEvp() {
  try {
    return {QUILLMAR_CLIENT_FUNCTION(Crypto, EVP_CIPHER_CTX_new),
            QUILLMAR_CLIENT_FUNCTION(Crypto, EVP_CIPHER_CTX_free),
            QUILLMAR_CLIENT_FUNCTION(Crypto, EVP_aes_128_cbc),
            QUILLMAR_CLIENT_FUNCTION(Crypto, EVP_CipherInit_ex),
            QUILLMAR_CLIENT_FUNCTION(Crypto, EVP_CIPHER_CTX_set_padding),
            QUILLMAR_CLIENT_FUNCTION(Crypto, EVP_CipherUpdate)};
  } catch (const clientlibs::LibraryUnavailable& failure) {
    throw CipherError(failure.what());
  }
}

// Loaded once; a failed load is tried again by the next call.
const Evp& evp() {
  static const Evp loaded = loadEvp();
  return loaded;
}

void cbcInPlace(std::string& text, const AesKeyBytes& key, bool encrypt) {
  const char* failure = encrypt ? "EnCrypt error." : "DeCrypt error.";
  const Evp& crypto = evp();
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(crypto.contextNew(),
                                                                          crypto.contextFree);
  const std::array<unsigned char, kAesBlockBytes> iv{};
  if (context == nullptr ||
      crypto.cipherInit(context.get(), crypto.aes128Cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) !=
          1 ||
      crypto.setPadding(context.get(), 0) != 1) {
    throw CipherError(failure);
  }
  auto* bytes = reinterpret_cast<unsigned char*>(text.data());
  for (std::size_t done = 0; done < text.size();) {
    const int piece = static_cast<int>(std::min(kPieceBytes, text.size() - done));
    int written = 0;
    if (crypto.cipherUpdate(context.get(), bytes + done, &written, bytes + done, piece) != 1 ||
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
