// The snippet tool's generation over the shipped templates: every sample
// (application kind x language x operation) and every members file for the
// table Orders of the fixture document, with the date members set from a
// pinned clock, against golden files; the combinations without templates
// give the error output; hostile field names and settings give the text of
// their identifier forms.
//
// QUILLMAR_UPDATE_GOLDEN=1 rewrites the golden files from the current
// output (the tests still compare, so the run shows what changed).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "snippet_support.h"
#include "tollery/snippet_generation.h"

namespace {

namespace fs = std::filesystem;
using namespace quillmar::snippets;
using quillmar::tollery::SampleResult;
using quillmar::tollery::SnippetChoice;

const fs::path kSource = QUILLMAR_SOURCE_DIR;
const fs::path kFixtures = kSource / "tests" / "snippets" / "fixtures";
const fs::path kGolden = kSource / "tests" / "snippets" / "golden" / "samples";
constexpr int kOrders = 1;  // after sysLog

const std::string kErrorOutput =
    "Error generating code\r\n"
    "Please notice that C#, VB.NET, Java, and RealBASIC are supported as web service clients only\r\n";

// A program folder of the test's own with the shipped Data/ folder and the
// fixture documents as projects.
class SampleGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("quillmar_snippet_samples_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "vntlProjects");
    fs::copy(kSource / "data" / "Data", folder / "Data", fs::copy_options::recursive);
    for (const char* name : {"snippet_orders", "snippet_hostile", "snippet_hostile_plain"})
      fs::copy_file(kFixtures / (std::string(name) + ".Xml"),
                    folder / "vntlProjects" / (std::string(name) + ".xml"));
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path project(const std::string& name) const { return folder / "vntlProjects" / (name + ".xml"); }

  static SnippetChoice choiceOf(int appKind, int language, const std::string& operation) {
    SnippetChoice choice;
    choice.AppKind = appKind;
    choice.AppPrefix = std::string(quillmar::tollery::AppPrefixOf(appKind));
    choice.Language = language;
    choice.Extension = std::string(quillmar::tollery::ExtensionOf(language));
    choice.Operation = operation;
    choice.ObjectIndex = kOrders;
    choice.Comments = true;
    return choice;
  }

  // The sample's text and whether it holds the error output.
  std::pair<std::string, bool> sample(const std::string& projectName, const SnippetChoice& choice) {
    const SampleResult result =
        quillmar::tollery::GenerateSample(folder, project(projectName), choice, pinnedTime);
    return {readFile(result.outputPath), result.failed};
  }

  std::string members(const std::string& projectName, const SnippetChoice& choice) {
    return readFile(quillmar::tollery::GenerateMembersCode(folder, project(projectName), choice, pinnedTime));
  }

  fs::path folder;
};

const char* const kOperations[] = {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord"};

bool shipsTemplates(int appKind, int language) { return appKind == 1 || language <= 2; }

TEST_F(SampleGeneration, EverySampleMatchesItsGoldenFile) {
  for (int appKind = 1; appKind <= 2; ++appKind)
    for (int language = 1; language <= 6; ++language)
      for (const char* operation : kOperations) {
        const SnippetChoice choice = choiceOf(appKind, language, operation);
        const std::string name = choice.AppPrefix + operation + choice.Extension;
        SCOPED_TRACE(name);
        const auto [text, failed] = sample("snippet_orders", choice);
        if (!shipsTemplates(appKind, language)) {
          EXPECT_TRUE(failed);
          EXPECT_EQ(text, kErrorOutput);
          continue;
        }
        EXPECT_FALSE(failed);
        const fs::path golden = kGolden / (name + ".txt");
        if (updatingGolden()) writeFile(golden, text);
        ASSERT_TRUE(fs::is_regular_file(golden)) << golden;
        EXPECT_EQ(text, readFile(golden));
        EXPECT_EQ(text.find("{{"), std::string::npos);
        EXPECT_EQ(text.find("SourceLine>"), std::string::npos);
      }
}

TEST_F(SampleGeneration, EveryMembersFileMatchesItsGoldenFile) {
  for (int appKind = 1; appKind <= 2; ++appKind)
    for (int language = 1; language <= 6; ++language) {
      const SnippetChoice choice = choiceOf(appKind, language, "GetRecords");
      const std::string name = choice.AppPrefix + "Members" + choice.Extension;
      SCOPED_TRACE(name);
      const std::string text = members("snippet_orders", choice);
      if (!shipsTemplates(appKind, language)) {
        EXPECT_EQ(text, kErrorOutput);
        continue;
      }
      const fs::path golden = kGolden / (name + ".txt");
      if (updatingGolden()) writeFile(golden, text);
      ASSERT_TRUE(fs::is_regular_file(golden)) << golden;
      EXPECT_EQ(text, readFile(golden));
    }
}

// Field names and every free-text setting of the hostile document try to
// break out of the samples; each sample equals the one of the twin whose
// field names are their identifier forms and whose settings are harmless.
TEST_F(SampleGeneration, HostileNamesAndSettingsGiveTheSamplesOfTheirIdentifierForms) {
  for (int appKind = 1; appKind <= 2; ++appKind)
    for (int language = 1; language <= 6; ++language)
      for (const char* operation : kOperations) {
        if (!shipsTemplates(appKind, language)) continue;
        const SnippetChoice choice = choiceOf(appKind, language, operation);
        SCOPED_TRACE(choice.AppPrefix + operation + choice.Extension);
        const auto [hostile, hostileFailed] = sample("snippet_hostile", choice);
        const auto [plain, plainFailed] = sample("snippet_hostile_plain", choice);
        EXPECT_FALSE(hostileFailed);
        EXPECT_FALSE(plainFailed);
        EXPECT_EQ(hostile, plain);
        EXPECT_EQ(hostile.find("pwned\""), std::string::npos);
        EXPECT_EQ(hostile.find("); evil("), std::string::npos);
      }
}

}  // namespace
