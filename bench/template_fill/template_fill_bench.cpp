// Filling a 50 KB code template that uses all 85 per-table markers for a
// table of 200 columns (TWebServiceCodeGen::ProcessTemplateText), against
// GNU sed applying the same 85 literal, case-insensitive substitutions with
// the same values to the same text (the sed process included, as a user
// would run it). The two sides run interleaved in paired rounds; each round
// checks that sed's text equals the text of the timed fill, and the run
// prints the median and spread of the per-round time ratios (goal: below 1).
//
//   bench_template_fill [--rounds=N]   (N at least 10; 21 by default)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "ratio_spread.h"
#include "wide_table.h"

namespace {

using quillmar::bench::quantile;

namespace fs = std::filesystem;
using quillmar::codegen::TWebServiceCodeGen;

struct Setup {
  fs::path folder;
  std::unique_ptr<TWebServiceCodeGen> generator;
  std::string templateText;
  fs::path templateFile;
  fs::path sedScript;
};

Setup& setup() {
  static Setup s;
  return s;
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A table of 200 columns of every class, the first one an identity.
quillmar::schema::ArrayOfTables wideModel() { return quillmar::bench::wideTable({"varchar", "int", "float", "datetime", "bit", "varbinary", "numeric", "nvarchar"}); }

// About 50 KB of template text holding each of the 85 markers once, in
// mixed letter case, between lines of ordinary code.
std::string buildTemplate(const TWebServiceCodeGen& generator) {
  std::string text;
  int line = 0;
  for (const auto& entry : generator.TablePlaceholders.Entries()) {
    for (int i = 0; i < 7; ++i, ++line)
      text += "  int value_" + std::to_string(line) + " = compute(" + std::to_string(line) +
              ", \"some text of the template\");  // comment {x}\r\n";
    std::string marker = entry.marker;
    if (line % 3 == 0)
      for (char& c : marker) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text += "  /* " + marker + " */ " + marker + "\r\n";
  }
  return text;
}

// "s" + delimiter + marker + delimiter + value + delimiter + "gI": the value
// with its backslashes, ampersands and line breaks escaped for sed.
std::string sedCommand(const std::string& marker, const std::string& value) {
  const char delimiter = '\x01';
  std::string command = "s";
  command += delimiter;
  command += marker;  // "{", "}" and "_" are literal in a basic expression
  command += delimiter;
  for (const char c : value) {
    if (c == '\\' || c == '&' || c == delimiter) command += '\\';
    if (c == '\n') command += '\\';
    command += c;
  }
  command += delimiter;
  command += "gI\n";
  return command;
}

void prepare() {
  Setup& s = setup();
  s.folder = fs::temp_directory_path() / ("quillmar_bench_fill_" + std::to_string(::getpid()));
  fs::create_directories(s.folder);
  const fs::path document = s.folder / "bench.Xml";
  quillmar::bench::writeBenchDocument(document, wideModel());
  // The shipped type map lies in data/Data/ of the source tree.
  s.generator = std::make_unique<TWebServiceCodeGen>("", fs::path(QUILLMAR_SOURCE_DIR) / "data" / "bench",
                                                     nullptr, false, document);
  s.templateText = buildTemplate(*s.generator);
  s.templateFile = s.folder / "template.cpp";
  writeFile(s.templateFile, s.templateText);
  s.sedScript = s.folder / "fill.sed";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sed script of the values the generator's last fill stored.
void writeSedScript() {
  Setup& s = setup();
  std::string script;
  for (const auto& entry : s.generator->TablePlaceholders.Entries())
    script += sedCommand(entry.marker, entry.value);
  writeFile(s.sedScript, script);
}

using Clock = std::chrono::steady_clock;

// One fill of the template (the generator recomputes the 85 values, among
// them a new REALbasic identifier); its time in seconds.
double timeFill(std::string& output) {
  Setup& s = setup();
  const auto start = Clock::now();
  output = s.generator->ProcessTemplateText(s.templateText, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  benchmark::DoNotOptimize(output.data());
  return seconds;
}

// sed with the script written last, from the template file into a file;
// its time in seconds, or a negative number when sed fails.
double timeSed(const fs::path& output) {
  Setup& s = setup();
  const std::string command =
      "sed -f '" + s.sedScript.string() + "' '" + s.templateFile.string() + "' > '" + output.string() + "'";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

}  // namespace

// Paired rounds, the two sides interleaved and taking turns at going first.
// sed always runs the script of the values of one fill of ProcessTemplate,
// and its output must equal that fill's output byte for byte; a round whose
// texts differ fails the run.
int main(int argc, char** argv) {
  int rounds = 21;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--rounds=")) rounds = std::max(10, std::atoi(argv[i] + 9));
  prepare();
  Setup& s = setup();
  const fs::path sedOutput = s.folder / "sed.out";

  std::string pendingFill;  // the fill whose values the sed script holds
  timeFill(pendingFill);    // warm-up, untimed
  writeSedScript();

  std::vector<double> ratios;
  std::vector<double> fillTimes;
  std::vector<double> sedTimes;
  bool agree = true;
  for (int round = 0; round < rounds && agree; ++round) {
    std::string fill;
    double fillSeconds = 0;
    double sedSeconds = 0;
    const bool fillFirst = round % 2 == 1;
    if (fillFirst) fillSeconds = timeFill(fill);
    sedSeconds = timeSed(sedOutput);
    if (sedSeconds < 0) {
      std::fprintf(stderr, "sed failed\n");
      return 1;
    }
    if (readFile(sedOutput) != pendingFill) {
      std::fprintf(stderr, "round %d: the sed text and the ProcessTemplate text differ\n", round);
      agree = false;
    }
    if (!fillFirst) fillSeconds = timeFill(fill);
    pendingFill = std::move(fill);
    writeSedScript();
    fillTimes.push_back(fillSeconds);
    sedTimes.push_back(sedSeconds);
    ratios.push_back(fillSeconds / sedSeconds);
  }
  fs::remove_all(s.folder);
  if (!agree) return 1;

  std::printf(
      "template %zu bytes, output %zu bytes, 85 markers, 200 columns; %d paired rounds, texts agree\n",
      s.templateText.size(), pendingFill.size(), rounds);
  std::printf("ProcessTemplate: median %.3f ms   sed (process included): median %.3f ms\n",
              quantile(fillTimes, 0.5) * 1e3, quantile(sedTimes, 0.5) * 1e3);
  std::printf(
      "ProcessTemplate / sed time ratio: median %.3f, quartiles %.3f .. %.3f, range %.3f .. %.3f (goal: "
      "below 1)\n",
      quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75), quantile(ratios, 0.0),
      quantile(ratios, 1.0));
  return 0;
}
