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

  // Step 2: creates the sixteen long-lived objects, each once. Answers the
  // names of those created.
  const std::vector<std::string>& CreateObjects();

  // Step 3: shows the main window and runs the message loop until it closes.
  int Run();

  const ProgramPaths& paths() const noexcept { return m_paths; }

 private:
  struct Objects;
  ProgramPaths m_paths;
  std::unique_ptr<Objects> m_objects;
  std::vector<std::string> m_created;
};

// The whole program: start-up for the running program's own folder.
int runProgram();

}  // namespace quillmar::ui
