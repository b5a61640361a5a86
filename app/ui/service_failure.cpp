#include "service_failure.h"

#include <QApplication>

#include "gui.h"

namespace quillmar::ui {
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

// The normal cursor for one scope, over an hourglass that an outer scope
// holds.
class NormalCursor {
 public:
  NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~NormalCursor() { QApplication::restoreOverrideCursor(); }
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;
};

}  // namespace

std::string ServiceFailureDetail(const service::ServiceCallError& failure, std::string_view address) {
  // No more of the text than can be shown is copied (a character takes at
  // most four bytes).
  std::string_view text(failure.what());
  text = text.substr(0, 4 * kFailureDetailLength + 1);
  if (dynamic_cast<const service::ServiceFault*>(&failure) != nullptr) {
    return shownLine("The service at " + std::string(address) +
                     " answered with a fault: " + std::string(text));
  }
  return shownLine(text);
}

std::string ServiceFailureText(const service::ServiceCallError& failure, std::string_view address) {
  return std::string(kCommunicationFailureMessage) + "\r" + ServiceFailureDetail(failure, address);
}

void ShowServiceFailure(TGUI* gui, std::string_view text, QWidget* owner) {
  if (gui == nullptr) return;
  NormalCursor normal;
  gui->ShowMessageDialog(text, mtError, mbOK, 0, owner);
}

}  // namespace quillmar::ui
