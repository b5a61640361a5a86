// The stored form of 1 MiB of text, Escape(EncryptString()), against
// OpenSSL's AES-128-CBC over the same bytes, both on OpenSSL's software path
// (AES-NI switched off): the project's cipher runs on OpenSSL's EVP too, so
// the ratio shows what the text conversion, the padding and the escape add.
// Goal: at most 1.5 times OpenSSL's time, judged on the median of the paired
// rounds' ratios. Each timed run does the work kRepeats times.
//
// Checked after every run: our stored text equals OpenSSL's cipher text of
// the same key escaped by a plain reference loop, and OpenSSL's output equals
// that cipher text.
//
// OpenSSL reads OPENSSL_ia32cap once, while libcrypto initialises, before
// main runs. The program therefore sets the variable and executes itself
// again when it is not set yet. The mask ~0x200000200000000 clears the AES-NI
// and PCLMULQDQ capability bits. A value already set in the environment is
// kept as it is.
//
//   bench_cipher [--rounds=N]   (N at least 10; 31 by default)

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "cipher/stored_form.h"
#include "paired_report.h"
#include "paired_rounds.h"

namespace {

using quillmar::bench::BenchFailure;

constexpr const char* kSoftwareOnlyMask = "~0x200000200000000";
// The first 32 hexadecimal digits count: the key bytes below.
constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF0123456789AB";
constexpr unsigned char kKeyBytes[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
constexpr std::size_t kTextBytes = 1024 * 1024;
constexpr int kRepeats = 4;

// Printable ASCII: Windows-1252 and UTF-8 alike, a whole number of blocks,
// so that the stored form needs no padding block.
std::string sampleText() {
  std::mt19937 random(42);
  std::string text(kTextBytes, ' ');
  for (char& c : text) c = static_cast<char>(0x21 + random() % 94);
  return text;
}

// AES-128-CBC with the all-zero initialisation vector, no padding.
class OpensslCbc {
 public:
  OpensslCbc() : m_context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free) {
    if (!m_context) throw BenchFailure("EVP_CIPHER_CTX_new failed");
  }

  void encrypt(const std::string& text, std::string& out) {
    const unsigned char iv[16] = {};
    out.resize(text.size() + 16);
    int written = 0;
    int last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_EncryptInit_ex(m_context.get(), EVP_aes_128_cbc(), nullptr, kKeyBytes, iv) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_context.get(), 0) != 1 ||
        EVP_EncryptUpdate(m_context.get(), outBytes, &written,
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size())) != 1 ||
        EVP_EncryptFinal_ex(m_context.get(), outBytes + written, &last) != 1) {
      throw BenchFailure("OpenSSL's AES-128-CBC failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
  }

 private:
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> m_context;
};

// The %XX escape written out plainly: A-Z, a-z, 0-9 and * - . @ _ stay,
// every other byte becomes "%" and two upper-case hexadecimal digits.
std::string referenceEscape(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' ||
                      byte == '@' || byte == '_';
    if (kept) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// Where two texts first differ, for the failure message.
std::string firstDifference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return "lengths " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
         ", first difference at byte " + std::to_string(at);
}

int run(int argc, char** argv) {
  const int rounds = quillmar::bench::roundsFromArguments(argc, argv, 31);
  std::printf("OPENSSL_ia32cap=%s\n", std::getenv("OPENSSL_ia32cap"));

  const std::string text = sampleText();
  OpensslCbc openssl;
  std::string referenceCipher;
  openssl.encrypt(text, referenceCipher);
  const std::string referenceStored = referenceEscape(referenceCipher);

  std::string stored;
  std::string cipher;
  quillmar::bench::Side ours;
  ours.name = "EncryptString + Escape, 1 MiB x " + std::to_string(kRepeats);
  ours.run = [&] {
    for (int i = 0; i < kRepeats; ++i) {
      stored = quillmar::cipher::EncryptToStored(text, kKey);
      quillmar::bench::keep(stored.data());
    }
  };
  ours.check = [&] {
    if (stored != referenceStored)
      throw BenchFailure("the stored text is not OpenSSL's cipher text escaped (" +
                         firstDifference(stored, referenceStored) + ")");
    stored.clear();
  };
  quillmar::bench::Side peer;
  peer.name = "OpenSSL AES-128-CBC (software), 1 MiB x " + std::to_string(kRepeats);
  peer.run = [&] {
    for (int i = 0; i < kRepeats; ++i) {
      openssl.encrypt(text, cipher);
      quillmar::bench::keep(cipher.data());
    }
  };
  peer.check = [&] {
    if (cipher != referenceCipher)
      throw BenchFailure("OpenSSL's cipher text changed (" + firstDifference(cipher, referenceCipher) + ")");
    cipher.clear();
  };

  const auto times = quillmar::bench::runPairedRounds(ours, {peer}, rounds);
  quillmar::bench::printReport(quillmar::bench::comparisonOf(times, 0, "cipher_escape_1MiB", 1.5));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("OPENSSL_ia32cap") == nullptr) {
    setenv("OPENSSL_ia32cap", kSoftwareOnlyMask, 1);
    execv("/proc/self/exe", argv);
    std::perror("bench_cipher: cannot execute itself again");
    return 1;
  }
  return quillmar::bench::benchMain("bench_cipher", [&] { return run(argc, argv); });
}
