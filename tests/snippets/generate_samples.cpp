// Writes the desktop C/C++ samples of the four operations for one object of
// a metadata document through the snippet tool's generation, so that the
// tests can compile them with the object's generated table class:
//
//   snippets_generate_samples <data folder> <document> <object> <output folder> [<file prefix>]
//
// The object is named by its ObjName, or by "#" and its place in the
// document (from 0). The data folder is the one the program finds beside
// itself (the SQL type map and CodeTemplates/); it is copied into a program
// folder of this run under the output folder. The date members are set to
// 2010-05-17 09:30:05. Writes <output folder>/<prefix>_<operation>.cpp for
// GetRecords, DelRecords, InsertRecord and UpdateRecord, the prefix being the
// object argument unless given. Answers 0, or 1 with the error on the
// standard error.

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>

#include "schema/data_model.h"
#include "tollery/pellmor_dm.h"
#include "snippet_support.h"
#include "tollery/snippet_generation.h"

namespace {

namespace fs = std::filesystem;
using quillmar::snippets::pinnedTime;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s <data folder> <document> <object> <output folder> [<file prefix>]\n",
                 argv[0]);
    return 1;
  }
  try {
    const std::string object = argv[3];
    const std::string prefix = argc == 6 ? argv[5] : object;
    const fs::path output = argv[4];
    const fs::path program = output / ("program_" + prefix);
    fs::remove_all(program);
    fs::create_directories(program);
    fs::copy(argv[1], program / "Data", fs::copy_options::recursive);

    quillmar::schema::ArrayOfTables model;
    quillmar::tollery::TPellmorDM::LoadDataModel(argv[2], model);
    quillmar::tollery::SnippetChoice choice;
    choice.AppKind = 2;
    choice.AppPrefix = "TDT_";
    choice.Language = 1;
    choice.Extension = ".CPP";
    for (std::size_t i = 0; i < model.size(); ++i)
      if (model[i].ObjName == object || object == "#" + std::to_string(i))
        choice.ObjectIndex = static_cast<int>(i);
    if (choice.ObjectIndex < 0) {
      std::fprintf(stderr, "%s: the document has no object %s\n", argv[0], argv[3]);
      return 1;
    }
    for (const char* operation : {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord"}) {
      choice.Operation = operation;
      const quillmar::tollery::SampleResult result =
          quillmar::tollery::GenerateSample(program, argv[2], choice, pinnedTime);
      if (result.failed) {
        std::fprintf(stderr, "%s: the %s sample of %s holds the error output\n", argv[0], operation, argv[3]);
        return 1;
      }
      fs::copy_file(result.outputPath, output / (prefix + "_" + operation + ".cpp"),
                    fs::copy_options::overwrite_existing);
    }
    fs::remove_all(program);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
