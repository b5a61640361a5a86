/*
 * Checks how a project document and a set of code templates become sample code under
 * Data/CodeTemplates/Temp. The members template and one line per column first give the prefix's
 * Temp file; those lines then go in at the marker of the operation's template, which gives the
 * Sample file. The small text helpers are tested alone, the rest through SampleSetup, which
 * prepares a folder that generates without failure until a test spoils one thing. Failures end in
 * two ways: error text written in place of the code, or an exception that reaches the caller and
 * leaves earlier output as it was.
 */
#include <gtest/gtest.h>

#include "codegen/code_names.h"
#include "tollery/pellmor_dm.h"
#include "tollery/snippet_generation.h"
#include "tollery_fixture.h"

namespace quillmar::tollery {
namespace {

using testing::documentText;
using testing::fieldXml;
using testing::kErrorOutput;
using testing::objectXml;
using testing::pinnedTime;
using testing::ProgramFolder;
using testing::readFile;
using testing::writeProject;
using testing::writeTemplate;

// The first member gets no indent, because it takes the marker's place and the template's own text
// already stands before it. Later members repeat whatever precedes the marker on the first line
// that holds it, and each member ends in CRLF even if the template uses lone line feeds. The third
// case shows that this prefix is copied as it is, not only its blanks: "b;" comes out as "\tint y;
// b;".
TEST(IndentMembers, IndentOfTheFirstMarkerLine) {
  const std::vector<std::string> two = {"a;", "b;"};
  const struct {
    const char* what;
    std::vector<std::string> members;
    std::string code;
    std::string expected;
  } cases[] = {
      {"four blanks", two, "x\r\n    {{__TOLLERY_MEMBERS__}}\r\n", "a;\r\n    b;\r\n"},
      {"marker at the line start", two, "{{__TOLLERY_MEMBERS__}}\r\n", "a;\r\nb;\r\n"},
      {"text before the marker, first line counts", two,
       "\tint y; {{__TOLLERY_MEMBERS__}} z\r\n  {{__TOLLERY_MEMBERS__}}\r\n", "a;\r\n\tint y; b;\r\n"},
      {"lone line feeds", two, "x\n  {{__TOLLERY_MEMBERS__}}\ny\n", "a;\r\n  b;\r\n"},
      {"no marker", two, "x\r\n    y\r\n", "a;\r\nb;\r\n"},
      {"marker in other letter case", two, "  {{__tollery_members__}}\r\n", "a;\r\nb;\r\n"},
      {"no members", {}, "  {{__TOLLERY_MEMBERS__}}\r\n", ""},
  };
  // The case's description is streamed into the failure message, since all the cases share this
  // one expectation.
  for (const auto& c : cases) EXPECT_EQ(IndentMembers(c.members, c.code), c.expected) << c.what;
}

// Tags are removed one by one, not as pairs: the last input line has two opening tags and no
// closing one, and only "y" is left. A tag in other letter case is ordinary text and stays.
TEST(RemoveSourceLineTags, ExactCaseTagsOnly) {
  EXPECT_EQ(RemoveSourceLineTags("<SourceLine>Dim r As Rec</SourceLine>\r\n"
                                 "<sourceline>x</SOURCELINE>\r\n<SourceLine><SourceLine>y\r\n"),
            "Dim r As Rec\r\n<sourceline>x</SOURCELINE>\r\ny\r\n");
}

TEST(WriteErrorOutput, TwoLinesReplaceTheList) {
  ProgramFolder folder;
  std::vector<std::string> lines = {"old"};
  const auto path = folder.dir() / "out.txt";
  WriteErrorOutput(lines, path);
  EXPECT_EQ(readFile(path), kErrorOutput);
  // The list is an in-out argument: "old" is gone and the two error lines stand in its place, so a
  // caller can go on to use them as code lines. The extra parentheses keep the commas of the
  // braced list from splitting the macro's arguments.
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(kErrorLine1), std::string(kErrorLine2)}));
  EXPECT_THROW(WriteErrorOutput(lines, folder.dir()), std::runtime_error);  // a folder
}

