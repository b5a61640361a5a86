// The program's start-up: the application title, then the long-lived
// windows and data modules of one context (app_context.h), each made once in
// a fixed order, then the message loop until the main window closes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app_context.h"
#include "program_paths.h"

namespace quillmar::ui {

inline constexpr std::string_view kApplicationTitle = "Quillmar";

// Writes a warning to the log and to standard error when the settings file
// of the program folder (it holds the cipher key) can be read by users other
// than its owner.
void warnWhenSettingsExposed(const std::filesystem::path& programFolder);

class Startup {
 public:
  // Step 1: sets the application title (the QApplication must exist), and
  // warns when the settings file can be read by others.
  explicit Startup(ProgramPaths paths);
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // Step 2: makes the sixteen long-lived objects of the context that are
  // not made yet (AppContext::CreateAll). Answers the names of the objects
  // made so far, in the order they were made.
  const std::vector<std::string>& CreateObjects() { return m_context.CreateAll(); }

  // The part of step 2 that the main window's first picture needs
  // (AppContext::CreateForFirstPaint).
  const std::vector<std::string>& CreateFirstPaintObjects() { return m_context.CreateForFirstPaint(); }

  // Step 3: shows the main window and runs the message loop until it closes.
  // Right after the main window's first paint, the objects not made yet are
  // made (CreateObjects) before any input is handled; with
  // QUILLMAR_EXIT_AFTER_FIRST_PAINT=1 the program prints
  // "first paint: <title>" instead and ends.
  int Run();

  const ProgramPaths& paths() const noexcept { return m_context.paths(); }
  AppContext& context() noexcept { return m_context; }

 private:
  AppContext m_context;
};

// The whole program: start-up for the running program's own folder.
int runProgram();

}  // namespace quillmar::ui
