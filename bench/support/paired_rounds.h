// The one way every benchmark times its work: paired rounds. In each round
// our side and its peers each run once, one after the other, the order
// alternating from round to round (ours, peer; then peer, ours; ...), so that
// a slow spell of a shared machine falls on both sides alike. Each round
// gives one ratio ours / peer per peer; the report (paired_report.h) prints
// the median and the spread of those ratios.
//
// What a side produced is checked after every timed run, outside the timed
// section; a check that fails throws BenchFailure and ends the benchmark.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmar::bench {

// A benchmark cannot go on: a check found wrong output, a step failed, or
// the run was interrupted. Its text says which and where.
class BenchFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One side of a comparison.
struct Side {
  std::string name;               // what it is, for the report ("OpenSSL AES-128-CBC")
  std::function<void()> prepare;  // untimed, before each run (may be empty)
  std::function<void()> run;      // the timed work
  std::function<void()> check;    // untimed, after each run; throws BenchFailure (may be empty)
};

// The times of every timed round, in seconds, by side.
struct PairedTimes {
  std::string oursName;
  std::vector<std::string> peerNames;
  std::vector<double> ours;                // one per round
  std::vector<std::vector<double>> peers;  // [peer][round]

  // ours / peer of each round.
  std::vector<double> ratios(std::size_t peer = 0) const;
};

// The order of the sides in a round: 0 is ours, 1 + i the peer i. Even
// rounds run ours first, odd rounds the reverse order.
std::vector<std::size_t> roundOrder(int round, std::size_t peerCount);

// Runs warmUpRounds untimed (but checked) rounds, then rounds timed ones.
// Throws BenchFailure when a check fails, a side throws, or the process was
// asked to stop (SIGINT, SIGTERM) between two runs.
PairedTimes runPairedRounds(const Side& ours, const std::vector<Side>& peers, int rounds,
                            int warmUpRounds = 1);

// The rounds asked for with --rounds=N (at least 10), or fallback. Throws
// BenchFailure for an argument it does not know or a count below 10.
int roundsFromArguments(int argc, char** argv, int fallback);

// True once SIGINT or SIGTERM arrived (after installStopHandler).
bool stopRequested() noexcept;
// Throws BenchFailure("interrupted") once a stop was requested; long set-up
// loops call it between their steps.
void throwIfStopRequested();

// Runs body inside the catch-all of a benchmark program: a stop request
// (SIGINT, SIGTERM) ends the run between two steps so that the scope guards
// still clean up; a BenchFailure or any other exception is printed as
// "<program>: FAILED: <text>" and gives exit status 1. body answers the
// status otherwise.
int benchMain(const char* program, const std::function<int()>& body);

// Keeps the compiler from dropping a computation whose result is not used.
template <typename T>
inline void keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace quillmar::bench
