// The web-service client samples (C/C++ over gSOAP, Delphi, C#, Java) and
// the Delphi desktop samples of the fixture table Orders, compiled by the
// real compilers against small stand-in declarations of the proxy, record
// and wrapper types the samples name (stand-ins/). The insert and update
// samples are compiled as the tool writes them before the user completes
// their member lines: with the members template at the members marker. A
// language whose compiler is not installed is skipped with a message.
//
// REALbasic and VB.NET samples are not compiled: Debian has no compiler for
// them.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Runs the command line in the folder; its exit status, with its output
// added to the test's failure message.
int run(const fs::path& folder, const std::string& command, std::string& output) {
  const fs::path log = folder / "compiler.log";
  const int status =
      std::system(("cd '" + folder.string() + "' && " + command + " >'" + log.string() + "' 2>&1").c_str());
  output = readFile(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OtherLanguages : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("quillmar_snippets_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    generator = std::make_unique<TWebServiceCodeGen>("", kProgram, nullptr, false, kDocument);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The sample of prefix, operation and extension as the tool writes it for
  // Orders, with the members template (variable rec) at the members marker
  // and without the REALbasic source-line tags.
  std::string sample(const std::string& prefix, const std::string& operation, const std::string& extension) {
    std::string members = readFile(kTemplates / (prefix + "Members" + extension));
    members = generator->ProcessTemplateText(ReplaceAll(members, "[VAR_NAME]", "rec", false), kOrders);
    std::string code = generator->ProcessTemplate(kTemplates / (prefix + operation + extension), kOrders);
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

  fs::path folder;
  std::unique_ptr<TWebServiceCodeGen> generator;
};

std::string joined(const std::vector<std::string>& files) {
  std::string out;
  for (const std::string& file : files) out += " " + file;
  return out;
}

TEST_F(OtherLanguages, GsoapClientSamplesCompileAsCpp) {
  if (!hasProgram("c++")) GTEST_SKIP() << "no C++ compiler (c++) installed";
  copyStandIn("soapH.h");
  const auto files = writeSamples("TWS_", ".CPP", "Orders", ".cpp");
  std::string output;
  EXPECT_EQ(run(folder, "c++ -std=c++17 -Wall -Wno-unused-value -c -I." + joined(files), output), 0)
      << output;
}

TEST_F(OtherLanguages, CSharpClientSamplesCompileWithMcs) {
  if (!hasProgram("mcs")) GTEST_SKIP() << "no C# compiler (mcs, package mono-mcs) installed";
  copyStandIn("ServiceSoap.cs");
  const auto files = writeSamples("TWS_", ".CS", "Orders", ".cs");
  std::string output;
  EXPECT_EQ(run(folder, "mcs -target:library -warnaserror+ -out:samples.dll ServiceSoap.cs" + joined(files),
                output),
            0)
      << output;
}

TEST_F(OtherLanguages, JavaClientSamplesCompileWithJavac) {
  if (!hasProgram("javac")) GTEST_SKIP() << "no Java compiler (javac) installed";
  for (const char* file : {"ServiceSoap.java", "Orders.java", "DateT.java", "Tm.java"}) copyStandIn(file);
  const auto files = writeSamples("TWS_", ".JAVA", "Orders", ".java");
  std::string output;
  EXPECT_EQ(
      run(folder, "javac -d classes ServiceSoap.java Orders.java DateT.java Tm.java" + joined(files), output),
      0)
      << output;
}

// Free Pascal in Delphi mode compiles each kind's four units through one
// program that uses them; the web-service and desktop units share their
// names, so each kind has a folder of its own.
TEST_F(OtherLanguages, DelphiSamplesCompileWithFreePascal) {
  if (!hasProgram("fpc")) GTEST_SKIP() << "no Pascal compiler (fpc, package fp-compiler) installed";
  const fs::path base = folder;
  for (const std::string prefix : {"TWS_", "TDT_"}) {
    SCOPED_TRACE(prefix);
    folder = base / prefix;
    fs::create_directories(folder);
    for (const char* file : {"ComCtrls.pas", "ServiceClient.pas", "Pq7Tables.pas"}) copyStandIn(file);
    const auto files = writeSamples(prefix, ".PAS", "Orders", ".pas");
    std::string program = "program compileall;\n{$mode delphi}\nuses";
    for (std::size_t i = 0; i < files.size(); ++i)
      program += std::string(i ? "," : "") + " " + files[i].substr(0, files[i].size() - 4);
    program += ";\nbegin\nend.\n";
    writeFile(folder / "compileall.pas", program);
    std::string output;
    EXPECT_EQ(run(folder, "fpc -Mdelphi -Sew -vw compileall.pas", output), 0) << output;
  }
}

}  // namespace
