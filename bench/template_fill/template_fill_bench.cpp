// Filling a 50 KB code template that uses all 85 per-table markers for a
// table of 200 columns (TWebServiceCodeGen::ProcessTemplateText), against
// GNU sed applying the same 85 literal, case-insensitive substitutions with
// the same values to the same text (the sed process included, as a user
// would run it). Prints the time ratio at the end (goal: below 1).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "codegen/template_text.h"
#include "codegen/web_service_code_gen.h"
#include "schema/metadata_document.h"

namespace {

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
quillmar::schema::ArrayOfTables wideModel() {
  const char* types[] = {"varchar", "int", "float", "datetime", "bit", "varbinary", "numeric", "nvarchar"};
  quillmar::schema::TableView_record table;
  table.Selected = true;
  table.ObjName = table.ObjModuleName = "Wide_Orders";
  table.ObjClassName = "CWide_Orders";
  table.ObjType = 'T';
  for (int i = 0; i < 200; ++i) {
    quillmar::schema::Field_record field;
    field.FieldName = "Column_" + std::to_string(i);
    field.FieldType = types[i % 8];
    field.FieldLength = 20 + i % 50;
    field.FieldIdentity = i == 0;
    table.Fields.push_back(field);
  }
  return {table};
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

bool prepare() {
  Setup& s = setup();
  if (s.generator) return true;
  s.folder = fs::temp_directory_path() / ("quillmar_bench_fill_" + std::to_string(::getpid()));
  fs::create_directories(s.folder);
  quillmar::schema::MetadataDocumentValues values;
  values.DatabaseName = "BenchDB";
  values.ServiceName = "BenchService";
  values.ServicePort = "8080";
  values.ServiceNamespace = "ns1";
  int illegal = 0;
  const fs::path document = s.folder / "bench.Xml";
  quillmar::schema::WriteMetadataXml(document, values, wideModel(), illegal);
  // The shipped type map lies in data/Data/ of the source tree.
  s.generator = std::make_unique<TWebServiceCodeGen>("", fs::path(QUILLMAR_SOURCE_DIR) / "data" / "bench", nullptr,
                                                      false, document);
  s.templateText = buildTemplate(*s.generator);
  s.templateFile = s.folder / "template.cpp";
  writeFile(s.templateFile, s.templateText);
  s.generator->FillTablePlaceholders(0);
  std::string script;
  for (const auto& entry : s.generator->TablePlaceholders.Entries()) script += sedCommand(entry.marker, entry.value);
  s.sedScript = s.folder / "fill.sed";
  writeFile(s.sedScript, script);

  // Both do the same work: with the same values the texts agree.
  std::vector<quillmar::codegen::MarkerValue> markers;
  for (const auto& entry : s.generator->TablePlaceholders.Entries()) markers.push_back({entry.marker, entry.value});
  const std::string ours =
      quillmar::codegen::ReplaceMarkers(quillmar::codegen::NormalizeLineBreaks(s.templateText), markers, {});
  const fs::path sedOut = s.folder / "check.out";
  const std::string command = "sed -f '" + s.sedScript.string() + "' '" + s.templateFile.string() + "' > '" +
                              sedOut.string() + "'";
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(sedOut, std::ios::binary);
    const std::string theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("sed and ProcessTemplate texts %s (%zu bytes)\n", theirs == ours ? "agree" : "DIFFER", ours.size());
  }
  return true;
}

double& fillSeconds() {
  static double seconds = 0;
  return seconds;
}
double& sedSeconds() {
  static double seconds = 0;
  return seconds;
}

void BM_ProcessTemplate(benchmark::State& state) {
  prepare();
  Setup& s = setup();
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  std::int64_t runs = 0;
  for (auto _ : state) {
    const std::string out = s.generator->ProcessTemplateText(s.templateText, 0);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
    ++runs;
  }
  fillSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(runs);
  state.counters["template_bytes"] = static_cast<double>(s.templateText.size());
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProcessTemplate)->Unit(benchmark::kMillisecond);

void BM_SedPeer(benchmark::State& state) {
  prepare();
  Setup& s = setup();
  const std::string command =
      "sed -f '" + s.sedScript.string() + "' '" + s.templateFile.string() + "' > '" + (s.folder / "sed.out").string() + "'";
  const auto start = std::chrono::steady_clock::now();
  std::int64_t runs = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("sed failed");
      return;
    }
    ++runs;
  }
  sedSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(runs);
  state.counters["output_bytes"] = static_cast<double>(fs::file_size(s.folder / "sed.out"));
}
BENCHMARK(BM_SedPeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (fillSeconds() > 0 && sedSeconds() > 0)
    std::printf("ProcessTemplate / sed time ratio: %.3f (goal: below 1)\n", fillSeconds() / sedSeconds());
  fs::remove_all(setup().folder);
  return 0;
}
