// The four exports of the utility library over the string cipher, the GUID
// functions and run-and-wait.

#include "pq7_utils.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "cipher/cipher_key_setting.h"
#include "cipher/stored_form.h"
#include "command_line.h"
#include "guid/guid_utils.h"
#include "quillmar/c_guard.h"

namespace {

using quillmar::guarded;

std::string_view sourceText(const char* source) {
  return source != nullptr ? std::string_view(source) : std::string_view();
}

// Copies text into the caller's buffer, cut to maxLength bytes without
// splitting a UTF-8 character, and ends it with a zero byte.
int copyResult(std::string_view text, char* destination, int maxLength) {
  std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxLength));
  while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
  return 0;
}

bool usableDestination(const char* destination, int maxLength) {
  return destination != nullptr && maxLength >= 0;
}

}  // namespace

extern "C" {

int pq7_WinExec32AndWait(const char* command_line, int show_window) noexcept {
  // The show-window value chooses how a Windows program's first window
  // appears; a Linux process has no such setting.
  static_cast<void>(show_window);
  return guarded([&] {
    if (command_line == nullptr) {
      return -1;
    }
    return quillmar::utils::runAndWait(command_line);
  });
}

int pq7_DecryptString(const char* source, char* destination, int max_length) noexcept {
  return guarded([&] {
    if (!usableDestination(destination, max_length)) {
      return -1;
    }
    const std::string key = quillmar::cipher::CipherKeySetting();
    const std::string text = quillmar::cipher::DecryptStored(sourceText(source), key);
    return copyResult(text, destination, max_length);
  });
}

int pq7_EncryptString(const char* source, char* destination, int max_length) noexcept {
  return guarded([&] {
    if (!usableDestination(destination, max_length)) {
      return -1;
    }
    const std::string key = quillmar::cipher::CipherKeySetting();
    const std::string stored = quillmar::cipher::EncryptToStored(sourceText(source), key);
    return copyResult(stored, destination, max_length);
  });
}

int pq7_GetGUID(char* destination, int max_length) noexcept {
  return guarded([&] {
    if (!usableDestination(destination, max_length)) {
      return -1;
    }
    return copyResult(quillmar::guid::NewGuidString(), destination, max_length);
  });
}

}  // extern "C"
