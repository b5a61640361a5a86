// The generator's model: construction, project settings, the identifier
// rule, naming, selection, counts and the small look-ups.

#include "codegen/web_service_code_gen.h"

#include <pugixml.hpp>

#include <algorithm>
#include <stdexcept>

#include "codegen/template_text.h"
#include "guid/guid_utils.h"
#include "ini/settings.h"
#include "schema/grid_file.h"
#include "schema/metadata_document.h"
#include "schema/schema_reader.h"
#include "text/ascii.h"

namespace quillmar::codegen {

using quillmar::guid::NewGuidString;

namespace {

std::string blanksToUnderscores(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}

// The first element of that name below node, depth first in document order.
pugi::xml_node findElement(const pugi::xml_node& node, const char* name) {
  return node.find_node([name](const pugi::xml_node& candidate) {
    return candidate.type() == pugi::node_element && std::string_view(candidate.name()) == name;
  });
}

}  // namespace

// ---------------------------------------------------------------- MarkerList

std::string MarkerList::Value(std::string_view marker) const {
  for (const Entry& entry : m_entries)
    if (ascii::equalsIgnoringCase(entry.marker, marker)) return entry.value;
  return {};
}

void MarkerList::SetValue(std::string_view marker, std::string value) {
  for (Entry& entry : m_entries)
    if (ascii::equalsIgnoringCase(entry.marker, marker)) {
      entry.value = std::move(value);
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

const MarkerList::Entry* MarkerList::Find(std::string_view marker) const {
  for (const Entry& entry : m_entries)
    if (ascii::equalsIgnoringCase(entry.marker, marker)) return &entry;
  return nullptr;
}

void MarkerList::ClearValues() {
  for (Entry& entry : m_entries) {
    Entry cleared;
    cleared.marker = std::move(entry.marker);
    entry = std::move(cleared);
  }
}

// ---------------------------------------------------------------- construction

TWebServiceCodeGen::TWebServiceCodeGen(const std::string& databaseName,
                                       const std::filesystem::path& programPath,
                                       schema::SchemaReader* dataModule, bool useAdo,
                                       const std::filesystem::path& projectFile)
    : DatabaseName(databaseName), m_dataModule(dataModule) {
  m_databasePasswordSetting = ini::Settings(programPath.parent_path()).defaultDatabasePassword();
  if (!projectFile.empty()) {
    LoadDataModelFromProject(projectFile);
    ReadProjectSettings(projectFile);
  } else if (useAdo) {
    LoadModelAdo();
  } else {
    LoadModelMD();
  }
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
  schema::ArrayOfTables model;
  if (m_dataModule) m_dataModule->LoadDataModel(projectFile, model);
  else schema::ReadDataModel(projectFile, model, {});
  Tables = std::move(model);
}

void TWebServiceCodeGen::ReadProjectSettings(const std::filesystem::path& projectFile) {
  const std::string text = ReadWholeFile(projectFile);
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
  const auto value = [&](const pugi::xml_node& node, const char* name) -> std::string {
    const pugi::xml_node element = findElement(node, name);
    if (!element)
      throw std::runtime_error("The project file " + projectFile.string() + " has no " + name + " value");
    return element.text().get();
  };
  AuthorText = "Harnwick Quillmar";
  SqlUserPassword = m_databasePasswordSetting;
  const pugi::xml_node server = section("SQLServer");
  RealDatabaseName = value(server, "DatabaseName");
  DatabaseName = MakeIdentifier(RealDatabaseName);
  ServerType = StrToInt(value(server, "ServerType"));
  UserID = value(server, "UserID");
  ServerIP = value(server, "ServerIP");
  const pugi::xml_node service = section("WebService");
  ProjectName = MakeIdentifier(value(service, "LibraryName"));
  ServiceName = MakeIdentifier(value(service, "ServiceName"));
  DefaultServiceURL = value(service, "DefaultServiceURL");
  ServicePort = StrToInt(value(service, "ServicePort"));
  ServiceNamespace = value(service, "ServiceNamespace");
  CodeVersion = value(service, "CodeVersion");
}

template <class ReadFields>
void TWebServiceCodeGen::completeLoadedModel(ReadFields readFields) {
  for (std::size_t i = 0; i < Tables.size(); ++i) {
    auto& table = Tables[i];
    const std::string name = blanksToUnderscores(table.ObjName);
    table.Selected = true;
    table.ObjClassName = "C" + name;
    table.ObjModuleName = name;
    table.ObjID = static_cast<std::int32_t>(i);
    readFields(table, table.Fields);
  }
}

void TWebServiceCodeGen::LoadModelMD() {
  if (!m_dataModule) throw std::runtime_error("No database connection to read the data model from");
  schema::DatabaseColumns columns;
  m_dataModule->GetTablesViewsAndColumnsMD(DatabaseName, Tables, columns);
  completeLoadedModel([&](const schema::TableView_record& table, schema::ArrayOfFields& fields) {
    m_dataModule->GetTableFields(DatabaseName, table.ObjName, table.ObjType == 'U', fields, &columns);
  });
}

void TWebServiceCodeGen::LoadModelAdo() {
  if (!m_dataModule) throw std::runtime_error("No data source to read the data model from");
  m_dataModule->GetTablesAdo(Tables);
  completeLoadedModel([&](const schema::TableView_record& table, schema::ArrayOfFields& fields) {
    m_dataModule->GetTableFieldsAdo(DatabaseName, table.ObjName, table.ObjType == 'U', fields);
  });
}

std::string TWebServiceCodeGen::MakeIdentifier(std::string_view text) {
  constexpr std::string_view kReplaced = " .\":;}{[]!@$%^&*()`-#";
  std::string out(text);
  for (char& c : out)
    if (kReplaced.find(c) != std::string_view::npos) c = '_';
  return out;
}

// ---------------------------------------------------------------- naming

template <class Change>
void TWebServiceCodeGen::renameObjects(Change change) {
  const std::size_t count = std::min(Tables.size(), static_cast<std::size_t>(std::max(CountObjects(), 0)));
  for (std::size_t i = 0; i < count; ++i) {
    auto& table = Tables[i];
    if (schema::IsSystemObject(table.ObjName)) continue;
    std::string tail = table.ObjClassName.size() > 1 ? table.ObjClassName.substr(1, 256) : std::string();
    change(tail, table);
    change(table.ObjModuleName, table);
    table.ObjClassName = "C" + tail;
  }
}

void TWebServiceCodeGen::UppercaseNames() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    for (char& c : text) c = ascii::upper(c);
  });
}

