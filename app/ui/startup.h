// The program's start-up: the application title, then each long-lived window
// and data module created once, in a fixed order, then the message loop
// until the main window closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program_paths.h"

namespace quillmar::ui {

inline constexpr std::string_view kApplicationTitle = "Quillmar";

struct CreationStep {
  std::string_view name;
  std::function<void()> create;
};

// Runs the steps in order. A step that throws is reported with the failure's
// own text (the default report) and the next step runs. Answers the names of
// the steps that succeeded, in order.
std::vector<std::string> createInOrder(const std::vector<CreationStep>& steps);

// Writes a warning to the log and to standard error when the settings file
// of the program folder (it holds the cipher key) can be read by users other
// than its owner.
void warnWhenSettingsExposed(const std::filesystem::path& programFolder);

class Startup {
 public:
  // Step 1: sets the application title (the QApplication must exist), and
  // warns when the settings file can be read by others.
  explicit Startup(ProgramPaths paths);
  // Destroys the objects in the reverse order of their creation and clears
  // their references.
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // Step 2: creates the sixteen long-lived objects that do not exist yet,
  // each once, in the fixed order. Answers the names of the objects created
  // so far, in the order they were created.
  const std::vector<std::string>& CreateObjects();

  // The part of step 2 that the main window's first picture needs: the main
  // window, the data module (its show handler loads the service's address
  // into it) and the message module (which reports what that loading finds).
  // The objects between them in the fixed order do not use either at
  // creation, so creating these two early changes nothing they see.
  const std::vector<std::string>& CreateFirstPaintObjects();

  // Step 3: shows the main window and runs the message loop until it closes.
  // Right after the main window's first paint, the objects not created yet
  // are created (CreateObjects) before any input is handled; with
  // QUILLMAR_EXIT_AFTER_FIRST_PAINT=1 the program prints
  // "first paint: <title>" instead and ends.
  int Run();

  const ProgramPaths& paths() const noexcept { return m_paths; }

 private:
  struct Objects;
  // Runs the steps of the given indices that have not run yet, in order.
  void createSteps(const std::vector<std::size_t>& indices);

  ProgramPaths m_paths;
  std::unique_ptr<Objects> m_objects;
  std::vector<CreationStep> m_steps;  // the sixteen, in the fixed order
  std::vector<bool> m_stepRan;
  std::vector<std::string> m_created;
};

// The whole program: start-up for the running program's own folder.
int runProgram();

}  // namespace quillmar::ui
