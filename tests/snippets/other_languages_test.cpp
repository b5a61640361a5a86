// The web-service client samples (C/C++ over gSOAP, Delphi, C#, Java) and
// the Delphi desktop samples of the fixture table Orders, compiled by the
// real compilers against small stand-in declarations of the proxy, record
// and wrapper types the samples name (stand-ins/). The insert and update
// samples are compiled as the tool writes them before the user completes
// their member lines: with the members template at the members marker. A
// language whose compiler is not installed is skipped with a message.
//
// The same for tables whose names try to break out of the samples.
//
// REALbasic and VB.NET samples are not compiled: Debian has no compiler for
// them (their samples of those tables are checked against golden files).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "codegen/template_text.h"
#include "codegen/web_service_code_gen.h"

namespace {

namespace fs = std::filesystem;
using quillmar::codegen::ReplaceAll;
using quillmar::codegen::TWebServiceCodeGen;

const fs::path kSource = QUILLMAR_SOURCE_DIR;
const fs::path kTemplates = kSource / "data" / "Data" / "CodeTemplates";
const fs::path kStandIns = kSource / "tests" / "snippets" / "standins";
const fs::path kDocument = kSource / "tests" / "snippets" / "fixtures" / "snippet_orders.Xml";
const fs::path kNamesDocument = kSource / "tests" / "snippets" / "fixtures" / "snippet_names.Xml";
const fs::path kProgram = kSource / "data" / "vordex";
constexpr int kOrders = 1;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool hasProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether the command line succeeds in the folder; on failure its exit status
// and its output say why.
::testing::AssertionResult succeeds(const fs::path& folder, const std::string& command) {
  const fs::path log = folder / "compiler.log";
  const int status =
      std::system(("cd '" + folder.string() + "' && " + command + " >'" + log.string() + "' 2>&1").c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n"
         << readFile(log);
}

class OtherLanguages : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("quillmar_snippets_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    root = folder;
    generator = std::make_unique<TWebServiceCodeGen>("", kProgram, nullptr, kDocument);
  }
  void TearDown() override { fs::remove_all(root); }

  // The sample of prefix, operation and extension as the tool writes it for
  // Orders, with the members template (variable rec) at the members marker
  // and without the REALbasic source-line tags.
  std::string sample(const std::string& prefix, const std::string& operation, const std::string& extension,
                     int index = kOrders) {
    std::string members = readFile(kTemplates / (prefix + "Members" + extension));
    members = generator->ProcessTemplateText(ReplaceAll(members, "[VAR_NAME]", "rec", false), index);
    std::string code = generator->ProcessTemplate(kTemplates / (prefix + operation + extension), index);
    return ReplaceAll(code, "{{__TOLLERY_MEMBERS__}}", members, false);
  }

  // Writes the four samples of prefix and extension as <name><operation><suffix>.
  std::vector<std::string> writeSamples(const std::string& prefix, const std::string& extension,
                                        const std::string& name, const std::string& suffix) {
    std::vector<std::string> files;
    for (const char* operation : {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord"}) {
      files.push_back(name + operation + suffix);
      writeFile(folder / files.back(), sample(prefix, operation, extension));
    }
    return files;
  }

  void copyStandIn(const std::string& file) { fs::copy_file(kStandIns / file, folder / file); }

  // Makes a folder of the test's own folder, with the ComCtrls stand-in, the
  // folder of one kind of Pascal samples: the web-service and desktop units
  // share their names.
  void usePascalFolder(const std::string& prefix) {
    folder = root / prefix;
    fs::create_directories(folder);
    copyStandIn("ComCtrls.pas");
  }

  // Free Pascal in Delphi mode compiles the units of the folder through one
  // program that uses them all.
  ::testing::AssertionResult pascalUnitsCompile(const std::vector<std::string>& units) {
    std::string program = "program compileall;\n{$mode delphi}\nuses";
    for (std::size_t i = 0; i < units.size(); ++i) program += std::string(i ? "," : "") + " " + units[i];
    program += ";\nbegin\nend.\n";
    writeFile(folder / "compileall.pas", program);
    return succeeds(folder, "fpc -Mdelphi -Sew -vw compileall.pas");
  }

  // Writes the stand-ins' parts, one after the other, as the file.
  void joinStandIns(const std::string& file, std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts) text += readFile(kStandIns / part);
    writeFile(folder / file, text);
  }

  fs::path root;    // the test's own folder, removed afterwards
  fs::path folder;  // where the samples are written: root or a folder of it
  std::unique_ptr<TWebServiceCodeGen> generator;
};

std::string joined(const std::vector<std::string>& files) {
  std::string out;
  for (const std::string& file : files) out += " " + file;
  return out;
}

TEST_F(OtherLanguages, GsoapClientSamplesCompileAsCpp) {
  if (!hasProgram("c++")) GTEST_SKIP() << "no C++ compiler (c++) installed";
  joinStandIns("soapH.h", {"soapH_head.h", "soapH_orders.h"});
  const auto files = writeSamples("TWS_", ".CPP", "Orders", ".cpp");
  EXPECT_TRUE(succeeds(folder, "c++ -std=c++17 -Wall -Wno-unused-value -c -I." + joined(files)));
}

TEST_F(OtherLanguages, CSharpClientSamplesCompileWithMcs) {
  if (!hasProgram("mcs")) GTEST_SKIP() << "no C# compiler (mcs, package mono-mcs) installed";
  joinStandIns("ServiceSoap.cs", {"ServiceSoap_head.cs", "ServiceSoap_orders.cs"});
  const auto files = writeSamples("TWS_", ".CS", "Orders", ".cs");
  EXPECT_TRUE(
      succeeds(folder, "mcs -target:library -warnaserror+ -out:samples.dll ServiceSoap.cs" + joined(files)));
}

TEST_F(OtherLanguages, JavaClientSamplesCompileWithJavac) {
  if (!hasProgram("javac")) GTEST_SKIP() << "no Java compiler (javac) installed";
  for (const char* file : {"ServiceSoap.java", "Orders.java", "DateT.java", "Tm.java"}) copyStandIn(file);
  const auto files = writeSamples("TWS_", ".JAVA", "Orders", ".java");
  EXPECT_TRUE(
      succeeds(folder, "javac -d classes ServiceSoap.java Orders.java DateT.java Tm.java" + joined(files)));
}

// Free Pascal in Delphi mode compiles each kind's four units through one
// program that uses them; the web-service and desktop units share their
// names, so each kind has a folder of its own.
TEST_F(OtherLanguages, DelphiSamplesCompileWithFreePascal) {
  if (!hasProgram("fpc")) GTEST_SKIP() << "no Pascal compiler (fpc, package fp-compiler) installed";
  for (const std::string prefix : {"TWS_", "TDT_"}) {
    SCOPED_TRACE(prefix);
    usePascalFolder(prefix);
    joinStandIns("ServiceClient.pas",
                 {"ServiceClient_head.pas", "ServiceClient_orders.pas", "ServiceClient_tail.pas"});
    joinStandIns("Pq7Tables.pas", {"Pq7Tables_head.pas", "Pq7Tables_orders.pas"});
    std::vector<std::string> units;
    for (const std::string& file : writeSamples(prefix, ".PAS", "Orders", ".pas"))
      units.push_back(file.substr(0, file.size() - 4));
    EXPECT_TRUE(pascalUnitsCompile(units));
  }
}

// ---- tables whose names try to break out of the samples ---------------------------

// The samples of every table of snippet_names.Xml (a name that ends a string
// and calls puts, one with a backslash, a comment end, an apostrophe and a
// line break, order-lines, class, a leading digit, names that make keywords
// with the templates' text in C#, VB.NET and Delphi, and one that holds a
// marker), compiled per language in one go against stand-ins filled for
// the same tables (standins/names/); no fragment of a name's code may be
// left in a sample.
class NamedTablesInOtherLanguages : public OtherLanguages {
 protected:
  void SetUp() override {
    OtherLanguages::SetUp();
    generator = std::make_unique<TWebServiceCodeGen>("", kProgram, nullptr, kNamesDocument);
    ASSERT_EQ(generator->Model.Tables.size(), 9u);
  }

