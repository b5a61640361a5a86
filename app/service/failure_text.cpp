#include "service/failure_text.h"

namespace quillmar::service {
namespace {

// The text with every control character as a blank, cut to at most
// kFailureDetailLength UTF-8 characters (a cut never splits one).
std::string shownLine(std::string_view text) {
  std::string line;
  std::size_t characters = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = (byte & 0xC0u) == 0x80u;
    if (!continuation && characters++ == kFailureDetailLength) {
      line += "...";
      break;
    }
    line += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  return line;
}

}  // namespace

std::string ServiceFailureDetail(const ServiceCallError& failure, std::string_view address) {
  // No more of the text than can be shown is copied (a character takes at
  // most four bytes).
  std::string_view text(failure.what());
  text = text.substr(0, 4 * kFailureDetailLength + 1);
  if (dynamic_cast<const ServiceFault*>(&failure) != nullptr) {
    return shownLine("The service at " + std::string(address) +
                     " answered with a fault: " + std::string(text));
  }
  return shownLine(text);
}

std::string ServiceFailureText(const ServiceCallError& failure, std::string_view address) {
  return std::string(kCommunicationFailureMessage) + "\r" + ServiceFailureDetail(failure, address);
}

}  // namespace quillmar::service
