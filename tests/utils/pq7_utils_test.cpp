// The four exports of libPq7Utils.so and libPq7Utils2.so, loaded with dlopen
// as an outside program loads them, and the comparison of the two files.

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "elf_sections.h"

namespace quillmar::utils {
namespace {

namespace fs = std::filesystem;

// Two different keys, so that a result shows which one was used: kKey goes in through the
// environment, kOtherKey through the settings file or as the wrong key.
constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF0123456789AB";
constexpr const char* kOtherKey = "FFEEDDCCBBAA99887766554433221100";

// The exports of one loaded build.
class Library {
 public:
  explicit Library(const fs::path& file) {
    // RTLD_NOW resolves every function at load time, so an unresolved one fails here and not in
    // the middle of a test. RTLD_LOCAL keeps the symbols out of the global scope, which lets both
    // builds, with their equal export names, be loaded side by side.
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
      throw std::runtime_error(dlerror());
    }
    // dlsym gives untyped addresses, so the casts must match the signatures of the exports
    // exactly; the compiler cannot check them.
    winExec = reinterpret_cast<int (*)(const char*, int)>(symbol("pq7_WinExec32AndWait"));
    decrypt = reinterpret_cast<int (*)(const char*, char*, int)>(symbol("pq7_DecryptString"));
    encrypt = reinterpret_cast<int (*)(const char*, char*, int)>(symbol("pq7_EncryptString"));
    getGuid = reinterpret_cast<int (*)(char*, int)>(symbol("pq7_GetGUID"));
  }
  // After this the function pointers are dangling. Copying is disabled because a second owner
  // would close the same handle again.
  ~Library() { dlclose(m_handle); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  int (*winExec)(const char*, int) = nullptr;
  int (*decrypt)(const char*, char*, int) = nullptr;
  int (*encrypt)(const char*, char*, int) = nullptr;
  int (*getGuid)(char*, int) = nullptr;

  // Calls a text export with a large buffer; answers its result and text.
  std::pair<int, std::string> text(int (*function)(const char*, char*, int), const char* source) const {
    // The filler holds no zero byte, so the text only ends where the export wrote a terminator.
    // The length passed is 4095, which leaves one byte for it.
    std::vector<char> buffer(4096, 'x');
    const int result = function(source, buffer.data(), static_cast<int>(buffer.size()) - 1);
    // On failure the buffer is ignored and the text is empty, so two failed calls with the same
    // code compare equal.
    return {result, result == 0 ? std::string(buffer.data()) : std::string()};
  }

 private:
  void* symbol(const char* name) {
    void* address = dlsym(m_handle, name);
    if (address == nullptr) {
      throw std::runtime_error(std::string("missing export ") + name);
    }
    return address;
  }
  void* m_handle = nullptr;
};

// The parameter is the path of the library file, so each test runs once for each build. The key is
// set before the test body loads the library and removed afterwards, so that it does not reach
// tests that expect no key.
class ExportsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ASSERT_EQ(setenv("QUILLMAR_CIPHER_KEY", kKey, 1), 0); }
  void TearDown() override { unsetenv("QUILLMAR_CIPHER_KEY"); }
};

// The program's stored form of a text.
std::string storedForm(const std::string& text, const char* key) {
  // Encrypts first and escapes the result, using the cipher code directly, so the expected value
  // does not come from the library under test.
  return cipher::Escape(cipher::EncryptString(text, key));
}

