#include "tollery/snippet_generation.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "codegen/code_names.h"
#include "codegen/sql_type_map.h"
#include "codegen/template_text.h"
#include "ini/message_text.h"
#include "tollery/pellmor_dm.h"

namespace quillmar::tollery {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::filesystem::path codeTemplates(const std::filesystem::path& programFolder) {
  return programFolder / "Data" / "CodeTemplates";
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kCrLf;
  }
  return text;
}

// The text's lines: CR LF, a lone CR and a lone LF each end a line.
std::vector<std::string> splitLines(std::string_view raw) {
  const std::string text = codegen::NormalizeLineBreaks(raw);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(kCrLf, start);
    lines.push_back(text.substr(start, end - start));
    start = end + kCrLf.size();
  }
  return lines;
}

// The file's lines, ended as splitLines ends them.
std::vector<std::string> readLines(const std::filesystem::path& path) {
  return splitLines(codegen::ReadTemplateFile(path));
}

// A file (or link) already at the path is removed and the text written to a
// new one: emptying a written file and writing it again, or renaming a new
// one over it (files::ReplaceFileText), makes ext4 start writing it out at
// once, which costs more than making the text. These scratch files need no
// replacement in one step. A link is thereby replaced, not written through.
void writeText(const std::filesystem::path& path, std::string_view text) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
    std::filesystem::remove(path, error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out) out.close();
  if (!out) throw std::runtime_error("Cannot create file " + ini::quotedPath(path));
}

// The folder is made when missing; a failure shows when the file is written.
void createFolderOf(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
}

bool namesObject(int index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

std::string_view AppPrefixOf(int appKind) {
  switch (appKind) {
    case 1:
      return "TWS_";
    case 2:
      return "TDT_";
    default:
      return {};
  }
}

std::string_view ExtensionOf(int language) {
  static constexpr std::string_view kExtensions[] = {".CPP", ".PAS", ".CS", ".VB", ".JAVA", ".RB"};
  return language >= 1 && language <= 6 ? kExtensions[language - 1] : std::string_view();
}

std::string_view OperationOf(int operation) {
  static constexpr std::string_view kOperations[] = {"GetRecords", "DelRecords", "InsertRecord",
                                                     "UpdateRecord"};
  return operation >= 1 && operation <= 4 ? kOperations[operation - 1] : std::string_view();
}

std::filesystem::path ProjectFileOf(const std::filesystem::path& programFolder,
                                    std::string_view projectName) {
  return programFolder / kProjectFolder / std::filesystem::path(std::string(projectName) + ".xml");
}

std::string IndentMembers(const std::vector<std::string>& members, std::string_view code) {
  std::string_view indent;
  std::size_t lineStart = 0;
  while (lineStart <= code.size()) {
    std::size_t lineEnd = code.find_first_of("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = code.size();
    const std::string_view line = code.substr(lineStart, lineEnd - lineStart);
    const std::size_t marker = line.find(kMembersMarker);
    if (marker != std::string_view::npos) {
      indent = line.substr(0, marker);
      break;
    }
    if (lineEnd == code.size()) break;
    lineStart = lineEnd + (code.compare(lineEnd, 2, kCrLf) == 0 ? 2 : 1);
  }
  std::string text;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) text += indent;
    text += members[i];
    text += kCrLf;
  }
  return text;
}

std::string RemoveSourceLineTags(std::string_view code) {
  const std::string opened = codegen::ReplaceAll(code, "<SourceLine>", "", false);
  return codegen::ReplaceAll(opened, "</SourceLine>", "", false);
}

void WriteErrorOutput(std::vector<std::string>& lines, const std::filesystem::path& path) {
  lines.clear();
  lines.emplace_back(kErrorLine1);
  lines.emplace_back(kErrorLine2);
  writeText(path, joinLines(lines));
}

// ---------------------------------------------------------------- SnippetGenerator

SnippetGenerator::SnippetGenerator(std::filesystem::path programFolder)
    : m_programFolder(std::move(programFolder)) {}

std::filesystem::path SnippetGenerator::ProgramFile() const {
  return m_programFolder / std::filesystem::path(std::string(kProgramFileName));
}

std::filesystem::path SnippetGenerator::TemplatePath(const SnippetChoice& choice) const {
  return codeTemplates(m_programFolder) / (choice.AppPrefix + choice.Operation + choice.Extension);
}

std::filesystem::path SnippetGenerator::SamplePath(const SnippetChoice& choice) const {
  return codeTemplates(m_programFolder) / "Temp" / (choice.AppPrefix + "Sample" + choice.Extension);
}

std::filesystem::path SnippetGenerator::MembersTemplatePath(const SnippetChoice& choice) const {
  return codeTemplates(m_programFolder) / (choice.AppPrefix + "Members" + choice.Extension);
}

std::filesystem::path SnippetGenerator::MembersFilePath(const SnippetChoice& choice) const {
  return codeTemplates(m_programFolder) / "Temp" / (choice.AppPrefix + "Temp" + choice.Extension);
}

