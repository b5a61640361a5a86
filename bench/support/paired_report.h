// The one report every benchmark prints for a comparison: the median and
// quartiles of each side's times, the median, quartiles and range of the
// per-round ratios ours / peer, and the goal with "met" or "NOT MET" judged on
// the median ratio. It ends with one machine-readable line that
// scripts/bench.sh collects:
//
//   RESULT name=<id> median=<m> q1=<q> q3=<q> min=<r> max=<r> rounds=<n> goal=<g> met=yes|no peer=<peer>
//
// The peer comes last, so that it may hold blanks; the other values never do.
// A reference comparison has no goal: its line says "goal=- met=-".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "paired_rounds.h"

namespace quillmar::bench {

// Median, quartiles and range of a set of values.
struct Spread {
  double median = 0;
  double q1 = 0;
  double q3 = 0;
  double min = 0;
  double max = 0;
};
Spread spreadOf(const std::vector<double>& values);

// One comparison of the report: ours against one peer.
struct Comparison {
  std::string id;    // the RESULT name: letters, digits, "_", "-", "."
  std::string ours;  // what our side does
  std::string peer;  // what the peer does
  std::vector<double> oursSeconds;
  std::vector<double> peerSeconds;
  std::vector<double> ratios;  // ours / peer, one per round
  // The median ratio must be at most this; none for a reference, which shows
  // where the time goes rather than a goal.
  std::optional<double> goal;
};

// The comparison of ours with peer number `peer` of a run of paired rounds;
// std::nullopt as the goal makes it a reference.
Comparison comparisonOf(const PairedTimes& times, std::size_t peer, std::string id,
                        std::optional<double> goal);

// A reference comparison of two peers of the same rounds: peer `side` in the
// place of ours, against peer `peer`.
Comparison peerComparisonOf(const PairedTimes& times, std::size_t side, std::size_t peer, std::string id);

// Met when there is a goal and the median ratio is at most it.
bool goalMet(const Comparison& comparison);

// The RESULT line (without a line end). Throws BenchFailure for an id that
// holds characters other than letters, digits, "_", "-" and ".", a peer with
// a line break, or no ratios.
std::string resultLine(const Comparison& comparison);

// Prints the comparison's lines and its RESULT line to standard output.
void printReport(const Comparison& comparison);

}  // namespace quillmar::bench
