// Filling a 50 KB code template that uses all 85 per-table markers for a
// table of 200 columns (TWebServiceCodeGen::ProcessTemplateText), against
// GNU sed applying the same 85 literal, case-insensitive substitutions with
// the same values to the same text (the sed process included, as a user
// would run it, its output written to a file). Goal: no slower than sed
// (at most 1.0 times its time), judged on the median of the paired rounds'
// ratios.
//
// Every fill computes the 85 values anew (among them a new REALbasic
// identifier); after each fill, outside the timing, the sed script is
// written with that fill's values. Checked after every sed run: its output
// equals, byte for byte, the text of the fill whose values the script holds.
//
//   bench_template_fill [--rounds=N]   (N at least 10; 31 by default)
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "codegen/web_service_code_gen.h"
#include "paired_report.h"
#include "paired_rounds.h"
#include "program_side.h"
#include "scratch.h"
#include "wide_table.h"

namespace {

namespace fs = std::filesystem;
using namespace quillmar::bench;
using quillmar::codegen::TWebServiceCodeGen;

// A table of 200 columns of every class, the first one an identity.
quillmar::schema::ArrayOfTables wideModel() {
  return wideTable({"varchar", "int", "float", "datetime", "bit", "varbinary", "numeric", "nvarchar"});
}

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

// The sed script of the values the generator's last fill stored.
std::string sedScript(const TWebServiceCodeGen& generator) {
  std::string script;
  for (const auto& entry : generator.TablePlaceholders.Entries())
    script += sedCommand(entry.marker, entry.value);
  return script;
}

int run(int argc, char** argv) {
  const int rounds = roundsFromArguments(argc, argv, 31);
  const TempFolder folder("quillmar_bench_fill_");
  const fs::path document = folder.path() / "bench.Xml";
  writeBenchDocument(document, wideModel());
  // The shipped type map lies in data/Data/ of the source tree.
  TWebServiceCodeGen generator("", fs::path(QUILLMAR_SOURCE_DIR) / "data" / "bench", nullptr, document);
  const std::string templateText = buildTemplate(generator);
  const fs::path templateFile = folder.path() / "template.cpp";
  writeFile(templateFile, templateText);
  const fs::path scriptFile = folder.path() / "fill.sed";

  Program sed;
  sed.arguments = {"sed", "-f", scriptFile.string(), templateFile.string()};
  sed.output = folder.path() / "sed.out";

  std::string fill;
  std::string scriptFill;  // the fill whose values the sed script holds
  Side ours;
  ours.name = "ProcessTemplateText, 85 markers, 200 columns";
  ours.run = [&] {
    fill = generator.ProcessTemplateText(templateText, 0);
    keep(fill.data());
  };
  ours.check = [&] {
    if (fill.size() <= templateText.size() / 2)
      throw BenchFailure("the fill gave " + std::to_string(fill.size()) + " bytes");
    writeFile(scriptFile, sedScript(generator));
    scriptFill = std::move(fill);
  };
  const Side peer = programSide("sed -f with the same 85 substitutions", sed, [&] {
    if (readFile(sed.output) != scriptFill)
      throw BenchFailure("sed's text and the ProcessTemplateText text of the same values differ");
  });

  const auto times = runPairedRounds(ours, {peer}, rounds);
  std::printf("template %zu bytes, filled %zu bytes, 85 markers, 200 columns\n", templateText.size(),
              scriptFill.size());
  printReport(comparisonOf(times, 0, "template_fill", 1.0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("bench_template_fill", [&] { return run(argc, argv); });
}
