// One code sample of the snippet tool for a table of 200 columns
// (tollery::GenerateSample: the desktop C/C++ insert sample, whose template
// holds the members marker), against the template engine doing the same
// fills alone: a generator built from the document and the code template
// filled, then a generator built again and the members text (the members
// template and the member lines, made once before the rounds) filled.
// What the tool adds is its own work: reading the document for its model
// and service name, the member emitters, the indentation, and the files.
// Goal: at most 1.2 times the engine's time (wall-clock, the tool's files
// included), judged on the median of the paired rounds' ratios.
//
// Checked after every run: the tool's sample, read from the file it wrote,
// and the engine's text (the code text with the members text at the marker,
// indented like it) both equal the engine's text made once before the
// rounds.
//
//   bench_snippet_sample [--rounds=N]   (N at least 10; 51 by default)

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "../../tests/support/calendar_time.h"
#include "codegen/template_text.h"
#include "codegen/web_service_code_gen.h"
#include "paired_report.h"
#include "paired_rounds.h"
#include "scratch.h"
#include "tollery/member_emitters.h"
#include "tollery/snippet_generation.h"
#include "wide_table.h"

namespace {

using namespace quillmar::bench;

namespace fs = std::filesystem;
using quillmar::codegen::ReplaceAll;
using quillmar::codegen::TWebServiceCodeGen;

// A table of 200 columns of the classes a desktop sample can hold, the
// first one an identity.
quillmar::schema::ArrayOfTables wideModel() {
  return wideTable({"varchar", "int", "float", "datetime", "bit", "numeric", "nvarchar", "smallint"});
}

// The same local time for every date member, so that every sample is equal.
std::tm pinnedTime() { return quillmar::testing::calendarTime(2010, 5, 17, 9, 30, 5); }

struct Setup {
  fs::path folder;    // the program folder
  fs::path document;  // vntlProjects/Bench.xml
  fs::path codeTemplate;
  std::string membersText;  // members template with the variable, then the member lines
  quillmar::tollery::SnippetChoice choice;
};

// The program folder (made empty by the caller) with the type map, the two
// templates and the document.
Setup prepare(const fs::path& folder) {
  Setup s;
  s.folder = folder;
  fs::create_directories(s.folder / "Data" / "CodeTemplates");
  fs::create_directories(s.folder / "vntlProjects");
  const fs::path data = fs::path(QUILLMAR_SOURCE_DIR) / "data" / "Data";
  fs::copy_file(data / "Yvor_SQLTypes.txt", s.folder / "Data" / "Yvor_SQLTypes.txt");
  for (const char* file : {"TDT_InsertRecord.CPP", "TDT_Members.CPP"})
    fs::copy_file(data / "CodeTemplates" / file, s.folder / "Data" / "CodeTemplates" / file);
  s.codeTemplate = s.folder / "Data" / "CodeTemplates" / "TDT_InsertRecord.CPP";

  s.document = s.folder / "vntlProjects" / "Bench.xml";
  writeBenchDocument(s.document, wideModel());

  s.choice.AppKind = 2;
  s.choice.AppPrefix = "TDT_";
  s.choice.Language = 1;
  s.choice.Extension = ".CPP";
  s.choice.Operation = "InsertRecord";
  s.choice.ObjectIndex = 0;

  // The text the tool fills for the members file: the template with the
  // variable, then the member lines of the C emitter.
  TWebServiceCodeGen generator("", s.folder / "vordex", nullptr, s.document);
  std::string members = readFile(s.folder / "Data" / "CodeTemplates" / "TDT_Members.CPP");
  members = ReplaceAll(members, "[VAR_NAME]", s.choice.VarName, false);
  quillmar::tollery::Lines lines;
  quillmar::tollery::MemberOptions options;
  options.Clock = pinnedTime;
  quillmar::tollery::EmitMembersC(lines, generator.Model.Tables[0].Fields, generator, options);
  if (!members.empty() && members.back() != '\n') members += "\n";
  for (const std::string& line : lines) members += line + "\r\n";
  s.membersText = members;
  return s;
}

// The engine's side: both fills, each with a generator of its own built
// (and released) from the document, as the tool builds and releases its own.
void engineFills(const Setup& s, std::string& code, std::string& members) {
  {
    TWebServiceCodeGen codeGenerator("", s.folder / "vordex", nullptr, s.document);
    code = codeGenerator.ProcessTemplate(s.codeTemplate, 0);
  }
  {
    TWebServiceCodeGen membersGenerator("", s.folder / "vordex", nullptr, s.document);
    members = membersGenerator.ProcessTemplateText(s.membersText, 0);
  }
}

// The sample as the engine's two texts give it: the marker stands after two
// blanks in the template, so every members line after the first takes them.
std::string engineSample(const std::string& code, const std::string& members) {
  if (members.size() < 2) throw BenchFailure("the members fill gave no text");
  const std::string indented = ReplaceAll(members.substr(0, members.size() - 2), "\r\n", "\r\n  ", false);
  return ReplaceAll(code, "{{__TOLLERY_MEMBERS__}}", indented + "\r\n", false);
}

int run(int argc, char** argv) {
  const int rounds = roundsFromArguments(argc, argv, 51);
  const TempFolder folder("quillmar_bench_snippet_");
  const Setup s = prepare(folder.path());
  std::string code;
  std::string members;
  engineFills(s, code, members);
  const std::string reference = engineSample(code, members);

  quillmar::tollery::SampleResult result;
  Side tool;
  tool.name = "GenerateSample, TDT_InsertRecord.CPP, 200 columns";
  tool.run = [&] { result = quillmar::tollery::GenerateSample(s.folder, s.document, s.choice, pinnedTime); };
  tool.check = [&] {
    if (result.failed) throw BenchFailure("the generation failed");
    if (readFile(result.outputPath) != reference)
      throw BenchFailure("the tool's sample differs from the engine's texts");
  };
  Side engine;
  engine.name = "the engine's two fills alone";
  engine.run = [&] {
    engineFills(s, code, members);
    keep(code.data());
    keep(members.data());
  };
  engine.check = [&] {
    if (engineSample(code, members) != reference)
      throw BenchFailure("the engine's texts changed between fills");
  };

  const auto times = runPairedRounds(tool, {engine}, rounds);
  std::printf("sample of TDT_InsertRecord.CPP for 200 columns: %zu bytes\n", reference.size());
  printReport(comparisonOf(times, 0, "snippet_sample", 1.2));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("bench_snippet_sample", [&] { return run(argc, argv); });
}