// The choice numbers start at 1, hence the i - 1 into the arrays here. A number outside a table
// gives an empty string instead of an error, as 3, 0 and 5 show.
TEST(ChoiceTables, PrefixesExtensionsOperations) {
  EXPECT_EQ(AppPrefixOf(1), "TWS_");
  EXPECT_EQ(AppPrefixOf(2), "TDT_");
  EXPECT_EQ(AppPrefixOf(3), "");
  const char* extensions[] = {".CPP", ".PAS", ".CS", ".VB", ".JAVA", ".RB"};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(ExtensionOf(i), extensions[i - 1]);
  EXPECT_EQ(ExtensionOf(0), "");
  const char* operations[] = {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord"};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(OperationOf(i), operations[i - 1]);
  EXPECT_EQ(OperationOf(5), "");
}

// A program folder with the project Shop (Orders: id int, name varchar) and
// C# templates.
struct SampleSetup {
  // The templates are written with lone line feeds although the samples are compared with CRLF, so
  // the tests also cover the change of line ends.
  SampleSetup() {
    project =
        writeProject(folder, "Shop",
                     documentText(objectXml("Orders", fieldXml("id", "int") + fieldXml("name", "varchar"))));
    writeTemplate(
        folder, "TWS_GetRecords.CS",
        "// {{__TABLE_NAME__}} of {{__WS_SERVICENAME__}}\nclass X {\n    {{__TOLLERY_MEMBERS__}}\n}\n");
    // Only the upper-case [VAR_NAME] is a placeholder. The lower-case one is there to show that it
    // comes through unchanged.
    writeTemplate(folder, "TWS_Members.CS",
                  "[VAR_NAME] = new {{__TABLE_NAME__}}(); // [var_name] [VAR_NAME]\n");
    // Zero-based, so this picks Orders, the only object. The other fields keep their defaults,
    // which lead to the TWS_ prefix, GetRecords, .CS and the variable name rec.
    choice.ObjectIndex = 0;
  }

  // Reads project and choice at the time of the call, so a test changes them first and generates
  // afterwards. The clock is passed in to keep the result independent of the day of the run.
  SampleResult generate() { return GenerateSample(folder.dir(), project, choice, pinnedTime); }
  std::filesystem::path temp(const std::string& name) const {
    return folder.dir() / "Data" / "CodeTemplates" / "Temp" / name;
  }

  ProgramFolder folder;
  std::filesystem::path project;
  SnippetChoice choice;
};

// The setup is a struct of its own so that a plain TEST can build a new one for each table row,
// while TEST_F bodies reach the same members through inheritance.
class SampleTest : public ::testing::Test, protected SampleSetup {};

// The marker stands after four blanks, so every member line has four. The last member brings its
// own CRLF and the marker line's break follows it, which gives the empty line before the brace. C#
// members join prefix and column name without an underscore: id of type int becomes iid.
constexpr const char* kShopSample =
    "// Orders of Shop-Service\r\n"
    "class X {\r\n"
    "    rec = new Orders(); // [var_name] rec\r\n"
    "    rec.iid;\r\n"
    "    rec.szname;\r\n"
    "\r\n"
    "}\r\n";

TEST_F(SampleTest, FillsTheTemplateAndInsertsIndentedMembers) {
  // One call writes both files checked below, the sample and the members file it was built from.
  const SampleResult result = generate();
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.outputPath, temp("TWS_Sample.CS"));
  // The document's service name as it stands (the generator's own form is
  // Shop_Service); a marker alone on its line leaves one empty line.
  EXPECT_EQ(readFile(result.outputPath), kShopSample);
  // The members file, filled by the template engine with the generator's
  // own service name rules.
  EXPECT_EQ(readFile(temp("TWS_Temp.CS")),
            "rec = new Orders(); // [var_name] rec\r\nrec.iid;\r\nrec.szname;\r\n");
}

