#include "service_failure.h"

#include <QApplication>

#include "gui.h"

namespace quillmar::ui {
namespace {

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

void ShowServiceFailure(TGUI* gui, std::string_view text, QWidget* owner) {
  if (gui == nullptr) return;
  NormalCursor normal;
  gui->ShowMessageDialog(text, mtError, mbOK, 0, owner);
}

}  // namespace quillmar::ui
