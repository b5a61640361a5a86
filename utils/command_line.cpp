#include "command_line.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace quillmar::utils {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::size_t p = 0;
  const std::size_t end = commandLine.size();
  while (p < end && isSeparator(commandLine[p])) {
    ++p;
  }
  if (p == end) {
    return words;
  }

  // The program: quotes group, backslashes are literal.
  std::string program;
  bool quoted = false;
  while (p < end && (quoted || !isSeparator(commandLine[p]))) {
    if (commandLine[p] == '"') {
      quoted = !quoted;
    } else {
      program.push_back(commandLine[p]);
    }
    ++p;
  }
  words.push_back(std::move(program));

  // The arguments.
  while (true) {
    while (p < end && isSeparator(commandLine[p])) {
      ++p;
    }
    if (p == end) {
      break;
    }
    std::string word;
    quoted = false;
    while (p < end && (quoted || !isSeparator(commandLine[p]))) {
      const char c = commandLine[p];
      if (c == '\\') {
        std::size_t backslashes = 0;
        while (p < end && commandLine[p] == '\\') {
          ++backslashes;
          ++p;
        }
        if (p < end && commandLine[p] == '"') {
          word.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            word.push_back('"');
            ++p;
          }
          // With an even count the quote is handled as a quote next.
        } else {
          word.append(backslashes, '\\');
        }
      } else if (c == '"') {
        if (quoted && p + 1 < end && commandLine[p + 1] == '"') {
          word.push_back('"');
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        word.push_back(c);
        ++p;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

int runAndWait(std::string_view commandLine) {
  std::vector<std::string> words = splitCommandLine(commandLine);
  if (words.empty() || words.front().empty()) {
    return -1;
  }
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  // Like a new Windows process without handle inheritance: the program keeps
  // the standard streams and nothing else of the caller's open files.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    return -1;
  }
  if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    return -1;
  }

  // A Windows caller first waits until the new program is idle and waiting
  // for input; a Linux process has no such state, so that wait ends at once
  // and only the wait for the program's end remains.
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace quillmar::utils
