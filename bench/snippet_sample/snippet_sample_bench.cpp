// One code sample of the snippet tool for a table of 200 columns
// (tollery::GenerateSample: the desktop C/C++ insert sample, whose template
// holds the members marker), against the template engine doing the same
// fills alone: a generator built from the document and the code template
// filled, then a generator built again and the members text (the members
// template and the member lines, made once before the rounds) filled.
// What the tool adds is its own work: reading the document for its model
// and service name, the member emitters, the indentation, and the files.
//
// The two sides run interleaved in paired rounds, taking turns at going
// first; every round checks that the tool's sample equals the engine's code
// text with the engine's members text at the marker, indented like it. The
// run prints the median and spread of the per-round ratios of wall-clock
// time (the tool's files included) and of CPU time (goal: below 1.2, the
// tool's steps adding less than 20 %).
//
//   bench_snippet_sample [--rounds=N]   (N at least 10; 21 by default)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <time.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/template_text.h"
#include "codegen/web_service_code_gen.h"
#include "ratio_spread.h"
#include "tollery/member_emitters.h"
#include "tollery/snippet_generation.h"
#include "wide_table.h"

namespace {

using quillmar::bench::quantile;

namespace fs = std::filesystem;
using quillmar::codegen::ReplaceAll;
using quillmar::codegen::TWebServiceCodeGen;
using Clock = std::chrono::steady_clock;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A table of 200 columns of the classes a desktop sample can hold, the
// first one an identity.
quillmar::schema::ArrayOfTables wideModel() { return quillmar::bench::wideTable({"varchar", "int", "float", "datetime", "bit", "numeric", "nvarchar", "smallint"}); }

// The same local time for every date member, so that every sample is equal.
std::tm pinnedTime() {
  std::tm time{};
  time.tm_year = 2010 - 1900;
  time.tm_mon = 4;
  time.tm_mday = 17;
  time.tm_hour = 9;
  time.tm_min = 30;
  time.tm_sec = 5;
  return time;
}

// The process's CPU time in seconds: the time the work itself took, without
// the waits of a loaded machine (printed beside the wall-clock times).
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall-clock and CPU seconds of one side of a round.
struct Timing {
  double wall;
  double cpu;
};

struct Setup {
  fs::path folder;    // the program folder
  fs::path document;  // vntlProjects/Bench.xml
  fs::path codeTemplate;
  std::string membersText;  // members template with the variable, then the member lines
  quillmar::tollery::SnippetChoice choice;
};

Setup prepare() {
  Setup s;
  s.folder = fs::temp_directory_path() / ("quillmar_bench_snippet_" + std::to_string(::getpid()));
  fs::remove_all(s.folder);
  fs::create_directories(s.folder / "Data" / "CodeTemplates");
  fs::create_directories(s.folder / "vntlProjects");
  const fs::path data = fs::path(QUILLMAR_SOURCE_DIR) / "data" / "Data";
  fs::copy_file(data / "Yvor_SQLTypes.txt", s.folder / "Data" / "Yvor_SQLTypes.txt");
  for (const char* file : {"TDT_InsertRecord.CPP", "TDT_Members.CPP"})
    fs::copy_file(data / "CodeTemplates" / file, s.folder / "Data" / "CodeTemplates" / file);
  s.codeTemplate = s.folder / "Data" / "CodeTemplates" / "TDT_InsertRecord.CPP";

  s.document = s.folder / "vntlProjects" / "Bench.xml";
  quillmar::bench::writeBenchDocument(s.document, wideModel());

  s.choice.AppKind = 2;
  s.choice.AppPrefix = "TDT_";
  s.choice.Language = 1;
  s.choice.Extension = ".CPP";
  s.choice.Operation = "InsertRecord";
  s.choice.ObjectIndex = 0;

  // The text the tool fills for the members file: the template with the
  // variable, then the member lines of the C emitter.
  TWebServiceCodeGen generator("", s.folder / "vordex", nullptr, false, s.document);
  std::string members = readFile(s.folder / "Data" / "CodeTemplates" / "TDT_Members.CPP");
  members = ReplaceAll(members, "[VAR_NAME]", s.choice.VarName, false);
  quillmar::tollery::Lines lines;
  quillmar::tollery::MemberOptions options;
  options.Clock = pinnedTime;
  quillmar::tollery::EmitMembersC(lines, generator.Tables[0].Fields, generator, options);
  if (!members.empty() && members.back() != '\n') members += "\n";
  for (const std::string& line : lines) members += line + "\r\n";
  s.membersText = members;
  return s;
}

// The engine's side: both fills, each with a generator of its own built
// from the document; the sample as the engine's texts give it.
Timing timeEngine(const Setup& s, std::string& sample) {
  const auto wallStart = Clock::now();
  const double cpuStart = cpuSeconds();
  std::string code;
  std::string members;
  {
    // Built and released inside the timing, as the tool builds and releases
    // its own.
    TWebServiceCodeGen codeGenerator("", s.folder / "vordex", nullptr, false, s.document);
    code = codeGenerator.ProcessTemplate(s.codeTemplate, 0);
  }
  {
    TWebServiceCodeGen membersGenerator("", s.folder / "vordex", nullptr, false, s.document);
    members = membersGenerator.ProcessTemplateText(s.membersText, 0);
  }
  const Timing timing{std::chrono::duration<double>(Clock::now() - wallStart).count(),
                      cpuSeconds() - cpuStart};
  // The marker stands after two blanks in the template: every members line
  // after the first takes them.
  const std::string indented = ReplaceAll(members.substr(0, members.size() - 2), "\r\n", "\r\n  ", false);
  sample = ReplaceAll(code, "{{__TOLLERY_MEMBERS__}}", indented + "\r\n", false);
  benchmark::DoNotOptimize(sample.data());
  return timing;
}

// The tool's side: one generation; its time, and the sample it wrote.
Timing timeTool(const Setup& s, std::string& sample) {
  const auto wallStart = Clock::now();
  const double cpuStart = cpuSeconds();
  const quillmar::tollery::SampleResult result =
      quillmar::tollery::GenerateSample(s.folder, s.document, s.choice, pinnedTime);
  const Timing timing{std::chrono::duration<double>(Clock::now() - wallStart).count(),
                      cpuSeconds() - cpuStart};
  sample = result.failed ? std::string() : readFile(result.outputPath);
  return timing;
}

void printRatios(const char* what, const std::vector<double>& ratios) {
  std::printf(
      "GenerateSample / engine %s ratio: median %.3f, quartiles %.3f .. %.3f, range %.3f .. %.3f (goal: "
      "below 1.2)\n",
      what, quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75), quantile(ratios, 0.0),
      quantile(ratios, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--rounds=")) rounds = std::max(10, std::atoi(argv[i] + 9));
  const Setup s = prepare();

  std::string toolSample;
  std::string engineSample;
  timeTool(s, toolSample);  // warm-up, untimed
  timeEngine(s, engineSample);

  std::vector<double> wallRatios, cpuRatios, toolWall, engineWall, toolCpu, engineCpu;
  bool agree = true;
  for (int round = 0; round < rounds && agree; ++round) {
    Timing tool{};
    Timing engine{};
    if (round % 2 == 0) {
      tool = timeTool(s, toolSample);
      engine = timeEngine(s, engineSample);
    } else {
      engine = timeEngine(s, engineSample);
      tool = timeTool(s, toolSample);
    }
    if (toolSample.empty() || toolSample != engineSample) {
      std::fprintf(stderr, "round %d: the tool's sample differs from the engine's texts\n", round);
      agree = false;
    }
    toolWall.push_back(tool.wall);
    engineWall.push_back(engine.wall);
    toolCpu.push_back(tool.cpu);
    engineCpu.push_back(engine.cpu);
    wallRatios.push_back(tool.wall / engine.wall);
    cpuRatios.push_back(tool.cpu / engine.cpu);
  }
  fs::remove_all(s.folder);
  if (!agree) return 1;

  std::printf("sample of TDT_InsertRecord.CPP for 200 columns: %zu bytes; %d paired rounds, texts agree\n",
              toolSample.size(), rounds);
  std::printf(
      "GenerateSample: median %.3f ms wall, %.3f ms CPU   engine fills alone: median %.3f ms wall, %.3f ms "
      "CPU\n",
      quantile(toolWall, 0.5) * 1e3, quantile(toolCpu, 0.5) * 1e3, quantile(engineWall, 0.5) * 1e3,
      quantile(engineCpu, 0.5) * 1e3);
  printRatios("wall-clock", wallRatios);
  printRatios("CPU-time", cpuRatios);
  return 0;
}