TEST_P(ExportsTest, GetGuidWritesTheRegistryFormCutToTheBuffer) {
  Library library(GetParam());
  // The fixed 4 is the version digit of a random GUID, and 8, 9, A or B is its variant digit.
  const std::regex registryForm("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  char buffer[64];

  std::fill(std::begin(buffer), std::end(buffer), 'x');
  ASSERT_EQ(library.getGuid(buffer, 38), 0);
  EXPECT_EQ(buffer[38], '\0');
  EXPECT_TRUE(std::regex_match(std::string(buffer), registryForm)) << buffer;
  const std::string first = buffer;

  // A larger buffer does not lengthen the result, and a second call must give a new GUID.
  ASSERT_EQ(library.getGuid(buffer, 63), 0);
  EXPECT_EQ(std::string(buffer).size(), 38u);
  EXPECT_NE(std::string(buffer), first);

  // Ten characters are the brace, eight digits and the first dash. The terminator goes to index
  // 10, so index 11 must still hold the filler.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  ASSERT_EQ(library.getGuid(buffer, 10), 0);
  EXPECT_TRUE(std::regex_match(std::string(buffer), std::regex("\\{[0-9A-F]{8}-"))) << buffer;
  EXPECT_EQ(buffer[11], 'x');

  // A maximum of 0 still writes the terminator, and nothing else.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  ASSERT_EQ(library.getGuid(buffer, 0), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');

  // A negative length or null buffer fails before anything is written, which the filler at index 0
  // shows.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  EXPECT_EQ(library.getGuid(buffer, -1), -1);
  EXPECT_EQ(library.getGuid(nullptr, 38), -1);
  EXPECT_EQ(buffer[0], 'x');
}

TEST_P(ExportsTest, EncryptWritesTheProgramsStoredForm) {
  Library library(GetParam());
  // The texts cover outer blanks, a length of exactly one 16-byte block, characters of several
  // UTF-8 bytes, and the percent sign that escaping itself uses.
  for (const std::string text :
       {"password", " padded ", "exactly sixteen!", "caf\xC3\xA9 \xE2\x82\xAC", "a b%c"}) {
    EXPECT_EQ(library.text(library.encrypt, text.c_str()), std::make_pair(0, storedForm(text, kKey))) << text;
  }
  // Empty and null sources both succeed with an empty result; decrypting treats the same two as
  // failures.
  EXPECT_EQ(library.text(library.encrypt, ""), std::make_pair(0, std::string()));
  EXPECT_EQ(library.text(library.encrypt, nullptr), std::make_pair(0, std::string()));
  // A character Windows-1252 cannot hold, and text that is not UTF-8.
  EXPECT_EQ(library.text(library.encrypt, "\xCE\xA9").first, -1);
  EXPECT_EQ(library.text(library.encrypt, "caf\xE9").first, -1);
}

TEST_P(ExportsTest, DecryptReadsTheProgramsStoredForm) {
  Library library(GetParam());
  // Blanks around the text are gone after decrypting, while those inside stay; the round trip
  // below expects the same for tabs and line ends.
  EXPECT_EQ(library.text(library.decrypt, storedForm(" user:42 ", kKey).c_str()),
            std::make_pair(0, std::string("user:42")));
  EXPECT_EQ(library.text(library.decrypt, storedForm("caf\xC3\xA9", kKey).c_str()),
            std::make_pair(0, std::string("caf\xC3\xA9")));
  // Round trip through both exports.
  const auto stored = library.text(library.encrypt, "\t inner blanks stay \r\n");
  ASSERT_EQ(stored.first, 0);
  EXPECT_EQ(library.text(library.decrypt, stored.second.c_str()),
            std::make_pair(0, std::string("inner blanks stay")));
}

TEST_P(ExportsTest, DecryptFailsForTextThatIsNoWholeBlocks) {
  Library library(GetParam());
  EXPECT_EQ(library.text(library.decrypt, "").first, -1);
  EXPECT_EQ(library.text(library.decrypt, nullptr).first, -1);
  // Three characters can never unescape to a whole 16-byte block, however the bad escape is read.
  EXPECT_EQ(library.text(library.decrypt, "%zz").first, -1);
  EXPECT_EQ(library.text(library.decrypt, cipher::Escape(std::string(15, 'a')).c_str()).first, -1);
  EXPECT_EQ(library.text(library.decrypt, cipher::Escape(std::string(17, 'a')).c_str()).first, -1);
  // One byte less or more than 16 fails, but exactly 16 bytes succeed although no text was ever
  // encrypted to them: only the length decides here.
  EXPECT_EQ(library.text(library.decrypt, cipher::Escape(std::string(16, 'a')).c_str()).first, 0);
}

TEST_P(ExportsTest, DecryptUnderAnotherKeyGivesOtherText) {
  Library library(GetParam());
  const std::string stored = storedForm("the secret", kOtherKey);
  const auto result = library.text(library.decrypt, stored.c_str());
  // A wrong key is not reported as an error. The result 0 says that the blocks could be processed,
  // not that the text is the original one.
  EXPECT_EQ(result.first, 0);
  EXPECT_NE(result.second, "the secret");
}

TEST_P(ExportsTest, ResultsAreCutToTheBuffer) {
  Library library(GetParam());
  const std::string full = storedForm("a longer text to encrypt", kKey);
  char buffer[64];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  // Five characters go to indexes 0 to 4 and the terminator to 5, so index 6 keeps the filler.
  ASSERT_EQ(library.encrypt("a longer text to encrypt", buffer, 5), 0);
  EXPECT_EQ(std::string(buffer), full.substr(0, 5));
  EXPECT_EQ(buffer[6], 'x');
  ASSERT_EQ(library.encrypt("a longer text to encrypt", buffer, 0), 0);
  EXPECT_EQ(std::string(buffer), "");

  // "abé": the cut never splits the two bytes of "é".
  const std::string stored = storedForm("ab\xC3\xA9z", kKey);
  // The bytes are a, b, C3, A9, z. A limit of 3 would end between C3 and A9, so the cut moves back
  // to "ab"; a limit of 4 takes in the whole character.
  ASSERT_EQ(library.decrypt(stored.c_str(), buffer, 3), 0);
  EXPECT_EQ(std::string(buffer), "ab");
  ASSERT_EQ(library.decrypt(stored.c_str(), buffer, 4), 0);
  EXPECT_EQ(std::string(buffer), "ab\xC3\xA9");

  EXPECT_EQ(library.encrypt("x", nullptr, 10), -1);
  EXPECT_EQ(library.decrypt(stored.c_str(), nullptr, 10), -1);
  EXPECT_EQ(library.encrypt("x", buffer, -1), -1);
  EXPECT_EQ(library.decrypt(stored.c_str(), buffer, -5), -1);
}

TEST_P(ExportsTest, WinExecRunsAndWaits) {
  Library library(GetParam());
  EXPECT_EQ(library.winExec(R"(sh -c "exit 3")", 1), 3);
  EXPECT_EQ(library.winExec(R"(sh -c "exit 3")", 0x10005), 3);  // the show-window value changes nothing
  EXPECT_EQ(library.winExec("true", 0), 0);
  // The script exits 9 only if the quoted part arrives as a single word with its blank.
  EXPECT_EQ(library.winExec(R"(sh -c "[ \"$1\" = \"two words\" ] && exit 9" zero "two words")", 1), 9);
  EXPECT_EQ(library.winExec("quillmar-no-such-program-3f9c", 1), -1);
  EXPECT_EQ(library.winExec("", 1), -1);
  EXPECT_EQ(library.winExec(nullptr, 1), -1);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, ExportsTest, ::testing::Values(PQ7UTILS_PATH, PQ7UTILS2_PATH));

// Both builds are loaded at once and given the same input. The output of the first is decrypted by
// both; for the empty text that output is empty, so the comparison there is between two equal
// failures.
TEST(BothBuilds, GiveByteIdenticalResults) {
  ASSERT_EQ(setenv("QUILLMAR_CIPHER_KEY", kKey, 1), 0);
  Library first(PQ7UTILS_PATH);
  Library second(PQ7UTILS2_PATH);
  for (const char* text : {"", "x", "password", "exactly sixteen!", "caf\xC3\xA9", "Z%41"}) {
    const auto a = first.text(first.encrypt, text);
    EXPECT_EQ(a, second.text(second.encrypt, text)) << text;
    EXPECT_EQ(first.text(first.decrypt, a.second.c_str()), second.text(second.decrypt, a.second.c_str()))
        << text;
  }
  unsetenv("QUILLMAR_CIPHER_KEY");
}

// A copy of one build in a folder of its own, to test the settings file
// beside the library file.
class LibraryCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable wins over the settings file, so a value inherited from the caller would hide
    // what these tests look at.
    unsetenv("QUILLMAR_CIPHER_KEY");
    std::string pattern = (fs::temp_directory_path() / "quillmar-utils-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable string, and the folder name is
    // only known after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    fs::copy_file(PQ7UTILS_PATH, m_folder / "libPq7Utils.so");
  }
  void TearDown() override { fs::remove_all(m_folder); }
  fs::path m_folder;
};

TEST_F(LibraryCopy, WithoutAConfiguredKeyTheCipherExportsFail) {
  Library library(m_folder / "libPq7Utils.so");
  EXPECT_EQ(library.text(library.encrypt, "password").first, -1);
  EXPECT_EQ(library.text(library.decrypt, storedForm("password", kKey).c_str()).first, -1);
  char buffer[40];
  // Making a GUID needs no key, so this export works where the cipher exports fail.
  EXPECT_EQ(library.getGuid(buffer, 39), 0);
}

TEST_F(LibraryCopy, ReadsTheKeyFromTheSettingsFileBesideTheLibrary) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // library is loaded. The line ends are CRLF, and the carriage return must not become part of the
  // key.
  std::ofstream(m_folder / "Quillmar.settings") << "[Settings]\r\nCipherKey=" << kOtherKey << "\r\n";
  Library library(m_folder / "libPq7Utils.so");
  EXPECT_EQ(library.text(library.encrypt, "password"), std::make_pair(0, storedForm("password", kOtherKey)));
  // The environment variable wins over the file.
  ASSERT_EQ(setenv("QUILLMAR_CIPHER_KEY", kKey, 1), 0);
  // The library is already loaded and has encrypted with the key from the file, so this also shows
  // that a key found earlier does not stick.
  EXPECT_EQ(library.text(library.encrypt, "password"), std::make_pair(0, storedForm("password", kKey)));
  unsetenv("QUILLMAR_CIPHER_KEY");
}

TEST(LibraryFiles, DifferOnlyInTheirOwnNames) {
  const auto first = test::readElfSections(PQ7UTILS_PATH);
  const auto second = test::readElfSections(PQ7UTILS2_PATH);
  std::vector<std::string> firstNames;
  std::vector<std::string> secondNames;
  for (const auto& [name, section] : first) {
    firstNames.push_back(name);
  }
  for (const auto& [name, section] : second) {
    secondNames.push_back(name);
  }
  // Both lists come from maps and are sorted, so this compares the set of names, not the order in
  // the files. It must hold before the loop below looks up each name in the second map.
  ASSERT_EQ(firstNames, secondNames);
  ASSERT_TRUE(first.count(".text") == 1 && first.count(".rodata") == 1);

  // Sections that hold the library's own file name, or a hash over the file.
  const std::vector<std::string> namedSections = {".dynstr", ".dynamic", ".gnu.version_r",
                                                  ".note.gnu.build-id"};
  // The one character longer name moves the tables that follow the string
  // table in the first segment by a few bytes, at most one step of their
  // 8-byte alignment; code and data start on a fresh page and stay where
  // they are.
  const std::uint64_t codeStart = first.at(".text").address;
  // The shift is allowed in one direction only: below the code, 0x400 may become 0x408, but 0x408
  // may not become 0x400. From the start of the code on, both values must be equal.
  const auto samePlace = [codeStart](std::uint64_t a, std::uint64_t b) {
    return a < codeStart ? (b >= a && b - a <= 8) : a == b;
  };
  for (const auto& [name, a] : first) {
    const auto& b = second.at(name);
    EXPECT_EQ(a.type, b.type) << name;
    EXPECT_EQ(a.flags, b.flags) << name;
    EXPECT_TRUE(samePlace(a.address, b.address)) << name << " at " << a.address << " and " << b.address;
    // Sections with address 0 are not loaded into memory, and their place in the file may differ
    // freely.
    EXPECT_TRUE(a.address == 0 || samePlace(a.fileOffset, b.fileOffset)) << name;
    // Three of the excepted sections are compared by meaning further down; the build ID is left
    // out entirely.
    if (std::find(namedSections.begin(), namedSections.end(), name) == namedSections.end()) {
      EXPECT_TRUE(a.content == b.content) << "section " << name << " differs";
    }
  }

  // The dynamic section: the same entries; only the SONAME and the size of
  // the string table (one character longer) differ.
  const auto firstDynamic = test::readDynamicEntries(PQ7UTILS_PATH);
  const auto secondDynamic = test::readDynamicEntries(PQ7UTILS2_PATH);
  ASSERT_EQ(firstDynamic.size(), secondDynamic.size());
  for (std::size_t i = 0; i < firstDynamic.size(); ++i) {
    const auto& a = firstDynamic[i];
    const auto& b = secondDynamic[i];
    // Entries are compared by index, so their order must match too. A different tag ends the test,
    // since the values would have no common meaning.
    ASSERT_EQ(a.tag, b.tag) << i;
    // SONAME has to come before the general text case below, which would demand equal strings.
    if (a.tag == DT_SONAME) {
      EXPECT_EQ(a.text, "libPq7Utils.so");
      EXPECT_EQ(b.text, "libPq7Utils2.so");
    } else if (a.tag == DT_STRSZ) {
      // "libPq7Utils.so" has 14 characters and "libPq7Utils2.so" 15, so the table grows by one
      // byte.
      EXPECT_EQ(a.value + 1, b.value);
    } else if (!a.text.empty()) {
      EXPECT_EQ(a.text, b.text);
    } else if (a.tag == DT_VERSYM || a.tag == DT_VERNEED || a.tag == DT_RELA || a.tag == DT_JMPREL) {
      // These values are addresses of tables that may have moved with the string table, so they
      // get the same tolerance as section addresses.
      EXPECT_TRUE(samePlace(a.value, b.value)) << "dynamic tag " << a.tag;
    } else {
      EXPECT_EQ(a.value, b.value) << "dynamic tag " << a.tag;
    }
  }
  // The raw bytes hold string offsets that may shift with the longer name; the text form has them
  // resolved and can be compared directly.
  EXPECT_EQ(test::describeVersionNeeds(PQ7UTILS_PATH), test::describeVersionNeeds(PQ7UTILS2_PATH));

  // The string tables hold the same strings apart from the file name.
  const auto strings = [](const std::string& table, const std::string& ownName) {
    std::vector<std::string> list;
    for (std::size_t p = 0; p < table.size();) {
      std::string entry = table.c_str() + p;
      // Steps over the string and its terminator. An 11-byte table with an empty string and
      // "libc.so.6" goes from 0 to 1 to 11 and ends.
      p += entry.size() + 1;
      list.push_back(entry == ownName ? "<own name>" : entry);
    }
    // Sorting makes the comparison independent of where the linker placed each string.
    std::sort(list.begin(), list.end());
    return list;
  };
  EXPECT_EQ(strings(first.at(".dynstr").content, "libPq7Utils.so"),
            strings(second.at(".dynstr").content, "libPq7Utils2.so"));
}

TEST(LibraryFiles, ExportOnlyTheFourFunctions) {
  const auto sections = test::readElfSections(PQ7UTILS_PATH);
  const std::string& symbols = sections.at(".dynsym").content;
  const std::string& strings = sections.at(".dynstr").content;
  std::vector<std::string> defined;
  for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.size(); offset += sizeof(Elf64_Sym)) {
    Elf64_Sym symbol;
    std::memcpy(&symbol, symbols.data() + offset, sizeof symbol);
    // Undefined symbols are imports from other libraries, and local ones cannot be linked against;
    // what remains is what an outside program can call.
    if (symbol.st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbol.st_info) != STB_LOCAL) {
      defined.push_back(strings.c_str() + symbol.st_name);
    }
  }
  std::sort(defined.begin(), defined.end());
  // The expected names are in sorted order to match the sorted list; one additional visible symbol
  // makes the test fail.
  EXPECT_EQ(defined, (std::vector<std::string>{"pq7_DecryptString", "pq7_EncryptString", "pq7_GetGUID",
                                               "pq7_WinExec32AndWait"}));
}

}  // namespace
}  // namespace quillmar::utils
