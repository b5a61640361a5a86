// What a benchmark makes for itself and must take away again, whatever way
// it ends: a scope guard for any clean-up, a temporary folder, and the
// programs it runs as peers (without a shell, their output in a file).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillmar::bench {

// Runs its clean-up when it goes out of scope, also while an exception
// passes. A failing clean-up is reported on standard error, never thrown.
class ScopeGuard {
 public:
  ScopeGuard(std::string what, std::function<void()> cleanUp);
  ~ScopeGuard();
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  std::string m_what;
  std::function<void()> m_cleanUp;
};

// A new, empty folder below the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  // The folder's name starts with prefix; throws BenchFailure when it cannot
  // be made.
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const noexcept { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A program to run: found along PATH, given its arguments as they are (no
// shell reads them), with extra "NAME=value" entries before this process's
// environment, standard input from input (none: this process's) and
// standard output into output (replaced; /dev/null by default). Standard
// error stays this process's, so that a peer's complaint shows.
struct Program {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::filesystem::path input;
  std::filesystem::path output = "/dev/null";
};

// Runs the program to its end and answers its exit status; -1 when it could
// not be started or was ended by a signal.
int runProgram(const Program& program);

// The program's first word and exit status, for a failure message.
std::string describeExit(const Program& program, int status);

// A file's bytes; throws BenchFailure when it cannot be read or is larger
// than limit bytes.
std::string readFile(const std::filesystem::path& path, std::size_t limit = 512u << 20);

// Writes text into the file, replacing it; throws BenchFailure on failure.
void writeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace quillmar::bench
