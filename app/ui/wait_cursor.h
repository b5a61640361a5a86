#pragma once

#include <QApplication>

namespace quillmar::ui {

// A cursor over the whole application for the lifetime of the object: set on
// construction, set back on every way out of the scope.
class OverrideCursor {
 public:
  explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
  ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
  OverrideCursor(const OverrideCursor&) = delete;
  OverrideCursor& operator=(const OverrideCursor&) = delete;
};

// The hourglass cursor for the lifetime of the object.
class WaitCursor : public OverrideCursor {
 public:
  WaitCursor() : OverrideCursor(Qt::WaitCursor) {}
};

// The normal arrow cursor for one scope, over an hourglass that an outer
// scope holds (a message shown while a long task runs).
class ArrowCursor : public OverrideCursor {
 public:
  ArrowCursor() : OverrideCursor(Qt::ArrowCursor) {}
};

}  // namespace quillmar::ui
