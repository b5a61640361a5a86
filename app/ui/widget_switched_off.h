#pragma once

#include <QWidget>

namespace quillmar::ui {

// One of a widget's on/off settings (Switch: a QWidget setter taking a
// bool) off for the lifetime of the object: off on construction, on again
// on every way out of the scope.
template <void (QWidget::*Switch)(bool)>
class WidgetSwitchedOff {
 public:
  explicit WidgetSwitchedOff(QWidget& widget) : m_widget(widget) { (m_widget.*Switch)(false); }
  ~WidgetSwitchedOff() { (m_widget.*Switch)(true); }
  WidgetSwitchedOff(const WidgetSwitchedOff&) = delete;
  WidgetSwitchedOff& operator=(const WidgetSwitchedOff&) = delete;

 private:
  QWidget& m_widget;
};

// Repainting of a widget off.
using UpdatesLocked = WidgetSwitchedOff<&QWidget::setUpdatesEnabled>;
// A widget disabled while a task runs.
using DisabledWhileBusy = WidgetSwitchedOff<&QWidget::setEnabled>;

}  // namespace quillmar::ui
