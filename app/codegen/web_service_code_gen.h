#pragma once

// TWebServiceCodeGen: the template engine's object. It owns one data model
// (the member Model: the objects with the wizard's selection and naming
// operations and the counts) with the project settings (database, login,
// service description) and the SQL type map, and fills code templates for
// one object of the model. The
// fragments behind the multi-line markers are built by each language's
// emitters (free functions over one object and the type map). It never
// reads a database: the schema side loads a model and hands it over.
//
// Main thread only. A fill lets the user interface process pending messages
// before each marker (ProcessMessages); while it runs, the caller must not
// destroy the generator, change Model.Tables or start another fill on it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/generator_model.h"
#include "codegen/sql_type_map.h"
#include "codegen/template_text.h"
#include "schema/data_model.h"

namespace quillmar::codegen {

// A marker list: names in marker form, each with the value of the last fill
// (empty for none).
//
// A template may also ask for a marker's value in the form its place needs,
// "{{__" name ":" form "__}}" ({{__TABLE_NAME:SQL_C__}}); the forms are
// listed in template_text.h. They start from the value as it stands (text)
// or from its identifier form (identifier), which the fill stores beside
// the value; the markers of code blocks take no form.
class MarkerList {
 public:
  // Where the text of a marker's value comes from: the messages about a name
  // that cannot be written into code say what to rename.
  enum class Source {
    Program,
    TableName,
    ClassName,
    ModuleName,
    DatabaseName,
    LibraryName,
    ServiceName,
    ServiceNamespace,
    Document
  };

  struct Entry {
    std::string marker;
    std::string value;  // what the marker without a form gives
    bool takesForms = false;
    std::string text;        // the value before any form: names as they stand
    std::string identifier;  // its identifier form
    Source source = Source::Program;
  };

  void Add(std::string marker) {
    Entry entry;
    entry.marker = std::move(marker);
    m_entries.push_back(std::move(entry));
  }
  std::size_t Count() const noexcept { return m_entries.size(); }
  const std::vector<Entry>& Entries() const noexcept { return m_entries; }
  // The value stored under the marker (found without regard to letter case);
  // empty when the marker has none or is not in the list.
  std::string Value(std::string_view marker) const;
  void SetValue(std::string_view marker, std::string value);
  // The value and what its forms start from.
  void SetValue(std::string_view marker, std::string value, std::string text, std::string identifier,
                Source source);
  const Entry* Find(std::string_view marker) const;
  void ClearValues();

 private:
  std::vector<Entry> m_entries;
};

class TWebServiceCodeGen {
 public:
  // Builds the generator for one database from a stored metadata document:
  // the model and the settings come from the document (the data module, when
  // given, logs the document's reading errors and later serves
  // Model.GetTables).
  // The SQL type map is read from "Data/Yvor_SQLTypes.txt" in the folder of
  // programPath, and the setting DefaultDatabasePassword from the settings
  // file there. Errors of the document, of the settings and of the type map
  // reach the caller; no generator is left.
  TWebServiceCodeGen(const std::string& databaseName, const std::filesystem::path& programPath,
                     schema::StructureSource* dataModule, const std::filesystem::path& projectFile);
  // The same for a model freshly read from the database (schema/model_loader.h),
  // which the loading rule (GeneratorModel::ApplyLoadingRule) names, numbers
  // and selects.
  TWebServiceCodeGen(const std::string& databaseName, const std::filesystem::path& programPath,
                     schema::StructureSource* dataModule, schema::ArrayOfTables loadedModel);

  // --- the data model ----------------------------------------------------------
  // The objects, their naming, selection and counts; the template filling
  // reads it, the wizard and the tools also change it directly.
  GeneratorModel Model;

