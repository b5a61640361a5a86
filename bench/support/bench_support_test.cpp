// The shared machinery of the benchmarks: the order of the paired rounds,
// the checks outside the timing, the statistics and the RESULT line that
// scripts/bench.sh reads, the clean-up guards and the peer programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "paired_report.h"
#include "paired_rounds.h"
#include "scratch.h"

namespace quillmar::bench {
namespace {

// Round 2 gives the order of round 0 again, so only the parity of the round number matters. With
// two peers an odd round gives 2, 1, 0: ours moves from first to last and the middle peer keeps
// its place.
TEST(PairedRounds, OrderAlternatesBetweenRounds) {
  const std::vector<std::size_t> first{0, 1};
  const std::vector<std::size_t> second{1, 0};
  EXPECT_EQ(roundOrder(0, 1), first);
  EXPECT_EQ(roundOrder(1, 1), second);
  EXPECT_EQ(roundOrder(2, 1), first);
  const std::vector<std::size_t> threeSides{2, 1, 0};
  EXPECT_EQ(roundOrder(3, 2), threeSides);
}

// Records what the runner calls, in order.
struct Journal {
  std::vector<std::string> events;
  // The callbacks keep a pointer to this journal, so it must stay in place and outlive the sides
  // made from it. The name is captured by value because the argument may be gone when they run.
  Side side(const std::string& name) {
    Side s;
    s.name = name;
    s.prepare = [this, name] { events.push_back(name + ".prepare"); };
    s.run = [this, name] { events.push_back(name + ".run"); };
    s.check = [this, name] { events.push_back(name + ".check"); };
    return s;
  }
};

// One warm-up and two timed rounds of two sides make 18 events, three for each run. A begins both
// the warm-up and round 1, because the timed rounds count from 0 again.
TEST(PairedRounds, RunsEverySidePreparedThenCheckedInAlternatingOrder) {
  Journal journal;
  const PairedTimes times = runPairedRounds(journal.side("A"), {journal.side("B")}, 2, 1);
  const std::vector<std::string> expected = {
      // warm-up round, then round 1: A first; round 2: B first
      "A.prepare", "A.run", "A.check", "B.prepare", "B.run", "B.check",  //
      "A.prepare", "A.run", "A.check", "B.prepare", "B.run", "B.check",  //
      "B.prepare", "B.run", "B.check", "A.prepare", "A.run", "A.check"};
  EXPECT_EQ(journal.events, expected);
  EXPECT_EQ(times.ours.size(), 2u);  // the warm-up round is not kept
  // This one must stop the test on failure, since the next line reads the first peer.
  ASSERT_EQ(times.peers.size(), 1u);
  EXPECT_EQ(times.peers[0].size(), 2u);
  EXPECT_EQ(times.oursName, "A");
  EXPECT_EQ(times.peerNames, std::vector<std::string>{"B"});
}

// B's check runs once a round, so its third call falls in the second timed round, after the
// warm-up and round 1. The replacement writes nothing to the journal, which is why the last event
// is B.run and not B.check.
TEST(PairedRounds, AFailingCheckEndsTheRunNamingSideAndRound) {
  Journal journal;
  Side peer = journal.side("B");
  int checks = 0;
  peer.check = [&checks] {
    if (++checks == 3) throw BenchFailure("wrong rows");
  };
  try {
    runPairedRounds(journal.side("A"), {peer}, 10, 1);
    FAIL() << "no failure";
  } catch (const BenchFailure& error) {
    EXPECT_STREQ(error.what(), "B, round 2: wrong rows");
  }
  // Round 2 runs B first: nothing runs after its failed check.
  EXPECT_EQ(journal.events.back(), "B.run");
}

// Neither side sets prepare or check, so this also covers the empty functions. Ours goes first in
// the warm-up, and its plain runtime_error comes out as a BenchFailure.
TEST(PairedRounds, AnExceptionOfTheTimedWorkIsNamedToo) {
  Side ours;
  ours.name = "load";
  ours.run = [] { throw std::runtime_error("server gone"); };
  Side peer;
  peer.name = "dump";
  peer.run = [] {};
  try {
    runPairedRounds(ours, {peer}, 10, 1);
    FAIL() << "no failure";
  } catch (const BenchFailure& error) {
    EXPECT_STREQ(error.what(), "load, warm-up round 1: server gone");
  }
}

// The ratios stay in round order, unsorted: 2/1, 3/6, 1/4 for the first peer and 2/2, 3/1, 1/1 for
// the second.
TEST(PairedRounds, RatiosAreOursOverPeerOfTheSameRound) {
  PairedTimes times;
  times.ours = {2.0, 3.0, 1.0};
  times.peers = {{1.0, 6.0, 4.0}, {2.0, 1.0, 1.0}};
  EXPECT_EQ(times.ratios(0), (std::vector<double>{2.0, 0.5, 0.25}));
  EXPECT_EQ(times.ratios(1), (std::vector<double>{1.0, 3.0, 1.0}));
}

TEST(PairedRounds, RoundsFromArguments) {
  struct Case {
    std::vector<std::string> arguments;
    int expected;  // -1: refused
  };
  // No argument keeps the fallback of 21. The value 9 lies just under the least count, "12x"
  // leaves a character after the digits, and "--rounds=" has no digit at all.
  const Case cases[] = {{{}, 21},
                        {{"--rounds=12"}, 12},
                        {{"--rounds=10"}, 10},
                        {{"--rounds=9"}, -1},
                        {{"--rounds=12x"}, -1},
                        {{"--rounds="}, -1},
                        {{"--round=12"}, -1},
                        {{"12"}, -1}};
  for (const Case& c : cases) {
    std::vector<std::string> storage{"bench"};
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    // The pointers are taken only once storage is complete, since a growing vector could move its
    // strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    if (c.expected < 0) {
      EXPECT_THROW(roundsFromArguments(static_cast<int>(argv.size()), argv.data(), 21), BenchFailure)
          << storage.back();
    } else {
      EXPECT_EQ(roundsFromArguments(static_cast<int>(argv.size()), argv.data(), 21), c.expected)
          << storage.back();
    }
  }
}

// Sorted, the values are 1 to 11. The lower quartile lies at rank 0.25 * 10 = 2.5, halfway between
// 3 and 4, and the upper at rank 7.5, halfway between 8 and 9.
TEST(PairedReport, SpreadOfElevenValues) {
  const Spread s = spreadOf({11, 1, 10, 2, 9, 3, 8, 4, 7, 5, 6});
  EXPECT_DOUBLE_EQ(s.median, 6);
  EXPECT_DOUBLE_EQ(s.q1, 3.5);
  EXPECT_DOUBLE_EQ(s.q3, 8.5);
  EXPECT_DOUBLE_EQ(s.min, 1);
  EXPECT_DOUBLE_EQ(s.max, 11);
}

Comparison comparison(std::vector<double> ratios, double goal) {
  Comparison c;
  c.id = "cipher_escape_1MiB";
  c.ours = "EncryptString + Escape";
  c.peer = "OpenSSL AES-128-CBC (software)";
  c.ratios = std::move(ratios);
  // The times only need the right length here: goalMet and resultLine read the ratios alone.
  c.oursSeconds.assign(c.ratios.size(), 1.0);
  c.peerSeconds.assign(c.ratios.size(), 1.0);
  c.goal = goal;
  return c;
}

// With five values the quartiles fall on whole ranks, 1 and 3, so they are 1.2 and 1.6 without
// interpolation. The second comparison misses its goal by 0.01, as its middle value is 1.51.
TEST(PairedReport, ResultLineCarriesTheSpreadAndTheGoalJudgedOnTheMedian) {
  // The median is 1.5, exactly the goal: met; the worst round above it does not count.
  const Comparison met = comparison({1.0, 1.2, 1.5, 1.6, 2.0}, 1.5);
  EXPECT_TRUE(goalMet(met));
  EXPECT_EQ(resultLine(met),
            "RESULT name=cipher_escape_1MiB median=1.500 q1=1.200 q3=1.600 min=1.000 max=2.000 rounds=5 "
            "goal=1.50 met=yes peer=OpenSSL AES-128-CBC (software)");
  // Most rounds below the goal, but the median above it: not met.
  const Comparison notMet = comparison({0.5, 0.6, 1.51, 1.6, 1.7}, 1.5);
  EXPECT_FALSE(goalMet(notMet));
  EXPECT_NE(resultLine(notMet).find(" met=no peer="), std::string::npos);
}

// Each case first repairs the one before, because resultLine stops at the first check that fails:
// id, then peer, then ratios. A line break in the peer would start a second RESULT line, and an
// empty list would otherwise show a median of 0.
TEST(PairedReport, ResultLineRefusesWhatWouldBreakItsParsing) {
  Comparison c = comparison({1.0}, 1.0);
  c.id = "cipher 1MiB";
  EXPECT_THROW(resultLine(c), BenchFailure);
  c.id = "cipher";
  c.peer = "OpenSSL\nRESULT name=x median=0";
  EXPECT_THROW(resultLine(c), BenchFailure);
  c.peer = "OpenSSL";
  c.ratios.clear();
  EXPECT_THROW(resultLine(c), BenchFailure);
}

// Peer 1 gives 1 / 0.5 = 2 in both rounds, where peer 0 would give 0.5 and 0.25. With two peers,
// number 2 is the first one refused.
TEST(PairedReport, ComparisonOfTakesThePeerAsked) {
  PairedTimes times;
  times.oursName = "ours";
  times.peerNames = {"libpq", "psql"};
  times.ours = {1.0, 1.0};
  times.peers = {{2.0, 4.0}, {0.5, 0.5}};
  const Comparison c = comparisonOf(times, 1, "metadata_columns_psql", 1.0);
  EXPECT_EQ(c.peer, "psql");
  EXPECT_EQ(c.ratios, (std::vector<double>{2.0, 2.0}));
  EXPECT_EQ(c.peerSeconds, (std::vector<double>{0.5, 0.5}));
  EXPECT_THROW(comparisonOf(times, 2, "x", 1.0), BenchFailure);
}

// The ratios are 2/1, 4/2 and 3/1; the times of "vordex" do not enter. The upper quartile lies at
// rank 1.5, between 2 and 3, hence 2.5. The last two calls put a bad number in each of the two
// places.
TEST(PairedReport, AReferenceHasNoGoalAndComparesTwoPeersOfTheSameRounds) {
  PairedTimes times;
  times.oursName = "vordex";
  times.peerNames = {"minimal", "same window"};
  times.ours = {3.0, 3.0, 3.0};
  times.peers = {{1.0, 2.0, 1.0}, {2.0, 4.0, 3.0}};
  const Comparison c = peerComparisonOf(times, 1, 0, "startup_qt_same_window");
  EXPECT_EQ(c.ours, "same window");
  EXPECT_EQ(c.peer, "minimal");
  EXPECT_EQ(c.oursSeconds, (std::vector<double>{2.0, 4.0, 3.0}));
  EXPECT_EQ(c.ratios, (std::vector<double>{2.0, 2.0, 3.0}));
  // However low its ratios, a reference meets no goal and says so.
  EXPECT_FALSE(goalMet(c));
  EXPECT_EQ(resultLine(c),
            "RESULT name=startup_qt_same_window median=2.000 q1=2.000 q3=2.500 min=2.000 max=3.000 rounds=3 "
            "goal=- met=- peer=minimal");
  EXPECT_THROW(peerComparisonOf(times, 2, 0, "x"), BenchFailure);
  EXPECT_THROW(peerComparisonOf(times, 1, 2, "x"), BenchFailure);
}

TEST(BenchMain, AFailureGivesStatusOneAndTheBodysStatusOtherwise) {
  EXPECT_EQ(benchMain("bench_x", [] { return 0; }), 0);
  testing::internal::CaptureStderr();
  // The return type is written out because a body that only throws would be deduced as void, which
  // does not fit a function answering int.
  EXPECT_EQ(benchMain("bench_x", []() -> int { throw BenchFailure("the model differs"); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "bench_x: FAILED: the model differs\n");
}

TEST(Scratch, GuardAndFolderCleanUpWhileAnExceptionPasses) {
  std::filesystem::path folder;
  bool cleaned = false;
  try {
    const TempFolder temp("quillmar_bench_support_test_");
    folder = temp.path();
    // Declared after temp and so destroyed before it: the clean-up runs while the folder still
    // exists.
    const ScopeGuard guard("marking", [&cleaned] { cleaned = true; });
    writeFile(folder / "a.txt", "text");
    throw BenchFailure("check failed");
  } catch (const BenchFailure&) {}
  EXPECT_TRUE(cleaned);
  // An empty path does not exist either, so the next check would prove nothing if the folder had
  // never been made.
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Scratch, AFailingCleanUpIsReportedNotThrown) {
  testing::internal::CaptureStderr();
  {
    // The inner block destroys the guard before the captured text is read.
    const ScopeGuard guard("dropping table t", [] { throw std::runtime_error("server gone"); });
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "clean-up failed: dropping table t: server gone\n");
}

TEST(Scratch, ProgramsRunWithoutAShell) {
  const TempFolder temp("quillmar_bench_support_test_");
  Program program;
  // A value a shell would expand or split stays one argument as it is.
  program.arguments = {"printf", "%s|%s", "$(echo no) 'x'", "$VALUE"};
  program.environment = {"VALUE=secret; rm -rf /"};
  program.output = temp.path() / "out.txt";
  EXPECT_EQ(runProgram(program), 0);
  EXPECT_EQ(readFile(program.output), "$(echo no) 'x'|$VALUE");

  // Here the shell is itself the program, and it expands VALUE to show that the extra entry
  // arrived. The output file is the same as before, so the run must also replace the earlier text.
  program.arguments = {"sh", "-c", "printf %s \"$VALUE\"; exit 3"};
  EXPECT_EQ(runProgram(program), 3);
  EXPECT_EQ(readFile(program.output), "secret; rm -rf /");
  EXPECT_EQ(describeExit(program, 3), "sh exited with status 3");

  // Without arguments cat copies its standard input, so the copy shows that the input file was
  // connected.
  program.arguments = {"cat"};
  program.input = temp.path() / "out.txt";
  program.output = temp.path() / "copy.txt";
  EXPECT_EQ(runProgram(program), 0);
  EXPECT_EQ(readFile(program.output), "secret; rm -rf /");

  program.arguments = {"quillmar-no-such-program"};
  EXPECT_EQ(runProgram(program), -1);
  EXPECT_EQ(describeExit(program, -1),
            "quillmar-no-such-program could not be started or was ended by a signal");
}

// The limit is inclusive: 100 bytes pass with a limit of 100 and fail with 99.
TEST(Scratch, ReadFileHasALimit) {
  const TempFolder temp("quillmar_bench_support_test_");
  writeFile(temp.path() / "big.txt", std::string(100, 'x'));
  EXPECT_EQ(readFile(temp.path() / "big.txt", 100).size(), 100u);
  EXPECT_THROW(readFile(temp.path() / "big.txt", 99), BenchFailure);
  EXPECT_THROW(readFile(temp.path() / "missing.txt"), BenchFailure);
}

}  // namespace
}  // namespace quillmar::bench
