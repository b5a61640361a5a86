// Benchmark of the metadata document: write a document of 5,000 objects with
// 20 fields each and read it back into a data model, against
// `xmllint --format` of the same file (output discarded). Prints the ratio at
// the end; the goal is no slower than xmllint.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "schema/metadata_document.h"

extern char** environ;

namespace {

using namespace quillmar::schema;

const std::filesystem::path& documentPath() {
  static const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                            ("quillmar_bench_document_" + std::to_string(getpid()) + ".Xml");
  return path;
}

ArrayOfTables makeModel() {
  ArrayOfTables model(5000);
  for (std::size_t i = 0; i < model.size(); ++i) {
    TableView_record& object = model[i];
    object.Selected = true;
    object.ObjType = i % 3 == 0 ? 'V' : 'T';
    object.ReadOnly = object.ObjType == 'V';
    object.ObjName = "Object_" + std::to_string(i);
    object.ObjModuleName = object.ObjName;
    object.ObjClassName = "C" + object.ObjName;
    object.ObjID = static_cast<std::int32_t>(i);
    for (int f = 0; f < 20; ++f) {
      object.Fields.push_back({"Field_" + std::to_string(f), f % 2 ? "varchar" : "int", f % 2 ? 64 : 0,
                               f == 0, f == 0, f == 5 ? "a \"quoted\" <comment> & more" : ""});
    }
  }
  return model;
}

MetadataDocumentValues values() {
  MetadataDocumentValues v;
  v.DatabaseName = "BenchDB";
  v.ServerIP = "127.0.0.1";
  v.ServiceName = "BenchService";
  v.ServicePort = "8080";
  return v;
}

void BM_WriteAndReadDocument(benchmark::State& state) {
  const ArrayOfTables model = makeModel();
  for (auto _ : state) {
    int illegal = 0;
    WriteMetadataXml(documentPath(), values(), model, illegal);
    ArrayOfTables read;
    ReadDataModel(documentPath(), read, nullptr);
    if (read.size() != model.size()) state.SkipWithError("the document did not read back");
    benchmark::DoNotOptimize(read.data());
  }
}

int runDiscardingOutput(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_XmllintFormat(benchmark::State& state) {
  int illegal = 0;
  WriteMetadataXml(documentPath(), values(), makeModel(), illegal);
  for (auto _ : state) {
    if (runDiscardingOutput({"xmllint", "--format", documentPath().string()}) != 0) {
      state.SkipWithError("xmllint is not available or failed");
      break;
    }
  }
}

BENCHMARK(BM_WriteAndReadDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_XmllintFormat)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps the real time per iteration of every run for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0 && !run.error_occurred)
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove(documentPath(), error);
  const auto ours = reporter.times.find("BM_WriteAndReadDocument");
  const auto peer = reporter.times.find("BM_XmllintFormat");
  if (ours != reporter.times.end() && peer != reporter.times.end() && peer->second > 0) {
    std::printf("write+read / xmllint --format = %.2f (goal: at most 1.00)\n", ours->second / peer->second);
  }
  return 0;
}