  // --- settings --------------------------------------------------------------
  std::string DatabaseName;
  std::string RealDatabaseName;
  std::int32_t ServerType = 0;
  std::string UserID;
  std::string ServerIP;
  std::string ServiceName = "WebService1";
  std::string ServiceNamespace = "ns1";
  std::string DefaultServiceURL = "http://localhost";
  std::int32_t ServicePort = 80;
  std::string CodeVersion;
  std::string ProjectName = "WS_DLL";
  std::string OutputFolder = "C:\\WebService1";
  std::string AuthorText;
  std::string CopyrightText;
  std::string SqlUserPassword;
  std::string ProjectGuid1;
  std::string ProjectGuid2;
  std::string ProjectGuid3;
  std::string ProjectGuid4;
  std::filesystem::path ExePath;
  std::filesystem::path DataFolder;
  std::filesystem::path TypeMapFile;
  SqlTypeMap TypeMap;
  MarkerList TablePlaceholders;
  MarkerList ProjectPlaceholders;
  MarkerList BlockPlaceholders;
  std::string RbUserStructs;

  // Called before each marker of a fill so that the user interface can
  // process its pending messages; a fill without it simply runs.
  std::function<void()> ProcessMessages;

  // The member name of a field in every generated record
  // (cpp::FieldMemberName).
  std::string MemberName(std::string_view fieldName, int code, bool skipUnsupported) const;
  // The ODBC type code of a SQL type name; schema::ConversionError when the
  // map lacks the name or holds no decimal integer for it.
  int SqlTypeCode(std::string_view typeName) const { return TypeMap.Code(typeName); }
  // The client code of ServerType: 0, 1 -> 3; 2 -> 9; 3 -> 2; 4 -> 6; 5 -> 1; else 0.
  int ServerTypeNumber() const noexcept;

  // --- template filling ------------------------------------------------------
  // Each fill first computes the 85 values of the per-table markers for the
  // object; on a conversion error the values stored before it stay and the
  // error reaches the caller.
  //
  // Names from the database and the document never go into the values as
  // they stand: a marker without a form gives a name in its identifier form
  // and free text from the document as InertText (code_names.h), so that
  // no name can change what the filled code does wherever the template puts
  // it; a name that is already a plain identifier comes out unchanged. The
  // program's own texts (author, date, GUIDs, the password setting) go in as
  // they are. Two columns whose names give the same member throw
  // UnusableNameError (after the values are stored).
  //
  // The template file filled for the object (an index into Model.Tables). A file
  // that cannot be read throws TemplateFileError; a type name missing from
  // the map throws schema::ConversionError; a marker asking for a form it
  // does not have throws TemplateMarkerError; a name that cannot be written
  // in the form a marker asks for throws UnusableNameError. Every line of the
  // answer ends with CR LF.
  std::string ProcessTemplate(const std::filesystem::path& templateFile, int objectIndex);
  // The same on a template held in memory.
  std::string ProcessTemplateText(std::string_view templateText, int objectIndex);
  static std::string RemoveTableOnlyTags(std::string_view text);

 private:
  // Reads the SQLServer and WebService sections of the document. A missing
  // section or value, or a ServerType or ServicePort that is not a decimal
  // integer, throws std::runtime_error; what was read before stays.
  void ReadProjectSettings(const std::filesystem::path& projectFile);
  // Replaces Model.Tables with the data model of the document (reading errors go
  // to the data module's log; without one nothing is logged).
  void LoadDataModelFromProject(const std::filesystem::path& projectFile);

  // What both constructors do after the model is in place.
  void finishConstruction(const std::filesystem::path& programPath);
  void InitTablePlaceholders();
  void InitProjectPlaceholders();
  void InitBlockPlaceholders();
  void FillTablePlaceholders(int objectIndex);

  // Throws UnusableNameError when two fields of the object give one member.
  void checkMemberNames(const schema::TableView_record& table) const;
  // The value of a marker with a form in a fill of the object; none for a
  // name that is not in the per-table list.
  std::optional<std::string> formedValue(const FormedMarker& marker, int objectIndex) const;
  std::string emptyIdentifierMessage(const MarkerList::Entry& entry, std::string_view marker,
                                     const schema::TableView_record& table) const;

  std::string m_databasePasswordSetting;  // the setting DefaultDatabasePassword
};

}  // namespace quillmar::codegen
