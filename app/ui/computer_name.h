#pragma once

#include <string>

namespace quillmar::ui {

// The local computer's name as the system reports it (at most 255
// characters), or empty text when the system call fails.
std::string GetComputerNameString();

}  // namespace quillmar::ui