TEST_F(SampleTest, EarlierFilesAreReplacedAndLinksNotFollowed) {
  // A longer sample of an earlier run, and a link planted where the members
  // file goes, pointing out of the templates folder.
  std::filesystem::create_directories(temp(""));
  // Longer than the new sample, so a write that did not cut the file would leave some of these
  // characters at its end.
  ProgramFolder::writeFile(temp("TWS_Sample.CS"), std::string(4096, 'x'));
  const auto target = folder.dir() / "keep.txt";
  ProgramFolder::writeFile(target, "keep");
  std::filesystem::create_symlink(target, temp("TWS_Temp.CS"));

  EXPECT_FALSE(generate().failed);
  EXPECT_EQ(readFile(temp("TWS_Sample.CS")), kShopSample);
  // The link must be replaced by a plain file. Writing through it would give the right members
  // text here too, but would also overwrite keep.txt.
  EXPECT_FALSE(std::filesystem::is_symlink(temp("TWS_Temp.CS")));
  EXPECT_EQ(readFile(temp("TWS_Temp.CS")),
            "rec = new Orders(); // [var_name] rec\r\nrec.iid;\r\nrec.szname;\r\n");
  EXPECT_EQ(readFile(target), "keep");
}

TEST_F(SampleTest, DesktopPrefixAndOtherLanguages) {
  // Kind and prefix, and likewise language and extension, are separate fields that must agree.
  // Here 2 goes with TDT_ and 1 with .CPP, as in the choice tables.
  choice.AppKind = 2;
  choice.AppPrefix = "TDT_";
  choice.Language = 1;
  choice.Extension = ".CPP";
  choice.Operation = "InsertRecord";
  // Puts a comment line with the member's name and its SQL type before each member.
  choice.Comments = true;
  writeTemplate(folder, "TDT_InsertRecord.CPP", "{{__TOLLERY_MEMBERS__}}\ninsert({{__TABLE_NAME__}});\n");
  // An empty members template is valid and adds nothing, so only the generated member lines reach
  // the marker.
  writeTemplate(folder, "TDT_Members.CPP", "");
  const SampleResult result = generate();
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(readFile(temp("TDT_Sample.CPP")),
            "// i_id(int)\r\nrec.i_id;\r\n// sz_name(varchar)\r\nrec.sz_name;\r\n\r\ninsert(Orders);\r\n");
}

// The tags go only for the exact spelling, so the lower-case pair survives in the sample. The
// member lines have no semicolon here, and the names keep the underscore that C# drops.
TEST_F(SampleTest, RealBasicLosesTheSourceLineTags) {
  choice.Language = 6;
  choice.Extension = ".RB";
  writeTemplate(folder, "TWS_GetRecords.RB",
                "<SourceLine>Dim r As {{__TABLE_NAME__}}</SourceLine>\n<sourceline>kept</sourceline>\n"
                "  {{__TOLLERY_MEMBERS__}}\n");
  writeTemplate(folder, "TWS_Members.RB", "");
  const SampleResult result = generate();
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(readFile(temp("TWS_Sample.RB")),
            "Dim r As Orders\r\n<sourceline>kept</sourceline>\r\n  rec.i_id\r\n  rec.sz_name\r\n\r\n");
}

// An empty name does not skip the step: the member lines are still made and simply begin with the
// dot.
TEST_F(SampleTest, EmptyVariableNameStillRunsTheMembersStep) {
  choice.VarName = "";
  writeTemplate(folder, "TWS_Members.CS", "");
  EXPECT_FALSE(generate().failed);
  EXPECT_EQ(readFile(temp("TWS_Sample.CS")),
            "// Orders of Shop-Service\r\nclass X {\r\n    .iid;\r\n    .szname;\r\n\r\n}\r\n");
}

