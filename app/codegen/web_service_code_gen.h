#pragma once

// TWebServiceCodeGen: the template engine's object. It owns one data model
// with the project settings (database, login, service description) and the
// SQL type map, offers the wizard's selection and naming operations, and
// fills code templates for one object of the model. The fragments behind the
// multi-line markers are built by each language's emitters (free functions
// over one object and the type map); the members of the same names forward
// to them.
//
// Main thread only. A fill lets the user interface process pending messages
// before each marker (ProcessMessages); while it runs, the caller must not
// destroy the generator, change Tables or start another fill on it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/field_type_class.h"
#include "codegen/sql_type_map.h"
#include "codegen/template_text.h"
#include "schema/data_model.h"

namespace quillmar::schema {
class SchemaReader;
}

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
  // Builds the generator for one database. With a project file (a metadata
  // document) the model and the settings come from the document; otherwise
  // the model is read from the database through the data module (the ODBC
  // data-source path when useAdo is set). The SQL type map is read from
  // "Data/Yvor_SQLTypes.txt" in the folder of programPath, and the setting
  // DefaultDatabasePassword from the settings file there.
  // Errors of the loading, of the settings and of the type map reach the
  // caller; no generator is left.
  TWebServiceCodeGen(const std::string& databaseName, const std::filesystem::path& programPath,
                     schema::SchemaReader* dataModule, bool useAdo, const std::filesystem::path& projectFile);

  // --- model and settings -----------------------------------------------
  schema::ArrayOfTables Tables;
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

  void SetDataModule(schema::SchemaReader* dataModule) noexcept { m_dataModule = dataModule; }
  schema::SchemaReader* DataModule() const noexcept { return m_dataModule; }

  // Reads the SQLServer and WebService sections of the document. A missing
  // section or value, or a ServerType or ServicePort that is not a decimal
  // integer, throws std::runtime_error; what was read before stays.
  void ReadProjectSettings(const std::filesystem::path& projectFile);
  // Replaces Tables with the data model of the document (through the data
  // module, which logs reading errors; without one nothing is logged).
  void LoadDataModelFromProject(const std::filesystem::path& projectFile);
  // Tables from the database through the metadata library, or through the
  // ODBC data source (LoadModelAdo). Need a data module. LoadModelMD reads
  // the columns of the whole database with one query where the database
  // type has a script for it, and each object's own where not (or where the
  // query gave nothing for it); the model is the same either way.
  void LoadModelMD();
  void LoadModelAdo();

  // The 21 characters blank . " : ; } { [ ] ! @ $ % ^ & * ( ) ` - # each
  // replaced by "_".
  static std::string MakeIdentifier(std::string_view text);

  // --- naming, selection, counts -------------------------------------------
  // Each changes the class name tail and the module name of every object
  // among the first CountObjects() that does not bear a system name.
  void UppercaseNames();
  void LowercaseNames();
  void CapitalizeFirstLetter();
  void CapitalizeAfterUnderscore();
  void RemoveUnderscores();
  void RemoveString(std::string_view text);
  void ReplaceString(std::string_view find, std::string_view replacement);
  void ResetNames();

  bool IsSelected(std::int32_t objectId) const;
  void SetSelected(std::int32_t objectId, bool selected);
  void SetReadOnly(std::int32_t objectId, bool readOnly);

  // Places the structures of "UDS.dat" again after the data module's last
  // table and view counts, then hands out Tables. Objects that existed keep
  // everything but the name; a structure added at the end gets its place as
  // ObjID, the class and module names of its name and the members of its
  // grid file, and stays unselected.
  void GetTables(schema::ArrayOfTables& tables);

  int CountTables() const;
  int CountViews() const;
  int CountUserStructures() const;
  int CountObjects() const;

  std::string MemberName(std::string_view fieldName, int code, bool skipUnsupported) const;
  // The ODBC type code of a SQL type name; schema::ConversionError when the
  // map lacks the name or holds no decimal integer for it.
  int SqlTypeCode(std::string_view typeName) const { return TypeMap.Code(typeName); }
  // The client code of ServerType: 0, 1 -> 3; 2 -> 9; 3 -> 2; 4 -> 6; 5 -> 1; else 0.
  int ServerTypeNumber() const noexcept;

  // --- markers and template filling ----------------------------------------
  void InitTablePlaceholders();
  void InitProjectPlaceholders();
  void InitBlockPlaceholders();
  // Computes the 85 values for the object; on a conversion error the values
  // stored before it stay and the error reaches the caller.
  //
  // Names from the database and the document never go into the values as
  // they stand: a marker without a form gives a name in its identifier form
  // and free text from the document as InertText (code_names.h), so that
  // no name can change what the filled code does wherever the template puts
  // it; a name that is already a plain identifier comes out unchanged. The
  // program's own texts (author, date, GUIDs, the password setting) go in as
  // they are. Two columns whose names give the same member throw
  // UnusableNameError (after the values are stored).
  void FillTablePlaceholders(int objectIndex);
  // The template file filled for the object (an index into Tables). A file
  // that cannot be read throws TemplateFileError; a type name missing from
  // the map throws schema::ConversionError; a marker asking for a form it
  // does not have throws TemplateMarkerError; a name that cannot be written
  // in the form a marker asks for throws UnusableNameError. Every line of the
  // answer ends with CR LF.
  std::string ProcessTemplate(const std::filesystem::path& templateFile, int objectIndex);
  // The same on a template held in memory.
  std::string ProcessTemplateText(std::string_view templateText, int objectIndex);
  static std::string RemoveTableOnlyTags(std::string_view text);
  std::string ClassNameTail(int objectIndex) const;
  std::string GetObjName(int objectIndex) const;
  std::string GetObjClassName(int objectIndex) const;
  std::string GetObjModuleName(int objectIndex) const;
  int GetLastFieldIndex(int objectIndex) const;
  // "1" and nine digits drawn from the program's pseudo-random generator.
  static std::string BuildRbObjId();

  // --- emitters ------------------------------------------------------------
  // Each forwards to its language's free function (cpp_emitters.h,
  // delphi_emitters.h, gsoap_emitters.h, realbasic_emitters.h,
  // member_lists.h, java_emitters.h) with the object at objectIndex, the SQL
  // type map and the settings it needs (ServerType for the SQL quoting,
  // ServiceNamespace for the gSOAP dates).

  // C++ data access
  static std::string FieldMemberName(std::string_view fieldName, int code, bool skipUnsupported);
  std::string CFieldDeclaration(std::string_view fieldName, int code, bool gsoapForm,
                                std::int32_t length) const;
  std::string BuildStructMembers(int objectIndex, bool gsoapForm) const;
  std::string BuildStructure(int objectIndex) const { return BuildStructMembers(objectIndex, false); }
  std::string BuildWsStructure(int objectIndex) const { return BuildStructMembers(objectIndex, true); }
  std::string BuildDefineFields(int objectIndex) const;
  std::string BuildFillGetRecord(int objectIndex) const;
  std::string BuildListRecordMembers(int objectIndex) const;
  std::string BuildInsertStatement(int objectIndex) const;
  std::string BuildParamBinding(int objectIndex) const;
  std::string BuildUpdateStatement(int objectIndex) const;
  std::string BuildGetColPosition(int objectIndex) const;
  std::string BuildFillGetRecordSet(int objectIndex) const;
  std::string BuildColNameTypeStruct(int objectIndex) const;
  static std::string BuildIncludeDirs(std::string_view prefix);
  static std::string BuildIncludeDirsVs2005();
  static std::string BuildIncludeDirsVs2005Lib();

  // Delphi
  static std::string DelphiRecordMember(std::string_view name, int code, std::int32_t length);
  static std::string DelphiToCMember(std::string_view name, int code, std::int32_t length);
  static std::string CToDelphiMember(std::string_view name, int code, std::int32_t length);
  static std::string DelphiStructMember(std::string_view name, int code, std::int32_t length);
  std::string BuildDelphiRecord(int objectIndex) const;
  std::string BuildDelphiToC(int objectIndex) const;
  std::string BuildCToDelphi(int objectIndex) const;
  std::string BuildDelphiStructure(int objectIndex) const;

  // gSOAP record copies (indented by the block list's value of their marker)
  std::string BuildWsCopyMembers(int objectIndex) const;
  std::string BuildWsCopyMembers2(int objectIndex) const;
  static std::string IndentLines(std::string_view text, std::string_view indentation);

  // REALbasic
  static std::string RbSourceLine(std::string_view line);
  static std::string RbStructMember(std::string_view name, int code, std::int32_t length);
  std::string BuildRbStructMembers(int objectIndex) const;
  static std::string RbRecordToXmlMember(std::string_view name, int code);
  static std::string RbDateToXmlLines(std::string_view name);
  std::string BuildRbRecordToXml(int objectIndex) const;
  static std::string RbFillMember(std::string_view classTail, int fieldPosition, std::string_view name,
                                  int code);
  static std::string RbFillStringMember(std::string_view classTail, int fieldPosition,
                                        std::string_view member);
  static std::string RbFillScalarMember(std::string_view classTail, int fieldPosition,
                                        std::string_view member, FieldTypeClass typeClass);
  static std::string RbFillDateMember(std::string_view classTail, int fieldPosition, std::string_view member);
  static std::string RbFillDatePart(std::string_view classTail, std::string_view member,
                                    std::string_view part);
  std::string BuildRbFillRecordSet(int objectIndex) const;

  // Member lists; language: '+', 'c', 'C', 'V', 'D', 'd', 'J' or 'R'.
  std::string BuildTableFields(int objectIndex, char language) const;

  // Java
  std::string BuildJavaColumns(int objectIndex) const;
  static std::string CapitalizeParts(std::string_view text);
  static std::string JavaRecordName(std::string_view text);
  static std::string FieldPropertyName(std::string_view name, int code, bool skipUnsupported);

 private:
  const schema::TableView_record& object(int objectIndex) const;
  template <class Change>
  void renameObjects(Change change);
  // The loading rule for the objects of a freshly listed model: every object
  // selected, numbered by its place, named after ObjName with blanks as "_",
  // and given its fields by readFields(object, fields).
  template <class ReadFields>
  void completeLoadedModel(ReadFields readFields);

  // Throws UnusableNameError when two fields of the object give one member.
  void checkMemberNames(const schema::TableView_record& table) const;
  // The value of a marker with a form in a fill of the object; none for a
  // name that is not in the per-table list.
  std::optional<std::string> formedValue(const FormedMarker& marker, int objectIndex) const;
  std::string emptyIdentifierMessage(const MarkerList::Entry& entry, std::string_view marker,
                                     const schema::TableView_record& table) const;

  schema::SchemaReader* m_dataModule = nullptr;
  std::string m_databasePasswordSetting;  // the setting DefaultDatabasePassword
};

}  // namespace quillmar::codegen
