#include "service_failure.h"

#include "gui.h"
#include "wait_cursor.h"

namespace quillmar::ui {

void ShowServiceFailure(TGUI* gui, std::string_view text, QWidget* owner) {
  if (gui == nullptr) return;
  ArrowCursor normal;
  gui->ShowMessageDialog(text, mtError, mbOK, 0, owner);
}

}  // namespace quillmar::ui
