// Benchmark of the stored form over 1 MiB of text: Escape(EncryptString())
// against OpenSSL's AES-128-CBC over the same bytes, on OpenSSL's software
// path (AES-NI switched off). Prints the ratio at the end; the goal is at most
// 3 times OpenSSL's time.
//
// OpenSSL reads OPENSSL_ia32cap once, while libcrypto initialises, before
// main runs. The program therefore sets the variable and executes itself
// again when it is not set yet. The mask ~0x200000200000000 clears the AES-NI
// and PCLMULQDQ capability bits. A value already set in the environment is
// kept as it is.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"

namespace {

constexpr const char* kSoftwareOnlyMask = "~0x200000200000000";
constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF0123456789AB";
constexpr std::size_t kTextBytes = 1024 * 1024;

const std::string& sampleText() {
  static const std::string text = [] {
    std::mt19937 random(42);
    std::string t(kTextBytes, ' ');
    for (char& c : t) {
      c = static_cast<char>(0x21 + random() % 94);  // printable ASCII
    }
    return t;
  }();
  return text;
}

void encryptAndEscape(benchmark::State& state) {
  const std::string& text = sampleText();
  for (auto _ : state) {
    std::string stored = quillmar::cipher::Escape(quillmar::cipher::EncryptString(text, kKey));
    benchmark::DoNotOptimize(stored.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void encryptOnly(benchmark::State& state) {
  const std::string& text = sampleText();
  for (auto _ : state) {
    std::string cipher = quillmar::cipher::EncryptString(text, kKey);
    benchmark::DoNotOptimize(cipher.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void opensslCbc(benchmark::State& state) {
  const std::string& text = sampleText();  // a whole number of blocks: no padding needed
  const unsigned char key[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  const unsigned char iv[16] = {};
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  std::string out(text.size() + 16, '\0');
  for (auto _ : state) {
    int written = 0;
    int last = 0;
    EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    EVP_EncryptUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    EVP_EncryptFinal_ex(context.get(), outBytes + written, &last);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Console output plus the time per iteration of each benchmark.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("OPENSSL_ia32cap") == nullptr) {
    setenv("OPENSSL_ia32cap", kSoftwareOnlyMask, 1);
    execv("/proc/self/exe", argv);
    std::perror("bench_cipher: cannot execute itself again");
    return 1;
  }
  std::printf("OPENSSL_ia32cap=%s\n", std::getenv("OPENSSL_ia32cap"));

  benchmark::RegisterBenchmark("Quillmar/EncryptStringAndEscape/1MiB", encryptAndEscape)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Quillmar/EncryptString/1MiB", encryptOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenSSL/AES-128-CBC/1MiB", opensslCbc)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& t = reporter.times;
  const auto find = [&t](const char* name) {
    const auto it = t.find(name);
    return it == t.end() ? 0.0 : it->second;
  };
  const double ours = find("Quillmar/EncryptStringAndEscape/1MiB");
  const double cipherOnly = find("Quillmar/EncryptString/1MiB");
  const double peer = find("OpenSSL/AES-128-CBC/1MiB");
  if (ours > 0 && peer > 0) {
    std::printf("ratio EncryptString+Escape / OpenSSL software AES-128-CBC: %.2f (goal: at most 3.00) %s\n",
                ours / peer, ours / peer <= 3.0 ? "met" : "NOT MET");
  }
  if (cipherOnly > 0 && peer > 0) {
    std::printf("ratio EncryptString alone / OpenSSL software AES-128-CBC: %.2f\n", cipherOnly / peer);
  }
  return 0;
}
