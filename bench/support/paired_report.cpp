/*
 * Turns the times of a paired run into a comparison and prints it for people and for scripts. A
 * comparison is first built from the recorded times, for ours against a peer or for one peer
 * against another, and then handed to the printing functions, which only read it. The verdict
 * rests on the median of the per-round ratios, not on the ratio of the two median times. Bad peer
 * numbers and values that would spoil the RESULT line end in a BenchFailure.
 */
#include "paired_report.h"

#include <cmath>
#include <cstdio>

#include "ratio_spread.h"

namespace quillmar::bench {

// The order in the braces must follow the fields of Spread: median, q1, q3, min, max. Each
// quantile sorts a copy of its own, so the caller's values keep their round order; an empty list
// gives zeros.
Spread spreadOf(const std::vector<double>& values) {
  return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75), quantile(values, 0.0),
          quantile(values, 1.0)};
}

Comparison comparisonOf(const PairedTimes& times, std::size_t peer, std::string id,
                        std::optional<double> goal) {
  // PairedTimes::ratios answers an empty list for a peer it does not have, so the number is
  // refused here, before it indexes the names and times.
  if (peer >= times.peers.size()) throw BenchFailure("no peer number " + std::to_string(peer));
  Comparison comparison;
  comparison.id = std::move(id);
  comparison.ours = times.oursName;
  comparison.peer = times.peerNames[peer];
  comparison.oursSeconds = times.ours;
  comparison.peerSeconds = times.peers[peer];
  comparison.ratios = times.ratios(peer);
  comparison.goal = goal;
  return comparison;
}

Comparison peerComparisonOf(const PairedTimes& times, std::size_t side, std::size_t peer, std::string id) {
  if (side >= times.peers.size()) throw BenchFailure("no peer number " + std::to_string(side));
  // Works on a copy in which the chosen peer takes the place of ours. The peers keep their
  // numbers, so comparisonOf can check and use peer as it is.
  PairedTimes sideAsOurs = times;
  sideAsOurs.oursName = times.peerNames[side];
  sideAsOurs.ours = times.peers[side];
  return comparisonOf(sideAsOurs, peer, std::move(id), std::nullopt);
}

bool goalMet(const Comparison& comparison) {
  const double median = spreadOf(comparison.ratios).median;
  return comparison.goal.has_value() && std::isfinite(median) && median <= *comparison.goal;
}

namespace {

// Blanks and "=" are refused because the RESULT line separates its fields with them.
bool plainId(const std::string& id) {
  if (id.empty()) return false;
  for (const char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

// The format must take exactly one double. Text beyond 63 characters is cut off, not written past
// the buffer.
std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Milliseconds with three significant digits or more.
std::string milliseconds(double seconds) {
  const double ms = seconds * 1e3;
  // Larger times get fewer decimals: 0.2 s gives "200.0", 0.0123 s gives "12.30" and 0.0005 s
  // gives "0.5000".
  return formatted(ms >= 100 ? "%.1f" : ms >= 1 ? "%.2f" : "%.4f", ms);
}

}  // namespace

std::string resultLine(const Comparison& comparison) {
  if (!plainId(comparison.id)) throw BenchFailure("the result name '" + comparison.id + "' is not plain");
  if (comparison.peer.find_first_of("\r\n") != std::string::npos)
    throw BenchFailure("the peer name of " + comparison.id + " holds a line break");
  // Without this check an empty list would pass as a median of 0, which meets any goal of 0 or
  // more.
  if (comparison.ratios.empty()) throw BenchFailure(comparison.id + ": no rounds to report");
  const Spread r = spreadOf(comparison.ratios);
  return "RESULT name=" + comparison.id + " median=" + formatted("%.3f", r.median) +
         " q1=" + formatted("%.3f", r.q1) + " q3=" + formatted("%.3f", r.q3) +
         " min=" + formatted("%.3f", r.min) + " max=" + formatted("%.3f", r.max) +
         " rounds=" + std::to_string(comparison.ratios.size()) +
         " goal=" + (comparison.goal ? formatted("%.2f", *comparison.goal) : "-") + " met=" +
         (!comparison.goal      ? "-"
          : goalMet(comparison) ? "yes"
                                : "no") +
         " peer=" + comparison.peer;
}

void printReport(const Comparison& comparison) {
  // Built before the first printf, so that a comparison resultLine refuses throws with nothing
  // printed.
  const std::string result = resultLine(comparison);
  const Spread ours = spreadOf(comparison.oursSeconds);
  const Spread peer = spreadOf(comparison.peerSeconds);
  const Spread r = spreadOf(comparison.ratios);
  std::printf("[%s] %s  vs  %s: %zu paired rounds, order alternating, every output checked\n",
              comparison.id.c_str(), comparison.ours.c_str(), comparison.peer.c_str(),
              comparison.ratios.size());
  std::printf("  ours: median %s ms, quartiles %s - %s ms, range %s - %s ms\n",
              milliseconds(ours.median).c_str(), milliseconds(ours.q1).c_str(), milliseconds(ours.q3).c_str(),
              milliseconds(ours.min).c_str(), milliseconds(ours.max).c_str());
  std::printf("  peer: median %s ms, quartiles %s - %s ms, range %s - %s ms\n",
              milliseconds(peer.median).c_str(), milliseconds(peer.q1).c_str(), milliseconds(peer.q3).c_str(),
              milliseconds(peer.min).c_str(), milliseconds(peer.max).c_str());
  const std::string verdict = !comparison.goal ? std::string("a reference, no goal")
                                               : "goal at most " + formatted("%.2f", *comparison.goal) +
                                                     ": " + (goalMet(comparison) ? "met" : "NOT MET");
  std::printf("  ratio ours/peer: median %.3f, quartiles %.3f - %.3f, range %.3f - %.3f; %s\n", r.median,
              r.q1, r.q3, r.min, r.max, verdict.c_str());
  std::printf("%s\n", result.c_str());
  // Pushes the report out at once, also when standard output is a pipe or file and therefore
  // buffered.
  std::fflush(stdout);
}

}  // namespace quillmar::bench
