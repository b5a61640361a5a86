// The generation steps of the snippet tool: one code template filled for one
// object of a metadata document, with the object's member lines at the
// members marker, written as a code sample under the program folder; and the
// members file alone. The window calls these and shows the file they name.
//
// Paths, relative to the program folder (P prefix, O operation, E extension):
//   code template     Data/CodeTemplates/P O E          (TWS_GetRecords.CS)
//   members template  Data/CodeTemplates/P Members E
//   code sample       Data/CodeTemplates/Temp/P Sample E
//   members file      Data/CodeTemplates/Temp/P Temp E
//   project documents vntlProjects/<name>.xml
//
// Main thread only: the template filling calls ProcessMessages between
// markers; while a generation runs the caller must not start another one on
// the same SnippetGenerator.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "schema/data_model.h"
#include "tollery/member_emitters.h"

namespace quillmar::tollery {

inline constexpr std::string_view kMembersMarker = "{{__TOLLERY_MEMBERS__}}";
inline constexpr std::string_view kErrorLine1 = "Error generating code";
inline constexpr std::string_view kErrorLine2 =
    "Please notice that C#, VB.NET, Java, and RealBASIC are supported as web service clients only";
// The program file whose folder holds the data folders.
inline constexpr std::string_view kProgramFileName = "vordex";
// The folder of the project documents, relative to the program folder.
inline constexpr std::string_view kProjectFolder = "vntlProjects";

// The choices of the window that a generation depends on.
struct SnippetChoice {
  int AppKind = 1;                       // 1 web-service client, 2 desktop or client/server
  std::string AppPrefix = "TWS_";        // "TWS_" or "TDT_"
  int Language = 3;                      // 1 C/CPP, 2 Delphi, 3 C#, 4 VB.NET, 5 Java, 6 REALbasic
  std::string Extension = ".CS";         // the template extension of the language
  std::string Operation = "GetRecords";  // GetRecords, DelRecords, InsertRecord, UpdateRecord
  int ObjectIndex = -1;                  // index of the chosen object in the data model; -1 for none
  std::string VarName = "rec";           // the variable of the member lines
  bool Comments = false;                 // comment lines in the member lines
};

// The window's tables: prefix of an application kind (1, 2), extension of a
// language (1 to 6), operation of an operation button (1 to 4); empty for
// other numbers.
std::string_view AppPrefixOf(int appKind);
std::string_view ExtensionOf(int language);
std::string_view OperationOf(int operation);

// The document of a project: <programFolder>/vntlProjects/<name>.xml.
std::filesystem::path ProjectFileOf(const std::filesystem::path& programFolder, std::string_view projectName);

// The members lines as the text that replaces the members marker: the
// indent is the text before the marker on the first code line that holds
// it; every members line from the second on gets the indent in front; each
// line is ended by CR LF.
std::string IndentMembers(const std::vector<std::string>& members, std::string_view code);

// The code without every "<SourceLine>" and "</SourceLine>" (exact case);
// the text between them stays.
std::string RemoveSourceLineTags(std::string_view code);

// Replaces lines with the two error lines and writes them to path, each
// ended by CR LF. Throws std::runtime_error when the file cannot be written.
void WriteErrorOutput(std::vector<std::string>& lines, const std::filesystem::path& path);

// What a generation wrote: the code sample's path, and whether it holds
// the error output instead of a sample.
struct SampleResult {
  std::filesystem::path outputPath;
  bool failed = false;
};

class SnippetGenerator {
 public:
  explicit SnippetGenerator(std::filesystem::path programFolder);

  const std::filesystem::path& ProgramFolder() const noexcept { return m_programFolder; }
  // The program file's full path, which the generator is built with.
  std::filesystem::path ProgramFile() const;

  std::filesystem::path TemplatePath(const SnippetChoice& choice) const;
  std::filesystem::path SamplePath(const SnippetChoice& choice) const;
  std::filesystem::path MembersTemplatePath(const SnippetChoice& choice) const;
  std::filesystem::path MembersFilePath(const SnippetChoice& choice) const;

  // Releases the generator and builds a new one from the document, every
  // object selected. Errors of the building (an unreadable or vanished
  // document, a missing SQL type map) reach the caller; no generator is
  // then held. An empty path throws std::invalid_argument.
  void CreateGenerator(const std::filesystem::path& documentPath);

  // Writes the members file for the chosen object of dataModel (the tools'
  // model of projectFile, TPellmorDM::LoadDataModel) and returns its path:
  // the members template with "[VAR_NAME]" replaced by the variable, then
  // the emitter's lines, filled by the template engine. A missing members
  // template, no such object in dataModel or in the generator's model, a
  // type missing from the SQL type map or an unwritable file write the error
  // output instead. Only the building of the generator, the writing of the
  // error output and a name that cannot be written into code
  // (codegen::UnusableNameError, whose message says what to rename; the
  // file then stays as it was) throw.
  std::filesystem::path GenerateMembersCode(const std::filesystem::path& projectFile,
                                            const schema::ArrayOfTables& dataModel,
                                            const SnippetChoice& choice);

  // Writes the code sample: the code template filled for the chosen object,
  // with the document's ServiceName text in place of the generator's own,
  // the source-line tags removed for REALbasic and the members file inserted
  // at the members marker, lines ended by CR LF. Any failure after the
  // generator is built writes the error output instead (failed is then
  // set). The building of the generator, the writing of the error output and
  // a name that cannot be written into code (codegen::UnusableNameError:
  // the window shows its message, the sample file stays as it was) throw. With an empty projectFile nothing
  // is built or written: the answer has no path and failed set.
  SampleResult GenerateSample(const std::filesystem::path& projectFile,
                              const schema::ArrayOfTables& dataModel, const SnippetChoice& choice);

  // The generator of the last run, kept until the next one; none before the
  // first run and after a failed building.
  std::unique_ptr<codegen::TWebServiceCodeGen> Generator;
  // Read once per date member of the member lines.
  LocalClock Clock = SystemLocalTime;
  // Handed to every generator built (called between the template markers).
  std::function<void()> ProcessMessages;

 private:
  // GenerateMembersCode, also giving the text the members file was given.
  std::filesystem::path writeMembersCode(const std::filesystem::path& projectFile,
                                         const schema::ArrayOfTables& dataModel, const SnippetChoice& choice,
                                         std::string& written);

  std::filesystem::path m_programFolder;
};

// One generation with a generator of its own; the data model is read from
// projectFile with TPellmorDM::LoadDataModel.
SampleResult GenerateSample(const std::filesystem::path& programFolder,
                            const std::filesystem::path& projectFile, const SnippetChoice& choice,
                            const LocalClock& clock = SystemLocalTime);
std::filesystem::path GenerateMembersCode(const std::filesystem::path& programFolder,
                                          const std::filesystem::path& projectFile,
                                          const SnippetChoice& choice,
                                          const LocalClock& clock = SystemLocalTime);

}  // namespace quillmar::tollery
