// A peer side that is a program of its own (scratch.h): run to its end in
// the timed section, its exit status checked after each run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "paired_rounds.h"
#include "scratch.h"

namespace quillmar::bench {

// The side named name that runs the program; its check fails unless the
// program exited with 0, then runs checkOutput (may be empty) on what it
// wrote.
inline Side programSide(std::string name, Program program, std::function<void()> checkOutput = {}) {
  auto status = std::make_shared<int>(0);
  Side side;
  side.name = std::move(name);
  side.run = [program, status] { *status = runProgram(program); };
  side.check = [program, status, checkOutput = std::move(checkOutput)] {
    if (*status != 0) throw BenchFailure(describeExit(program, *status));
    if (checkOutput) checkOutput();
  };
  return side;
}

}  // namespace quillmar::bench
