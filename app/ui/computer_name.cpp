/*
 * Reads the host name through gethostname().
 */
#include "computer_name.h"

#include <unistd.h>

namespace quillmar::ui {

std::string GetComputerNameString() {
  char buffer[256] = {};
  // The last byte stays zero, so the text always ends.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
  return std::string(buffer);
}

}  // namespace quillmar::ui
