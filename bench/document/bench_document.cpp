// The metadata document: writing a document of 5,000 objects with 20 fields
// each and reading it back into a data model, against `xmllint --format` of
// the same document (its output discarded). Goal: at most 0.5 times
// xmllint's time, judged on the median of the paired rounds' ratios.
//
// Checked after every run: the model read back equals the model written,
// object for object and field for field (names with quotes, "<", ">" and "&"
// among them), and xmllint succeeded; once, before the rounds, xmllint's
// formatted output read as a document gives the same model too.
//
//   bench_document [--rounds=N]   (N at least 10; 15 by default)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "paired_report.h"
#include "paired_rounds.h"
#include "program_side.h"
#include "scratch.h"
#include "schema/metadata_document.h"

namespace {

using namespace quillmar::schema;
using quillmar::bench::BenchFailure;

constexpr std::size_t kObjects = 5000;
constexpr int kFieldsPerObject = 20;

// Views first, then tables, each numbered by its place: the order and the
// numbers the document gives back, so that the model read must equal it. No
// name holds a blank (a system name, never written).
ArrayOfTables makeModel() {
  ArrayOfTables model(kObjects);
  const std::size_t views = kObjects / 3;
  for (std::size_t i = 0; i < model.size(); ++i) {
    TableView_record& object = model[i];
    object.Selected = true;
    object.ObjType = i < views ? 'V' : 'T';
    object.ReadOnly = object.ObjType == 'V';
    object.ObjName = "Object_" + std::to_string(i) + (i % 7 == 0 ? "_O'Brien&<Sons>\"" : "");
    object.ObjModuleName = "Object_" + std::to_string(i);
    object.ObjClassName = "C" + object.ObjModuleName;
    object.ObjID = static_cast<std::int32_t>(i);
    for (int f = 0; f < kFieldsPerObject; ++f) {
      object.Fields.push_back({"Field_" + std::to_string(f), f % 2 ? "varchar" : "int",
                               f % 2 ? 64 + static_cast<std::int32_t>(i % 100) : 0, f == 0,
                               f == 0 && i % 2 == 0,
                               f == 5 ? "a \"quoted\" <comment> & more\tand a tab" : ""});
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

// The first difference between the model read and the model written.
std::string modelDifference(const ArrayOfTables& read, const ArrayOfTables& written) {
  if (read.size() != written.size())
    return std::to_string(read.size()) + " objects read, " + std::to_string(written.size()) + " written";
  for (std::size_t i = 0; i < read.size(); ++i) {
    const TableView_record& r = read[i];
    const TableView_record& w = written[i];
    if (r == w) continue;
    const std::string where = "object " + std::to_string(i) + " ('" + w.ObjName + "')";
    if (r.Fields.size() != w.Fields.size())
      return where + ": " + std::to_string(r.Fields.size()) + " fields read, " +
             std::to_string(w.Fields.size()) + " written";
    for (std::size_t f = 0; f < r.Fields.size(); ++f) {
      if (r.Fields[f] == w.Fields[f]) continue;
      return where + ", field " + std::to_string(f) + ": read '" + r.Fields[f].FieldName + "' " +
             r.Fields[f].FieldType + "(" + std::to_string(r.Fields[f].FieldLength) + ") comment '" +
             r.Fields[f].FieldComment + "', written '" + w.Fields[f].FieldName + "' " +
             w.Fields[f].FieldType + "(" + std::to_string(w.Fields[f].FieldLength) + ") comment '" +
             w.Fields[f].FieldComment + "'";
    }
    return where + ": read '" + r.ObjName + "' type " + std::string(1, r.ObjType) + " id " +
           std::to_string(r.ObjID);
  }
  return "";
}

// Reads a document, failing on a reading error.
ArrayOfTables readChecked(const std::filesystem::path& path) {
  std::string error;
  ArrayOfTables model;
  ReadDataModel(path, model, [&error](const std::string& text) { error = text; });
  if (!error.empty()) throw BenchFailure("reading " + path.string() + ": " + error);
  return model;
}

int run(int argc, char** argv) {
  const int rounds = quillmar::bench::roundsFromArguments(argc, argv, 15);
  const quillmar::bench::TempFolder folder("quillmar_bench_document_");
  const ArrayOfTables model = makeModel();
  const std::filesystem::path ourDocument = folder.path() / "ours.Xml";
  const std::filesystem::path peerDocument = folder.path() / "peer.Xml";
  int illegal = 0;
  WriteMetadataXml(peerDocument, values(), model, illegal);

  quillmar::bench::Program xmllint;
  xmllint.arguments = {"xmllint", "--format", peerDocument.string()};
  {
    // xmllint reads the whole document: its formatted text is the same model.
    quillmar::bench::Program formatted = xmllint;
    formatted.output = folder.path() / "formatted.Xml";
    const int status = quillmar::bench::runProgram(formatted);
    if (status != 0) throw BenchFailure(quillmar::bench::describeExit(formatted, status));
    const std::string difference = modelDifference(readChecked(formatted.output), model);
    if (!difference.empty()) throw BenchFailure("xmllint's formatted document differs: " + difference);
    std::filesystem::remove(formatted.output);
  }
  std::printf("document of %zu objects x %d fields: %ju bytes\n", kObjects, kFieldsPerObject,
              static_cast<std::uintmax_t>(std::filesystem::file_size(peerDocument)));

  ArrayOfTables read;
  quillmar::bench::Side ours;
  ours.name = "WriteMetadataXml + ReadDataModel, 5,000 objects";
  ours.run = [&] {
    int illegalNames = 0;
    WriteMetadataXml(ourDocument, values(), model, illegalNames);
    read.clear();
    ReadDataModel(ourDocument, read, nullptr);
  };
  ours.check = [&] {
    const std::string difference = modelDifference(read, model);
    if (!difference.empty())
      throw BenchFailure("the model read back differs from the one written: " + difference);
    read.clear();
  };
  const quillmar::bench::Side peer =
      quillmar::bench::programSide("xmllint --format of the same document", xmllint);

  const auto times = quillmar::bench::runPairedRounds(ours, {peer}, rounds);
  quillmar::bench::printReport(quillmar::bench::comparisonOf(times, 0, "document_5000", 0.5));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("bench_document", [&] { return run(argc, argv); });
}
