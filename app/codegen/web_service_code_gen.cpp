// The generator: construction, project settings, the marker lists and the
// small look-ups of the settings.

#include "codegen/web_service_code_gen.h"

#include <pugixml.hpp>

#include <stdexcept>

#include "codegen/template_text.h"
#include "guid/guid_utils.h"
#include "ini/settings.h"
#include "codegen/cpp_emitters.h"
#include "schema/metadata_document.h"
#include "text/ascii.h"

namespace quillmar::codegen {

using quillmar::guid::NewGuidString;

namespace {

// The first element of that name below node, depth first in document order.
pugi::xml_node findElement(const pugi::xml_node& node, const char* name) {
  // The search covers the descendants of node, not node itself, and gives a null handle when
  // nothing fits. The type test matters because a processing instruction has a name too and could
  // otherwise match.
  return node.find_node([name](const pugi::xml_node& candidate) {
    return candidate.type() == pugi::node_element && std::string_view(candidate.name()) == name;
  });
}

}  // namespace

// ---------------------------------------------------------------- MarkerList

std::string MarkerList::Value(std::string_view marker) const {
  // An unlisted marker and a listed one with an empty value both give an empty string; Find tells
  // the two apart.
  for (const Entry& entry : m_entries)
    if (ascii::equalsIgnoringCase(entry.marker, marker)) return entry.value;
  return {};
}

// Changes a listed marker only; an unlisted name adds no entry.
void MarkerList::SetValue(std::string_view marker, std::string value) {
  for (Entry& entry : m_entries)
    if (ascii::equalsIgnoringCase(entry.marker, marker)) {
      entry.value = std::move(value);
      // text, identifier and source keep what an earlier call with forms stored, so takesForms has
      // to be checked before they are used.
      entry.takesForms = false;
      return;
    }
}

void MarkerList::SetValue(std::string_view marker, std::string value, std::string text,
                          std::string identifier, Source source) {
  for (Entry& entry : m_entries)
    if (ascii::equalsIgnoringCase(entry.marker, marker)) {
      entry.value = std::move(value);
      entry.takesForms = true;
      entry.text = std::move(text);
      entry.identifier = std::move(identifier);
      entry.source = source;
      return;
    }
}

// The pointer leads into m_entries, so it holds only as long as that container does not move or
// drop its entries. Null means the marker is not listed.
const MarkerList::Entry* MarkerList::Find(std::string_view marker) const {
  for (const Entry& entry : m_entries)
    if (ascii::equalsIgnoringCase(entry.marker, marker)) return &entry;
  return nullptr;
}

void MarkerList::ClearValues() {
  for (Entry& entry : m_entries) {
    // Assigning a fresh Entry resets each field but the marker to its default, including fields
    // added later. The marker has to be moved out first, since the assignment overwrites the whole
    // entry.
    Entry cleared;
    cleared.marker = std::move(entry.marker);
    entry = std::move(cleared);
  }
}

// ---------------------------------------------------------------- construction

TWebServiceCodeGen::TWebServiceCodeGen(const std::string& databaseName,
                                       const std::filesystem::path& programPath,
                                       schema::StructureSource* dataModule,
                                       const std::filesystem::path& projectFile)
    : DatabaseName(databaseName) {
  // Has to come before LoadDataModelFromProject, which takes its log from Model.DataModule().
  Model.SetDataModule(dataModule);
  m_databasePasswordSetting = ini::Settings(programPath.parent_path()).defaultDatabasePassword();
  if (projectFile.empty()) throw std::invalid_argument("No project file to read the data model from");
  LoadDataModelFromProject(projectFile);
  // Replaces the databaseName argument with the name from the project file, and copies
  // m_databasePasswordSetting, which therefore has to be read earlier.
  ReadProjectSettings(projectFile);
  finishConstruction(programPath);
}

TWebServiceCodeGen::TWebServiceCodeGen(const std::string& databaseName,
                                       const std::filesystem::path& programPath,
                                       schema::StructureSource* dataModule, schema::ArrayOfTables loadedModel)
    : DatabaseName(databaseName) {
  Model.SetDataModule(dataModule);
  m_databasePasswordSetting = ini::Settings(programPath.parent_path()).defaultDatabasePassword();
  // Works on the by-value parameter before it is moved into Model.Tables, so a caller that passed
  // a copy keeps its own tables unchanged.
  GeneratorModel::ApplyLoadingRule(loadedModel);
  Model.Tables = std::move(loadedModel);
  finishConstruction(programPath);
}

// Shared last step of both constructors, run once the tables are in place. The paths build on each
// other: a program at /opt/gen/app gives the type map /opt/gen/Data/Yvor_SQLTypes.txt.
void TWebServiceCodeGen::finishConstruction(const std::filesystem::path& programPath) {
  ExePath = programPath;
  DataFolder = programPath.parent_path() / "Data";
  TypeMapFile = DataFolder / "Yvor_SQLTypes.txt";
  TypeMap.LoadFromFile(TypeMapFile);
  InitTablePlaceholders();
  InitProjectPlaceholders();
  InitBlockPlaceholders();
  ProjectGuid1 = NewGuidString();
  ProjectGuid2 = NewGuidString();
  ProjectGuid3 = NewGuidString();
  ProjectGuid4 = NewGuidString();
}

void TWebServiceCodeGen::LoadDataModelFromProject(const std::filesystem::path& projectFile) {
  // Filled as a local first, so an exception while reading leaves Model.Tables as it was. Without
  // a data module, an empty callback is passed instead of a log.
  schema::ArrayOfTables model;
  schema::StructureSource* log = Model.DataModule();
  if (log) schema::ReadDataModel(projectFile, model, [log](const std::string& text) { log->LogLine(text); });
  else schema::ReadDataModel(projectFile, model, {});
  Model.Tables = std::move(model);
}

void TWebServiceCodeGen::ReadProjectSettings(const std::filesystem::path& projectFile) {
  const std::string text = ReadTemplateFile(projectFile);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed)
    throw std::runtime_error("The project file " + projectFile.string() +
                             " cannot be read: " + parsed.description());
  const auto section = [&](const char* name) {
    const pugi::xml_node node = findElement(document.document_element(), name);
    if (!node)
      throw std::runtime_error("The project file " + projectFile.string() + " has no " + name + " section");
    return node;
  };
  // Looks only below the given section, at any depth, so an equal name in another section is not
  // picked up. A missing element throws, while an element that is present but empty gives an empty
  // string.
  const auto value = [&](const pugi::xml_node& node, const char* name) -> std::string {
    const pugi::xml_node element = findElement(node, name);
    if (!element)
      throw std::runtime_error("The project file " + projectFile.string() + " has no " + name + " value");
    return element.text().get();
  };
  AuthorText = "Harnwick Quillmar";
  SqlUserPassword = m_databasePasswordSetting;
  const pugi::xml_node server = section("SQLServer");
  // The spelling of the project file is kept here, because the next line stores only the
  // identifier made from it.
  RealDatabaseName = value(server, "DatabaseName");
  DatabaseName = GeneratorModel::MakeIdentifier(RealDatabaseName);
  ServerType = StrToInt(value(server, "ServerType"));
  UserID = value(server, "UserID");
  ServerIP = value(server, "ServerIP");
  const pugi::xml_node service = section("WebService");
  ProjectName = GeneratorModel::MakeIdentifier(value(service, "LibraryName"));
  ServiceName = GeneratorModel::MakeIdentifier(value(service, "ServiceName"));
  DefaultServiceURL = value(service, "DefaultServiceURL");
  ServicePort = StrToInt(value(service, "ServicePort"));
  ServiceNamespace = value(service, "ServiceNamespace");
  CodeVersion = value(service, "CodeVersion");
}

std::string TWebServiceCodeGen::MemberName(std::string_view fieldName, int code, bool skipUnsupported) const {
  return cpp::FieldMemberName(fieldName, code, skipUnsupported);
}

// Maps ServerType to another numbering: 0 and 1 share the result 3, and 3 becomes 2. Values
// outside 0 to 5, negative ones included, give 0, which no listed type returns.
int TWebServiceCodeGen::ServerTypeNumber() const noexcept {
  switch (ServerType) {
    case 0:
    case 1:
      return 3;
    case 2:
      return 9;
    case 3:
      return 2;
    case 4:
      return 6;
    case 5:
      return 1;
    default:
      return 0;
  }
}

}  // namespace quillmar::codegen
