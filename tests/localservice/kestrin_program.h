// The program kestrin-local started as a process of its own, as
// scripts/run.sh starts it, with its standard output on a pipe.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quillmar::localservice::testing {

// Owns the child process and the read end of its output pipe; the destructor kills and reaps a
// child that stop() has not collected.
class Program {
 public:
  explicit Program(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    const char* program = std::getenv("QUILLMAR_KESTRIN_LOCAL");
    if (!program) throw std::runtime_error("QUILLMAR_KESTRIN_LOCAL is not set");
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so the pointers are taken only after the last
    // insertion, which could move them.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    if (posix_spawn(&m_pid, program, &actions, nullptr, argv.data(), envp.data()) != 0)
      throw std::runtime_error("cannot start kestrin-local");
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent has closed its own write end, or firstLine would never see the end of output
    // after the child exits.
    m_output = pipeEnds[0];
  }
  ~Program() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0) ::close(m_output);
  }

  // The first line the program writes (empty when it ends without one).
  std::string firstLine() {
    // Reading byte by byte leaves everything after the line break in the pipe.
    std::string line;
    char c = 0;
    while (::read(m_output, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // Sends SIGTERM (unless it ended already) and answers the exit status.
  int stop(bool terminate = true) {
    if (terminate) ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // Stops the destructor from signalling a process number that may since belong to another
    // process.
    m_pid = -1;
    // Death by a signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_output = -1;
};

// Copies this process's environment without QUILLMAR_CIPHER_KEY, so a value set in the tester's
// shell does not reach the child.
inline std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind("QUILLMAR_CIPHER_KEY=", 0) != 0) env.push_back(*entry);
  return env;
}

}  // namespace quillmar::localservice::testing
