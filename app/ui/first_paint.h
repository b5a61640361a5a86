// The moment a window has painted itself for the first time, for work that
// the first picture does not need (see Startup::Run).
#pragma once

#include <functional>
#include <string_view>

class QWidget;

namespace quillmar::ui {

// The environment variable that makes the program end right after its main
// window's first paint, for start-up measurements: "1" turns it on.
inline constexpr std::string_view kExitAfterFirstPaintVariable = "QUILLMAR_EXIT_AFTER_FIRST_PAINT";

// Runs then once, from the event loop, right after the window's first paint
// event has been handled (so after the picture has been flushed).
void whenFirstPainted(QWidget& window, std::function<void()> then);

// True when QUILLMAR_EXIT_AFTER_FIRST_PAINT is "1".
bool exitAfterFirstPaintRequested();

}  // namespace quillmar::ui