// Every case here returns normally with failed set, and the sample file holds the error text
// instead of code. A caller can therefore open outputPath whether the generation worked or not.
TEST(SampleErrorPath, FailuresInTheErrorPathWriteTheErrorOutput) {
  const struct {
    const char* what;
    std::function<void(SampleSetup&)> arrange;
  } cases[] = {
      {"missing template",
       [](SampleSetup& t) {
         std::filesystem::remove(t.folder.dir() / "Data/CodeTemplates/TWS_GetRecords.CS");
       }},
      {"no table chosen", [](SampleSetup& t) { t.choice.ObjectIndex = -1; }},
      {"index outside the model", [](SampleSetup& t) { t.choice.ObjectIndex = 1; }},
      {"type missing from the map",
       [](SampleSetup& t) {
         // The type "nosuch" has no entry in the SQL type map, so no member can be made for the
         // column.
         t.project =
             writeProject(t.folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "nosuch"))));
       }},
      {"DataObj without ObjType",
       [](SampleSetup& t) {
         // Written by hand because objectXml puts an ObjType on every object.
         t.project = writeProject(t.folder, "Shop",
                                  documentText("    <DataObj ObjName=\"Orders\" ReadOnly=\"0\">\r\n" +
                                               fieldXml("id", "int") + "    </DataObj>\r\n"));
       }},
      {"C# for the desktop without its template",
       [](SampleSetup& t) {
         // The setup writes only TWS_ templates, so the lookup of the TDT_ one for C# fails.
         t.choice.AppKind = 2;
         t.choice.AppPrefix = "TDT_";
       }},
  };
  for (const auto& c : cases) {
    // A new setup for each case, because arrange removes files or changes the project and the
    // choice.
    SampleSetup t;
    c.arrange(t);
    const SampleResult result = t.generate();
    EXPECT_TRUE(result.failed) << c.what;
    // The prefix is taken from the choice, so the last case expects TDT_Sample.CS.
    EXPECT_EQ(result.outputPath, t.temp(t.choice.AppPrefix + "Sample.CS")) << c.what;
    EXPECT_EQ(readFile(result.outputPath), kErrorOutput) << c.what;
  }
}

// A failure inside the members step does not fail the sample. Its two error lines are handled as
// if they were members, so they arrive at the marker with the usual indent, while the members file
// holds them without one.
TEST_F(SampleTest, FailedMembersStepLandsAtTheMarker) {
  std::filesystem::remove(folder.dir() / "Data/CodeTemplates/TWS_Members.CS");
  EXPECT_FALSE(generate().failed);
  EXPECT_EQ(
      readFile(temp("TWS_Sample.CS")),
      "// Orders of Shop-Service\r\nclass X {\r\n"
      "    Error generating code\r\n"
      "    Please notice that C#, VB.NET, Java, and RealBASIC are supported as web service clients only\r\n"
      "\r\n}\r\n");
  EXPECT_EQ(readFile(temp("TWS_Temp.CS")), kErrorOutput);
}

TEST_F(SampleTest, UnwritableMembersFileFailsTheSample) {
  // A folder takes the members file's name, so neither the members nor their error text can be
  // written. Unlike a members template that is absent, this fails the whole sample.
  std::filesystem::create_directories(temp("TWS_Temp.CS"));
  const SampleResult result = generate();
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(readFile(result.outputPath), kErrorOutput);
}

TEST_F(SampleTest, UnwritableOutputFolderReachesTheCaller) {
  // Temp is a file: neither the sample nor the error output can be written.
  std::filesystem::create_directories(folder.dir() / "Data" / "CodeTemplates");
  ProgramFolder::writeFile(folder.dir() / "Data" / "CodeTemplates" / "Temp", "a file");
  // Reporting a failure needs a write to the same folder. When that fails too, no result could
  // point to a file, so the exception leaves the call.
  EXPECT_THROW(generate(), std::runtime_error);
}

TEST_F(SampleTest, GeneratorThatCannotBeBuiltReachesTheCaller) {
  SnippetGenerator generator(folder.dir());
  schema::ArrayOfTables model;
  TPellmorDM::LoadDataModel(project, model);
  // A first success leaves a generator behind. Without it the null checks below would prove
  // nothing, as the pointer might never have been set.
  EXPECT_FALSE(generator.GenerateSample(project, model, choice).failed);
  ASSERT_NE(generator.Generator, nullptr);

  // A vanished document.
  std::filesystem::remove(project);
  // The model in memory is still valid, but the generator reads the document itself. The failed
  // build must also drop the previous generator, or a later call could work with an outdated one.
  EXPECT_ANY_THROW(generator.GenerateSample(project, model, choice));
  EXPECT_EQ(generator.Generator, nullptr);
  // A missing SQL type map.
  project = writeProject(folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "int"))));
  std::filesystem::remove(folder.dir() / "Data" / "Yvor_SQLTypes.txt");
  EXPECT_ANY_THROW(generator.GenerateSample(project, model, choice));
  EXPECT_EQ(generator.Generator, nullptr);
  // Nothing was written over the last sample.
  EXPECT_EQ(readFile(temp("TWS_Sample.CS")), kShopSample);
}

