// The desktop program's start-up up to the first paint of its main window,
// against a minimal Qt Widgets program that shows one window of the same
// size (peer/minimal_window.cpp). Both run as fresh processes on the Qt
// platform of this process's environment (QT_QPA_PLATFORM; scripts/bench.sh
// sets offscreen), with QUILLMAR_EXIT_AFTER_FIRST_PAINT=1, which makes each
// print "first paint: <title>" right after its window's first paint and end.
// The program runs from a folder of its own: a copy of the program, its
// libraries and data folders, and a settings file with a cipher key, as a
// first start without an ini file.
// Goal: at most 1.3 times the minimal program's time (wall-clock, from start
// to exit), judged on the median of the paired rounds' ratios.
//
// Two references without a goal show where the time goes, from a third
// program in the same rounds: vordex's first picture built with Qt alone
// (peer/same_window.cpp, on the program's own welcome page). vordex against
// it is what the program adds to drawing its window; it against the minimal
// program is what Qt takes to draw that window.
//
// Checked after every run: exit status 0 and exactly the first-paint line
// with the window's title ("Quillmar", "Minimal") on standard output; the
// program folder holds no new file (the program wrote nothing on its way to
// the first paint).
//
//   bench_startup [--rounds=N]   (N at least 10; 21 by default)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "paired_report.h"
#include "paired_rounds.h"
#include "program_side.h"
#include "scratch.h"

namespace {

using namespace quillmar::bench;
namespace fs = std::filesystem;

// The program with its libraries and data files, as the build places them.
fs::path preparedProgram(const fs::path& folder) {
  const fs::path built = fs::path(QUILLMAR_VORDEX).parent_path();
  const fs::path program = folder / "vordex";
  std::error_code error;
  fs::copy_file(QUILLMAR_VORDEX, program, error);
  if (error) throw BenchFailure("cannot copy " + std::string(QUILLMAR_VORDEX) + ": " + error.message());
  for (const auto& entry : fs::directory_iterator(built)) {
    const std::string name = entry.path().filename().string();
    const bool wanted = entry.is_directory() || entry.path().extension() == ".rtf" ||
                        name == "libPq7Metadata.so" || name == "libLonsket.so";
    if (!wanted) continue;
    fs::copy(entry.path(), folder / name, fs::copy_options::recursive, error);
    if (error) throw BenchFailure("cannot copy " + entry.path().string() + ": " + error.message());
  }
  const fs::path settings = folder / "Quillmar.settings";
  writeFile(settings, "[Settings]\nCipherKey=00112233445566778899AABBCCDDEEFF\n");
  fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write, error);
  if (error) throw BenchFailure("cannot restrict " + settings.string() + ": " + error.message());
  return program;
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

// One side: the program run to its end with its arguments, its standard
// output kept.
Side sideFor(std::string name, std::vector<std::string> arguments, const fs::path& output,
             std::string title) {
  Program run;
  run.arguments = std::move(arguments);
  run.environment = {"QUILLMAR_EXIT_AFTER_FIRST_PAINT=1"};
  run.output = output;
  return programSide(std::move(name), run, [shown = run.arguments[0], output, title] {
    const std::string printed = readFile(output, 1 << 16);
    if (printed != "first paint: " + title + "\n")
      throw BenchFailure(shown + " printed \"" + printed + "\", not the first paint of \"" + title + "\"");
  });
}

int run(int argc, char** argv) {
  const int rounds = roundsFromArguments(argc, argv, 21);
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string platformName = platform != nullptr && *platform != '\0' ? platform : "default";
  const TempFolder folder("quillmar_bench_startup_");
  const fs::path programFolder = folder.path() / "program";
  fs::create_directories(programFolder);
  const fs::path program = preparedProgram(programFolder);
  const std::set<std::string> before = namesIn(programFolder);

  Side ours = sideFor("vordex to its main window's first paint (" + platformName + ")", {program.string()},
                      folder.path() / "vordex.out", "Quillmar");
  const auto oursCheck = ours.check;
  ours.check = [&, oursCheck] {
    oursCheck();
    if (namesIn(programFolder) != before) throw BenchFailure("the program wrote into its folder");
  };
  const Side peer = sideFor("a minimal Qt Widgets program showing one window (" + platformName + ")",
                            {QUILLMAR_STARTUP_PEER}, folder.path() / "peer.out", "Minimal");
  const Side sameWindow =
      sideFor("vordex's first picture built with Qt alone (" + platformName + ")",
              {QUILLMAR_STARTUP_SAME_WINDOW, (programFolder / "AppHelp" / "index.html").string()},
              folder.path() / "same_window.out", "Quillmar");

  const auto times = runPairedRounds(ours, {peer, sameWindow}, rounds);
  printReport(comparisonOf(times, 0, "startup", 1.3));
  printReport(comparisonOf(times, 1, "startup_over_qt_same_window", std::nullopt));
  printReport(peerComparisonOf(times, 1, 0, "startup_qt_same_window"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("bench_startup", [&] { return run(argc, argv); });
}
