#pragma once

#include <stdexcept>
#include <string>

namespace quillmar::cipher {

// A failure of the string cipher or of the cipher key setting. The message is
// the exact text callers show or log ("Key error.", "Wrong message length.",
// ...).
class CipherError : public std::runtime_error {
 public:
  explicit CipherError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quillmar::cipher