void SnippetGenerator::CreateGenerator(const std::filesystem::path& documentPath) {
  Generator.reset();
  if (documentPath.empty()) throw std::invalid_argument("No project is chosen.");
  auto generator = std::make_unique<codegen::TWebServiceCodeGen>("", ProgramFile(), nullptr, documentPath);
  for (schema::TableView_record& object : generator->Model.Tables) object.Selected = true;
  generator->ProcessMessages = ProcessMessages;
  Generator = std::move(generator);
}

std::filesystem::path SnippetGenerator::GenerateMembersCode(const std::filesystem::path& projectFile,
                                                            const schema::ArrayOfTables& dataModel,
                                                            const SnippetChoice& choice) {
  std::string written;
  return writeMembersCode(projectFile, dataModel, choice, written);
}

std::filesystem::path SnippetGenerator::writeMembersCode(const std::filesystem::path& projectFile,
                                                         const schema::ArrayOfTables& dataModel,
                                                         const SnippetChoice& choice, std::string& written) {
  const int index = choice.ObjectIndex;
  CreateGenerator(projectFile);
  const std::filesystem::path membersFile = MembersFilePath(choice);
  createFolderOf(membersFile);
  std::vector<std::string> lines;
  try {
    lines = readLines(MembersTemplatePath(choice));
    for (std::string& line : lines) line = codegen::ReplaceAll(line, "[VAR_NAME]", choice.VarName, false);
    if (!namesObject(index, dataModel.size()) || !namesObject(index, Generator->Model.Tables.size()))
      throw std::out_of_range("No table is chosen.");
    const MemberOptions options{choice.VarName, choice.Comments, Clock};
    EmitMembers(lines, dataModel[static_cast<std::size_t>(index)].Fields, *Generator, options,
                choice.Language, choice.AppKind);
    // The member lines are filled as the text they make, and only the
    // filled text is written: the file ends the same as writing the lines
    // and filling them from the file, without a second write and read.
    written = Generator->ProcessTemplateText(joinLines(lines), index);
    writeText(membersFile, written);
  } catch (const codegen::UnusableNameError&) {
    // The user has to rename something: the message says what.
    throw;
  } catch (const std::exception&) {
    WriteErrorOutput(lines, membersFile);
    written = joinLines(lines);
  }
  return membersFile;
}

SampleResult SnippetGenerator::GenerateSample(const std::filesystem::path& projectFile,
                                              const schema::ArrayOfTables& dataModel,
                                              const SnippetChoice& choice) {
  if (projectFile.empty()) return {{}, true};
  CreateGenerator(projectFile);
  const std::filesystem::path templatePath = TemplatePath(choice);
  const std::filesystem::path outputPath = SamplePath(choice);
  createFolderOf(outputPath);
  // The service name as the document has it, without the generator's
  // identifier rule.
  Generator->ServiceName = TPellmorDM::ReadNodeText(projectFile, "ServiceName");
  try {
    if (!namesObject(choice.ObjectIndex, Generator->Model.Tables.size()))
      throw std::out_of_range("No table is chosen.");
    std::string code = Generator->ProcessTemplate(templatePath, choice.ObjectIndex);
    if (choice.Language == 6) code = RemoveSourceLineTags(code);
    std::string membersText;
    writeMembersCode(projectFile, dataModel, choice, membersText);
    const std::vector<std::string> members = splitLines(membersText);
    code = codegen::ReplaceAll(code, kMembersMarker, IndentMembers(members, code), false);
    // Already in line form: the filled template is, and what replaced the
    // marker are whole lines (of a filled text) each ended by CR LF, behind
    // an indent taken from inside one line.
    writeText(outputPath, code);
    return {outputPath, false};
  } catch (const codegen::UnusableNameError&) {
    throw;
  } catch (const std::exception&) {
    std::vector<std::string> lines;
    WriteErrorOutput(lines, outputPath);
    return {outputPath, true};
  }
}

SampleResult GenerateSample(const std::filesystem::path& programFolder,
                            const std::filesystem::path& projectFile, const SnippetChoice& choice,
                            const LocalClock& clock) {
  schema::ArrayOfTables dataModel;
  TPellmorDM::LoadDataModel(projectFile, dataModel);
  SnippetGenerator generator(programFolder);
  generator.Clock = clock;
  return generator.GenerateSample(projectFile, dataModel, choice);
}

std::filesystem::path GenerateMembersCode(const std::filesystem::path& programFolder,
                                          const std::filesystem::path& projectFile,
                                          const SnippetChoice& choice, const LocalClock& clock) {
  schema::ArrayOfTables dataModel;
  TPellmorDM::LoadDataModel(projectFile, dataModel);
  SnippetGenerator generator(programFolder);
  generator.Clock = clock;
  return generator.GenerateMembersCode(projectFile, dataModel, choice);
}

}  // namespace quillmar::tollery