// Without a project there is no output path at all, so the caller must check failed before using
// it. Not even the Temp folder is created.
TEST_F(SampleTest, NoProjectWritesNothing) {
  SnippetGenerator generator(folder.dir());
  const SampleResult result = generator.GenerateSample({}, {}, choice);
  EXPECT_TRUE(result.failed);
  EXPECT_TRUE(result.outputPath.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.dir() / "Data" / "CodeTemplates" / "Temp"));
}

// The braces must pass through the path unchanged. The heading still says Shop-Service, because
// the service name comes from the document and not from the file name.
TEST_F(SampleTest, ProjectNameWithBracesIsReadFromItsPath) {
  const auto braces = ProjectFileOf(folder.dir(), "{odd}");
  EXPECT_EQ(braces, folder.dir() / "vntlProjects" / "{odd}.xml");
  project = writeProject(folder, "{odd}", documentText(objectXml("Items", fieldXml("id", "int"))));
  EXPECT_EQ(project, braces);
  EXPECT_FALSE(generate().failed);
  EXPECT_EQ(readFile(temp("TWS_Sample.CS")),
            "// Items of Shop-Service\r\nclass X {\r\n    rec = new Items(); // [var_name] rec\r\n"
            "    rec.iid;\r\n\r\n}\r\n");
}

TEST_F(SampleTest, MembersCodeAlone) {
  // The members step alone answers just a path, with no failed flag, so the error cases below can
  // be told only from the file's content.
  const auto path = GenerateMembersCode(folder.dir(), project, choice, pinnedTime);
  EXPECT_EQ(path, temp("TWS_Temp.CS"));
  EXPECT_EQ(readFile(path), "rec = new Orders(); // [var_name] rec\r\nrec.iid;\r\nrec.szname;\r\n");

  // The index must name an object of the tools' model and of the generator's.
  SnippetGenerator generator(folder.dir());
  // The project is good but the model passed in is empty, so index 0 already lies outside it.
  EXPECT_EQ(readFile(generator.GenerateMembersCode(project, {}, choice)), kErrorOutput);
  choice.ObjectIndex = 1;
  EXPECT_EQ(readFile(GenerateMembersCode(folder.dir(), project, choice)), kErrorOutput);
  choice.ObjectIndex = 0;
  project = writeProject(folder, "Shop", documentText(objectXml("Orders", fieldXml("id", "nosuch"))));
  EXPECT_EQ(readFile(GenerateMembersCode(folder.dir(), project, choice)), kErrorOutput);
}

// A name that no form can write into the code (here a table "_", whose Java
// record name would be empty, and two columns that would share a member)
// stops the generation with the engine's message for the window; the sample
// and the members file written before stay as they were.
TEST_F(SampleTest, ANameThatCannotBeWrittenReachesTheCallerWithItsMessage) {
  // Leaves a good sample and members file behind, which the failing calls below must not touch.
  ASSERT_FALSE(generate().failed);
  writeTemplate(folder, "TWS_GetRecords.CS", "{{__JAVA_REC_NAME:ID_JAVA__}} rec;\n");
  project = writeProject(folder, "Shop", documentText(objectXml("_", fieldXml("id", "int"))));
  // Caught by hand instead of with EXPECT_THROW, because the message is compared as well.
  // ADD_FAILURE covers the case that nothing is thrown.
  try {
    generate();
    ADD_FAILURE() << "no error";
  } catch (const codegen::UnusableNameError& error) {
    EXPECT_STREQ(
        error.what(),
        "The table \"_\" cannot be written into generated code: its name gives no identifier for "
        "{{__JAVA_REC_NAME:ID_JAVA__}}. Rename the table in the database so that its name holds a letter "
        "or a digit.");
  }
  EXPECT_EQ(readFile(temp("TWS_Sample.CS")), kShopSample);

  project = writeProject(folder, "Shop",
                         documentText(objectXml("Orders", fieldXml("a-b", "int") + fieldXml("a.b", "int"))));
  // Read just before the failing call, so the comparison covers that call alone.
  const std::string membersBefore = readFile(temp("TWS_Temp.CS"));
  EXPECT_THROW(GenerateMembersCode(folder.dir(), project, choice, pinnedTime), codegen::UnusableNameError);
  EXPECT_EQ(readFile(temp("TWS_Temp.CS")), membersBefore);
}

}  // namespace
}  // namespace quillmar::tollery
