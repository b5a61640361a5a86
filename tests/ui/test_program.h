// The program a widget test starts: a Startup whose context (the windows and
// modules it makes) the test's code reaches through program() while it runs.
#pragma once

#include <memory>
#include <utility>

#include "ui/app_context.h"
#include "ui/startup.h"

namespace quillmar::testing {

inline ui::AppContext*& runningProgramContext() {
  static ui::AppContext* context = nullptr;
  return context;
}

// The context of the program the test started last and that still runs;
// without one, the detached context (every object null).
inline ui::AppContext& program() {
  ui::AppContext* context = runningProgramContext();
  return context != nullptr ? *context : ui::AppContext::detached();
}

// Start-up as the program makes it, known to program() while it lives.
class TestStartup : public ui::Startup {
 public:
  explicit TestStartup(ui::ProgramPaths paths)
      : Startup(std::move(paths)), m_previous(runningProgramContext()) {
    runningProgramContext() = &context();
  }
  ~TestStartup() { runningProgramContext() = m_previous; }
  TestStartup(const TestStartup&) = delete;
  TestStartup& operator=(const TestStartup&) = delete;

  // The program started in the folder: every window and module made, as the
  // program's start-up makes them.
  static std::unique_ptr<TestStartup> started(ui::ProgramPaths paths) {
    auto startup = std::make_unique<TestStartup>(std::move(paths));
    startup->CreateObjects();
    return startup;
  }

 private:
  ui::AppContext* m_previous;
};

}  // namespace quillmar::testing
