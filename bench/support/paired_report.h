// The one report every benchmark prints for a comparison: the median and
// quartiles of each side's times, the median, quartiles and range of the
// per-round ratios ours / peer, and the goal with "met" or "NOT MET" judged on
// the median ratio. It ends with one machine-readable line that
// scripts/bench.sh collects:
//
//   RESULT name=<id> median=<m> q1=<q> q3=<q> min=<r> max=<r> rounds=<n> goal=<g> met=yes|no peer=<peer>
//
// The peer comes last, so that it may hold blanks; the other values never do.
#pragma once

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
  double goal = 0;             // the median ratio must be at most this
};

// The comparison of ours with peer number `peer` of a run of paired rounds.
Comparison comparisonOf(const PairedTimes& times, std::size_t peer, std::string id, double goal);

// Met when the median ratio is at most the goal.
bool goalMet(const Comparison& comparison);

// The RESULT line (without a line end). Throws BenchFailure for an id that
// holds characters other than letters, digits, "_", "-" and ".", a peer with
// a line break, or no ratios.
std::string resultLine(const Comparison& comparison);

// Prints the comparison's lines and its RESULT line to standard output.
void printReport(const Comparison& comparison);

}  // namespace quillmar::bench
