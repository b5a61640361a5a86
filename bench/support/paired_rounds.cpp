/*
 * Runs the sides of a benchmark in alternating rounds and collects their times, and gives the
 * benchmark programs their common frame. benchMain installs the signal handlers and then runs the
 * body, which can read the round count and start the paired rounds. A signal only sets a flag; it
 * is looked at before each run of a side and turned into an exception, so that the stack unwinds
 * normally. Failures take the same way up to benchMain, which prints them and answers 1.
 */
#include "paired_rounds.h"

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quillmar::bench {
namespace {

// Written by the signal handler, hence this type: a handler may do little more than set such a
// flag.
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void onStopSignal(int) { g_stopRequested = 1; }

// The first SIGINT or SIGTERM only asks for a stop; a second one (the
// handler resets itself) ends the process at once.
void installStopHandler() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART is not set, so a signal can interrupt a blocking call with EINTR; the wait in
  // runProgram is repeated for that reason.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::string roundLabel(int round, int warmUpRounds) {
  return round < warmUpRounds ? "warm-up round " + std::to_string(round + 1)
                              : "round " + std::to_string(round - warmUpRounds + 1);
}

// One run of a side: prepared, timed, checked. Any failure is named with
// the side and the round.
double timeSide(const Side& side, const std::string& label) {
  // Stands outside the try block, so "interrupted" is passed on without a side or round in front.
  throwIfStopRequested();
  try {
    if (side.prepare) side.prepare();
    const auto start = std::chrono::steady_clock::now();
    side.run();
    // The clock is read before the check, which keeps the cost of checking out of the result.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (side.check) side.check();
    return seconds;
  } catch (const std::exception& error) {
    throw BenchFailure(side.name + ", " + label + ": " + error.what());
  }
}

}  // namespace

std::vector<double> PairedTimes::ratios(std::size_t peer) const {
  std::vector<double> result;
  if (peer >= peers.size()) return result;
  // Stops at the shorter of the two lists, so each ratio has both its times.
  for (std::size_t round = 0; round < ours.size() && round < peers[peer].size(); ++round)
    result.push_back(ours[round] / peers[peer][round]);
  return result;
}

std::vector<std::size_t> roundOrder(int round, std::size_t peerCount) {
  std::vector<std::size_t> order;
  for (std::size_t side = 0; side <= peerCount; ++side) order.push_back(side);
  if (round % 2 != 0) std::reverse(order.begin(), order.end());
  return order;
}

PairedTimes runPairedRounds(const Side& ours, const std::vector<Side>& peers, int rounds, int warmUpRounds) {
  if (peers.empty()) throw BenchFailure("a comparison needs a peer");
  PairedTimes times;
  times.oursName = ours.name;
  for (const Side& peer : peers) times.peerNames.push_back(peer.name);
  times.peers.resize(peers.size());
  for (int round = 0; round < warmUpRounds + rounds; ++round) {
    const bool timed = round >= warmUpRounds;
    // The warm-up rounds take turns from the start too, so that the first
    // timed round begins with ours.
    for (const std::size_t side : roundOrder(timed ? round - warmUpRounds : round, peers.size())) {
      const std::string label = roundLabel(round, warmUpRounds);
      const double seconds = timeSide(side == 0 ? ours : peers[side - 1], label);
      if (!timed) continue;
      if (side == 0) times.ours.push_back(seconds);
      else times.peers[side - 1].push_back(seconds);
    }
  }
  return times;
}

int roundsFromArguments(int argc, char** argv, int fallback) {
  int rounds = fallback;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (!argument.starts_with("--rounds="))
      throw BenchFailure("unknown argument '" + std::string(argument) + "'");
    char* end = nullptr;
    const long value = std::strtol(argv[i] + 9, &end, 10);
    // Nine is the length of "--rounds=". A number too large for long comes back as the greatest or
    // least long and fails the range test. If the option is repeated, the last one counts.
    if (end == argv[i] + 9 || *end != '\0' || value < 10 || value > 1000)
      throw BenchFailure("--rounds takes a whole number from 10 to 1000, not '" +
                         std::string(argument.substr(9)) + "'");
    rounds = static_cast<int>(value);
  }
  return rounds;
}

bool stopRequested() noexcept { return g_stopRequested != 0; }

void throwIfStopRequested() {
  if (stopRequested()) throw BenchFailure("interrupted");
}

int benchMain(const char* program, const std::function<int()>& body) {
  installStopHandler();
  try {
    return body();
  } catch (const std::exception& error) {
    // Flushes the reports printed so far, so that they come before the failure when both streams
    // go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: FAILED: %s\n", program, error.what());
  } catch (...) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: FAILED: an unknown exception\n", program);
  }
  return 1;
}

}  // namespace quillmar::bench