void TWebServiceCodeGen::LowercaseNames() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    for (char& c : text) c = ascii::lower(c);
  });
}

void TWebServiceCodeGen::CapitalizeFirstLetter() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    if (!text.empty()) text.front() = ascii::upper(text.front());
  });
}

void TWebServiceCodeGen::CapitalizeAfterUnderscore() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    for (std::size_t i = 1; i < text.size(); ++i)
      if (text[i - 1] == '_') text[i] = ascii::upper(text[i]);
  });
}

void TWebServiceCodeGen::RemoveUnderscores() {
  renameObjects([](std::string& text, const schema::TableView_record&) { std::erase(text, '_'); });
}

void TWebServiceCodeGen::RemoveString(std::string_view text) { ReplaceString(text, ""); }

void TWebServiceCodeGen::ReplaceString(std::string_view find, std::string_view replacement) {
  renameObjects([find, replacement](std::string& text, const schema::TableView_record&) {
    text = ReplaceAll(text, find, replacement, true);
  });
}

void TWebServiceCodeGen::ResetNames() {
  renameObjects([](std::string& text, const schema::TableView_record& table) {
    text = blanksToUnderscores(table.ObjName);
  });
}

// ---------------------------------------------------------------- selection and counts

bool TWebServiceCodeGen::IsSelected(std::int32_t objectId) const {
  bool selected = false;
  for (const auto& table : Tables)
    if (table.ObjID == objectId) selected = table.Selected;
  return selected;
}

void TWebServiceCodeGen::SetSelected(std::int32_t objectId, bool selected) {
  for (auto& table : Tables)
    if (table.ObjID == objectId) table.Selected = selected;
}

void TWebServiceCodeGen::SetReadOnly(std::int32_t objectId, bool readOnly) {
  for (auto& table : Tables)
    if (table.ObjID == objectId) table.ReadOnly = readOnly;
}

void TWebServiceCodeGen::GetTables(schema::ArrayOfTables& tables) {
  if (m_dataModule) {
    // Built on a copy and taken over whole, so that a failure part way
    // leaves the model as it was.
    schema::ArrayOfTables refreshed = Tables;
    const std::size_t loaded = refreshed.size();
    m_dataModule->AppendUdsObjects(refreshed);
    // Structures that the editor added after loading: numbered by their
    // place (ObjID 0 would alias the first object), named and given their
    // members by the loading rule; they start unselected. One whose grid
    // file is missing or broken is listed without members, and the reason
    // goes to the log.
    for (std::size_t i = loaded; i < refreshed.size(); ++i) {
      auto& structure = refreshed[i];
      structure.ObjID = static_cast<std::int32_t>(i);
      if (structure.ObjType != 'U') continue;
      const std::string name = blanksToUnderscores(structure.ObjName);
      structure.ObjClassName = "C" + name;
      structure.ObjModuleName = name;
      try {
        m_dataModule->LoadUdsFields(structure.ObjName, structure.Fields);
      } catch (const schema::GridFileError& error) {
        schema::MetadataConnection::LogMessage(error.what());
      } catch (const schema::ConversionError& error) {
        schema::MetadataConnection::LogMessage(error.what());
      }
    }
    Tables = std::move(refreshed);
  }
  tables = Tables;
}

int TWebServiceCodeGen::CountTables() const {
  return static_cast<int>(
      std::count_if(Tables.begin(), Tables.end(), [](const auto& t) { return t.ObjType == 'T'; }));
}

int TWebServiceCodeGen::CountViews() const {
  return static_cast<int>(
      std::count_if(Tables.begin(), Tables.end(), [](const auto& t) { return t.ObjType == 'V'; }));
}

int TWebServiceCodeGen::CountUserStructures() const {
  return static_cast<int>(
      std::count_if(Tables.begin(), Tables.end(), [](const auto& t) { return t.ObjType == 'U'; }));
}

int TWebServiceCodeGen::CountObjects() const { return CountTables() + CountViews() + CountUserStructures(); }

std::string TWebServiceCodeGen::MemberName(std::string_view fieldName, int code, bool skipUnsupported) const {
  return FieldMemberName(fieldName, code, skipUnsupported);
}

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

const schema::TableView_record& TWebServiceCodeGen::object(int objectIndex) const {
  if (objectIndex < 0 || static_cast<std::size_t>(objectIndex) >= Tables.size())
    throw std::out_of_range("No object at index " + std::to_string(objectIndex) + " of the data model");
  return Tables[static_cast<std::size_t>(objectIndex)];
}

}  // namespace quillmar::codegen
