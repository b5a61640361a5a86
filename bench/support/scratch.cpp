/*
 * Gives benchmarks temporary folders, guarded clean-up, small file helpers and a way to run other
 * programs. The two guard classes do their work in destructors, which report a failure on standard
 * error and let the program go on. Files and folders that fail throw BenchFailure, while
 * runProgram answers -1 and leaves it to the caller to judge the status, with describeExit for the
 * wording.
 */
#include "scratch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "paired_rounds.h"

// Declared outside the namespace so that it names the C library's variable.
extern char** environ;

namespace quillmar::bench {

ScopeGuard::ScopeGuard(std::string what, std::function<void()> cleanUp)
    : m_what(std::move(what)), m_cleanUp(std::move(cleanUp)) {}

// A destructor is noexcept by default, so an exception leaving it would end the process; both
// handlers are needed to stop that.
ScopeGuard::~ScopeGuard() {
  if (!m_cleanUp) return;
  try {
    m_cleanUp();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "clean-up failed: %s: %s\n", m_what.c_str(), error.what());
  } catch (...) {
    std::fprintf(stderr, "clean-up failed: %s\n", m_what.c_str());
  }
}

TempFolder::TempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so after the call pattern holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw BenchFailure("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The form with an error code is used because the throwing one must not be called from a
  // destructor.
  std::filesystem::remove_all(m_path, error);
  if (error)
    std::fprintf(stderr, "clean-up failed: removing %s: %s\n", m_path.c_str(), error.message().c_str());
}

int runProgram(const Program& program) {
  if (program.arguments.empty()) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!program.input.empty())
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, program.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, program.output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  // These pointers borrow the strings of program, which must stay unchanged until the spawn call
  // returns. The null at the end marks the end of the list.
  for (const std::string& argument : program.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : program.environment) envp.push_back(const_cast<char*>(entry.c_str()));
  for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp answers the error number itself, with 0 for success.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A stop signal can interrupt the wait. Waiting again lets the program finish and be collected,
  // and the stop takes effect before the next run.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string describeExit(const Program& program, int status) {
  const std::string name = program.arguments.empty() ? std::string("(no program)") : program.arguments[0];
  if (status < 0) return name + " could not be started or was ended by a signal";
  return name + " exited with status " + std::to_string(status);
}

std::string readFile(const std::filesystem::path& path, std::size_t limit) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw BenchFailure("cannot read " + path.string() + ": " + error.message());
  // The size is compared before reading, so a file over the limit is not loaded into memory.
  if (size > limit)
    throw BenchFailure(path.string() + " holds " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(limit) + " expected at most");
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw BenchFailure("cannot read " + path.string());
  return text;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the test below.
  out.close();
  if (!out) throw BenchFailure("cannot write " + path.string());
}

}  // namespace quillmar::bench