  int tables() const { return static_cast<int>(generator->Model.Tables.size()); }

  // A stand-in fragment of standins/names/ filled for the table.
  std::string standIn(const std::string& file, int index) {
    return generator->ProcessTemplate(kStandIns / "names" / file, index);
  }

  // What a one-line template gives for the table, without its line break.
  std::string nameOf(const std::string& text, int index) {
    const std::string filled = generator->ProcessTemplateText(text, index);
    return filled.substr(0, filled.size() - 2);
  }

  // Writes the four samples of the table as <file of operation>, checking
  // that nothing of the names' code is left in them.
  std::vector<std::string> writeNamedSamples(const std::string& prefix, const std::string& extension,
                                             int index,
                                             const std::function<std::string(const std::string&)>& fileOf) {
    std::vector<std::string> files;
    for (const char* operation : {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord"}) {
      const std::string text = sample(prefix, operation, extension, index);
      SCOPED_TRACE(prefix + operation + extension + " of table " + std::to_string(index));
      EXPECT_EQ(text.find("(puts("), std::string::npos);
      EXPECT_EQ(text.find("*/ it"), std::string::npos);
      EXPECT_EQ(text.find("{{"), std::string::npos);
      files.push_back(fileOf(operation));
      writeFile(folder / files.back(), text);
    }
    return files;
  }

  void copyFile(const fs::path& from, const std::string& to) { fs::copy_file(from, folder / to); }

  // Writes the stand-in head followed by the object stand-in filled for
  // every table as `file`, and the web-service samples of every table as
  // table<index>_<operation><suffix>; the samples' file names, each after a
  // blank.
  std::string writeTablesAndSamples(const std::string& head, const std::string& object,
                                    const std::string& file, const std::string& extension,
                                    const std::string& suffix) {
    std::string text = readFile(kStandIns / head);
    std::string files;
    for (int index = 0; index < tables(); ++index) {
      text += standIn(object, index);
      for (const std::string& sample :
           writeNamedSamples("TWS_", extension, index, [index, &suffix](const std::string& operation) {
             return "table" + std::to_string(index) + "_" + operation + suffix;
           }))
        files += " " + sample;
    }
    writeFile(folder / file, text);
    return files;
  }
};

TEST_F(NamedTablesInOtherLanguages, GsoapClientSamplesCompileAsCpp) {
  if (!hasProgram("c++")) GTEST_SKIP() << "no C++ compiler (c++) installed";
  const std::string files =
      writeTablesAndSamples("soapH_head.h", "soapH_object.tpl", "soapH.h", ".CPP", ".cpp");
  EXPECT_TRUE(succeeds(folder, "c++ -std=c++17 -Wall -Wno-unused-value -Wno-unused-function -c -I." + files));
}

TEST_F(NamedTablesInOtherLanguages, CSharpClientSamplesCompileWithMcs) {
  if (!hasProgram("mcs")) GTEST_SKIP() << "no C# compiler (mcs, package mono-mcs) installed";
  const std::string files =
      writeTablesAndSamples("ServiceSoap_head.cs", "ServiceSoap_object.tpl", "ServiceSoap.cs", ".CS", ".cs");
  EXPECT_TRUE(succeeds(folder, "mcs -target:library -warnaserror+ -out:samples.dll ServiceSoap.cs" + files));
}

TEST_F(NamedTablesInOtherLanguages, JavaClientSamplesCompileWithJavac) {
  if (!hasProgram("javac")) GTEST_SKIP() << "no Java compiler (javac) installed";
  for (const char* file : {"DateT.java", "Tm.java"}) copyStandIn(file);
  std::string proxy =
      "// Stand-in of the proxy class of the tables of snippet_names.Xml.\npublic class ServiceSoap\n{\n";
  std::string files = " ServiceSoap.java DateT.java Tm.java";
  for (int index = 0; index < tables(); ++index) {
    proxy += standIn("ServiceSoap_object.java.tpl", index);
    const std::string record = nameOf("{{__JAVA_REC_NAME:ID_JAVA__}}", index) + ".java";
    writeFile(folder / record, standIn("Record.java.tpl", index));
    files += " " + record;
    // A public class lives in the file of its name.
    for (const std::string& file :
         writeNamedSamples("TWS_", ".JAVA", index, [&](const std::string& operation) {
           return nameOf("{{__JAVA_CLASS_NAME:ID_JAVA__}}" + operation, index) + ".java";
         }))
      files += " " + file;
  }
  writeFile(folder / "ServiceSoap.java", proxy + "}\n");
  EXPECT_TRUE(succeeds(folder, "javac -d classes" + files));
}

TEST_F(NamedTablesInOtherLanguages, DelphiSamplesCompileWithFreePascal) {
  if (!hasProgram("fpc")) GTEST_SKIP() << "no Pascal compiler (fpc, package fp-compiler) installed";
  for (const std::string prefix : {"TWS_", "TDT_"}) {
    SCOPED_TRACE(prefix);
    usePascalFolder(prefix);
    std::string clientTypes, clientMethods, tableTypes, tableBodies;
    std::vector<std::string> units;
    for (int index = 0; index < tables(); ++index) {
      clientTypes += standIn("ServiceClient_types.tpl", index);
      clientMethods += standIn("ServiceClient_methods.tpl", index);
      tableTypes += standIn("Pq7Tables_types.tpl", index);
      tableBodies += standIn("Pq7Tables_bodies.tpl", index);
      // A unit lives in the file of its name.
      for (const std::string& file :
           writeNamedSamples(prefix, ".PAS", index, [&](const std::string& operation) {
             return nameOf("{{__NAKED_CLASS_NAME:ID_PAS__}}" + operation, index) + ".pas";
           }))
        units.push_back(file.substr(0, file.size() - 4));
    }
    writeFile(folder / "ServiceClient.pas", readFile(kStandIns / "ServiceClient_head.pas") + clientTypes +
                                                "\n  IServiceSoap = interface\n" + clientMethods +
                                                readFile(kStandIns / "ServiceClient_tail.pas"));
    writeFile(folder / "Pq7Tables.pas", readFile(kStandIns / "Pq7Tables_head.pas") + tableTypes +
                                            "\nimplementation\n" + tableBodies + "\nend.\n");
    EXPECT_TRUE(pascalUnitsCompile(units));
  }
}

}  // namespace
