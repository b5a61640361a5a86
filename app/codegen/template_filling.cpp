// The marker lists and the filling of a code template for one object.

#include <array>
#include <ctime>
#include <string>

#include "codegen/emitter_text.h"
#include "codegen/pseudo_random.h"
#include "codegen/template_text.h"
#include "codegen/web_service_code_gen.h"
#include "text/ascii.h"

namespace quillmar::codegen {

namespace {

// The per-table markers in the order of replacement.
constexpr std::array<std::string_view, 85> kTableMarkers = {
    "{{__AUTHOR__}}",
    "{{__VERSION__}}",
    "{{__COPYRIGHT__}}",
    "{{__DATETIME__}}",
    "{{__CLASS_NAME__}}",
    "{{__TABLE_NAME__}}",
    "{{__RECORD_STRUCTURE_NAME__}}",
    "{{__FILL_GET_RECORD_STRUCTURE__}}",
    "{{__CONSTRUCT_INSERT_STATEMENT__}}",
    "{{__CONSTRUCT_INSERT_PARAM__}}",
    "{{__CONSTRUCT_UPDATE_STATEMENT__}}",
    "{{__CONSTRUCT_UPDATE_PARAM__}}",
    "{{__FILL_GET_RECORD_SET_STRUCTURE__}}",
    "{{__MODULE_NAME__}}",
    "{{__LOWERCASE_TABLE_NAME__}}",
    "{{__C_INTERFACE_CLASS_VAR__}}",
    "{{__UPPERCASE_MODULE_NAME__}}",
    "{{__SQL_SERVER_TYPE__}}",
    "{{__SERVER_PWD__}}",
    "{{__SERVER_UID__}}",
    "{{__REAL_DATABASE_NAME__}}",
    "{{__DATABASE_NAME__}}",
    "{{__DEFINE_FIELDS__}}",
    "{{__DEFINE_STRUCTURE__}}",
    "{{__LOWERCASE_MODULE_NAME__}}",
    "{{__GET_COL_POSITION__}}",
    "{{__COL_COUNT__}}",
    "{{__COL_NAME_TYPE_STRUCT__}}",
    "{{__DELPHI_CLASS_NAME__}}",
    "{{__NAKED_CLASS_NAME__}}",
    "{{__RECORD_DELPHI_NAME__}}",
    "{{__DEFINE_DELPHI_RECORD__}}",
    "{{__DELPHI_2C__}}",
    "{{__C2_DELPHI__}}",
    "{{__DEFINE_DELPHI_STRUCTURE__}}",
    "{{__PROJECT_NAME__}}",
    "{{__UPPER_PROJECT_NAME__}}",
    "{{__EXAMPLE_FILENAME__}}",
    "{{__WS_NAMESPACE__}}",
    "{{__WS_SERVICENAME__}}",
    "{{__WS_URL__}}",
    "{{__WS_PORT__}}",
    "{{__WS_STRUCT_NAME__}}",
    "{{__WS_STRUCT_DEF__}}",
    "{{__WS_ARRAY_CLASSNAME__}}",
    "{{__WS_COPY_STRUCT_MEMBERS__}}",
    "{{__WS_COPY_STRUCT_MEMBERS2__}}",
    "{{__INCLUDE_DIRECTORIES__}}",
    "{{__EXAMPLE_PROJECT_NAME__}}",
    "{{__PROJECT_GUID1_}}",
    "{{__PROJECT_GUID2__}}",
    "{{__PROJECT_GUID3_}}",
    "{{__PROJECT_GUID4__}}",
    "{{__INCLUDE_DIRECTORIES_VS2005__}}",
    "{{__INCLUDE_DIRECTORIES_VS2005_LIB__}}",
    "{{__RB_STRUCT_MEMBERS_DEF__}}",
    "{{__RB_CLASS_NAME__}}",
    "{{__RB_TABLE_REC_NAME__}}",
    "{{__RB_FILL_GETRECORDSET_ARRAY__}}",
    "{{__RB_RECORD_TO_XML_BODY__}}",
    "{{__RB_OBJID__}}",
    "{{__RB_USER_STRUCTS_DEF__}}",
    "{{__LIST_RECORD_MEMBERS__}}",
    "{{__LOWERCASE_TABLE_NAME_DOTNET__}}",
    "{{__CLASS_NAME_DOTNET__}}",
    "{{__CS_TABLE_FIELDS__}}",
    "{{__VB_TABLE_FIELDS__}}",
    "{{__DELPHI_TABLE_FIELDS__}}",
    "{{__DELPHI_DLL_MEMBERS_EX__}}",
    "{{__RB_MEMBERS__}}",
    "{{__CPP_MEMBERS__}}",
    "{{__COMPUTER_NAME__}}",
    "{{__SQL_USER_PASSWORD__}}",
    "{{__JAVA_MEMBERS__}}",
    "{{__CPP_MEMBERS_EX__}}",
    "{{__INCLUDE_DIRECTORIES2__}}",
    "{{__WINDOWS_SERVICE_PATH__}}",
    "{{__SQL_SERVER_TYPE_NUMERIC__}}",
    "{{__JAVA_TABLE_COLUMNS__}}",
    "{{__TABLE_NAME_WS__}}",
    "{{__WS_PORT_WCF__}}",
    "{{__JAVA_REC_NAME__}}",
    "{{__JAVA_CLASS_NAME__}}",
    "{{__WS_SERVICENAME_JAVA__}}",
    "{{__CLASS_NAME_RB_WS__}}",
};

// The names of the project marker list (in marker form below).
constexpr std::array<std::string_view, 66> kProjectNames = {
    "AUTHOR",
    "VERSION",
    "COPYRIGHT",
    "DATETIME",
    "SQL_SERVER_TYPE",
    "SERVER_PWD",
    "SERVER_UID",
    "REAL_DATABASE_NAME",
    "DATABASE_NAME",
    "PROJECT_NAME",
    "UPPER_PROJECT_NAME",
    "WS_NAMESPACE",
    "WS_SERVICENAME",
    "WS_URL",
    "WS_PORT",
    "INCLUDE_DIRECTORIES",
    "INCLUDE_DIRECTORIES2",
    "INCLUDE_DIRECTORIES_VS2005",
    "INCLUDE_DIRECTORIES_VS2005_LIB",
    "AXIS_ROOT",
    "BORLAND_CPP_LANGUAGE",
    "BORLAND_PAS_LANGUAGE",
    "BORLAND_OUTPUT_CPP_FOLDER",
    "BORLAND_OUTPUT_PAS_FOLDER",
    "GSOAP_IMPORT_FOLDER",
    "MSVS_CLIENT_CPP_NET_OUTPUT_FOLDER",
    "MSVS_CLIENT_C#_OUTPUT_FOLDER",
    "MSVS_CLIENT_JS_OUTPUT_FOLDER",
    "MSVS_CLIENT_VB_OUTPUT_FOLDER",
    "MSVS_OUTPUT_LANGUAGE_CPP",
    "MSVS_OUTPUT_LANGUAGE_CS",
    "MSVS_OUTPUT_LANGUAGE_JS",
    "MSVS_OUTPUT_LANGUAGE_VB",
    "MSVS_WSDL",
    "PROJECT_WSDL",
    "SERVICE_HEADER_FILE",
    "SOAP_CLIENT_CPP_OUTPUT_FOLDER",
    "SOAP_COMPILER",
    "SOAP_JAVA_CLIENT_OUTPUT_FOLDER",
    "SOAP_SERVER_OUTPUT_FOLDER",
    "WSDLIMP",
    "JAVA_HOME",
    "PROJECT_GUID1_",
    "PROJECT_GUID2",
    "PROJECT_GUID3_",
    "PROJECT_GUID4",
    "RB_OBJID",
    "RB_USER_STRUCTS_DEF",
    "LIST_RECORD_MEMBERS",
    "LOWERCASE_TABLE_NAME_DOTNET",
    "CLASS_NAME_DOTNET",
    "CS_TABLE_FIELDS",
    "VB_TABLE_FIELDS",
    "DELPHI_TABLE_FIELDS",
    "DELPHI_DLL_MEMBERS_EX",
    "RB_MEMBERS",
    "CPP_MEMBERS",
    "COMPUTER_NAME",
    "SQL_USER_PASSWORD",
    "JAVA_MEMBERS",
    "CPP_MEMBERS_EX",
    "WINDOWS_SERVICE_PATH",
    "SQL_SERVER_TYPE_NUMERIC",
    "JAVA_TABLE_COLUMNS",
    "WS_PORT_WCF",
    "WS_SERVICENAME_JAVA",
};

constexpr std::array<std::string_view, 22> kBlockNames = {
    "FILL_GET_RECORD_STRUCTURE",
    "CONSTRUCT_INSERT_STATEMENT",
    "CONSTRUCT_INSERT_PARAM",
    "CONSTRUCT_UPDATE_STATEMENT",
    "CONSTRUCT_UPDATE_PARAM",
    "GET_COL_POSITION",
    "FILL_GET_RECORD_SET_STRUCTURE",
    "WS_COPY_STRUCT_MEMBERS",
    "WS_COPY_STRUCT_MEMBERS2",
    "CS_TABLE_FIELDS",
    "VB_TABLE_FIELDS",
    "DELPHI_TABLE_FIELDS",
    "DELPHI_DLL_MEMBERS_EX",
    "RB_MEMBERS",
    "CPP_MEMBERS",
    "COMPUTER_NAME",
    "SQL_USER_PASSWORD",
    "JAVA_MEMBERS",
    "CPP_MEMBERS_EX",
    "WINDOWS_SERVICE_PATH",
    "SQL_SERVER_TYPE_NUMERIC",
    "JAVA_TABLE_COLUMNS",
};

// A name in marker form; a name that ends in an underscore brings its own
// single underscore before the closing braces.
std::string markerForm(std::string_view name) {
  return "{{__" + std::string(name) + (name.ends_with('_') ? "}}" : "__}}");
}

std::string without(std::string_view text, char removed) {
  std::string out(text);
  std::erase(out, removed);
  return out;
}

// The current local date and time: the short date, a blank and the time;
// at exactly midnight the date alone.
std::string currentDateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  const char* format = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0 ? "%x" : "%x %X";
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace

void TWebServiceCodeGen::InitTablePlaceholders() {
  TablePlaceholders = MarkerList();
  for (const std::string_view marker : kTableMarkers) TablePlaceholders.Add(std::string(marker));
}

void TWebServiceCodeGen::InitProjectPlaceholders() {
  ProjectPlaceholders = MarkerList();
  for (const std::string_view name : kProjectNames) ProjectPlaceholders.Add(markerForm(name));
}

void TWebServiceCodeGen::InitBlockPlaceholders() {
  BlockPlaceholders = MarkerList();
  for (const std::string_view name : kBlockNames) BlockPlaceholders.Add(markerForm(name));
}

std::string TWebServiceCodeGen::ClassNameTail(int objectIndex) const {
  const std::string& name = object(objectIndex).ObjClassName;
  return name.size() > 1 ? name.substr(1, 256) : std::string();
}

std::string TWebServiceCodeGen::GetObjName(int objectIndex) const { return object(objectIndex).ObjName; }

std::string TWebServiceCodeGen::GetObjClassName(int objectIndex) const {
  return object(objectIndex).ObjClassName;
}

std::string TWebServiceCodeGen::GetObjModuleName(int objectIndex) const {
  return object(objectIndex).ObjModuleName;
}

int TWebServiceCodeGen::GetLastFieldIndex(int objectIndex) const {
  return static_cast<int>(object(objectIndex).Fields.size()) - 1;
}

std::string TWebServiceCodeGen::BuildRbObjId() {
  std::string digits;
  while (digits.size() < 9) digits += std::to_string(Random(999));
  return "1" + digits.substr(0, 9);
}

std::string TWebServiceCodeGen::RemoveTableOnlyTags(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, "<TABLE_ONLY>", "", false), "</TABLE_ONLY>", "", false);
}

void TWebServiceCodeGen::FillTablePlaceholders(int objectIndex) {
  const auto& table = object(objectIndex);
  const std::string tail = ClassNameTail(objectIndex);
  const std::string& className = table.ObjClassName;
  std::size_t number = 0;
  const auto store = [&](std::string value) {
    TablePlaceholders.SetValue(kTableMarkers[number], std::move(value));
    ++number;
  };
  store(AuthorText);                            // 1
  store(CodeVersion);                           // 2
  store(CopyrightText);                         // 3
  store(currentDateTimeText());                 // 4
  store("C" + tail);                            // 5
  store(table.ObjName);                         // 6
  store(ascii::lowered(table.ObjName + "_t"));  // 7
  store(BuildFillGetRecord(objectIndex));       // 8
  store(BuildInsertStatement(objectIndex));     // 9
  const std::string binding = BuildParamBinding(objectIndex);
  store(binding);                                                     // 10
  store(BuildUpdateStatement(objectIndex));                           // 11
  store(binding);                                                     // 12
  store(BuildFillGetRecordSet(objectIndex));                          // 13
  store(table.ObjModuleName);                                         // 14
  store(ascii::lowered(table.ObjName));                               // 15
  store("class_" + table.ObjName);                                    // 16
  store(ascii::uppered(table.ObjModuleName));                         // 17
  store("PQ7_ST_SQLServer");                                          // 18
  store(m_databasePasswordSetting);                                   // 19
  store(UserID);                                                      // 20
  store(RealDatabaseName);                                            // 21
  store(DatabaseName);                                                // 22
  store(BuildDefineFields(objectIndex));                              // 23
  store(BuildStructure(objectIndex));                                 // 24
  store(ascii::lowered(table.ObjModuleName));                         // 25
  store(BuildGetColPosition(objectIndex));                            // 26
  store(std::to_string(GetLastFieldIndex(objectIndex)));              // 27
  store(BuildColNameTypeStruct(objectIndex));                         // 28
  store("T" + tail);                                                  // 29
  store(tail);                                                        // 30
  store("T" + table.ObjModuleName + "_Record");                       // 31
  store(BuildDelphiRecord(objectIndex));                              // 32
  store(BuildDelphiToC(objectIndex));                                 // 33
  store(BuildCToDelphi(objectIndex));                                 // 34
  store(BuildDelphiStructure(objectIndex));                           // 35
  store(ProjectName);                                                 // 36
  store(ascii::uppered(ProjectName));                                 // 37
  store(table.ObjModuleName + "Example.CPP");                         // 38
  store(ServiceNamespace);                                            // 39
  store(ServiceName);                                                 // 40
  store(DefaultServiceURL);                                           // 41
  store(std::to_string(ServicePort));                                 // 42
  store(ascii::lowered(table.ObjName) + "_t");                        // 43
  store(BuildWsStructure(objectIndex));                               // 44
  store("C" + tail + "Array");                                        // 45
  store(BuildWsCopyMembers(objectIndex));                             // 46
  store(BuildWsCopyMembers2(objectIndex));                            // 47
  store(BuildIncludeDirs(""));                                        // 48
  store(table.ObjModuleName + "Example");                             // 49
  store(ProjectGuid1);                                                // 50
  store(ProjectGuid2);                                                // 51
  store(ProjectGuid3);                                                // 52
  store(ProjectGuid4);                                                // 53
  store(BuildIncludeDirsVs2005());                                    // 54
  store(BuildIncludeDirsVs2005Lib());                                 // 55
  store(BuildRbStructMembers(objectIndex));                           // 56
  store(tail);                                                        // 57
  store(tail + "Rec");                                                // 58
  store(BuildRbFillRecordSet(objectIndex));                           // 59
  store(BuildRbRecordToXml(objectIndex));                             // 60
  store(BuildRbObjId());                                              // 61
  store(RbUserStructs);                                               // 62
  store(BuildListRecordMembers(objectIndex));                         // 63
  store(ascii::lowered(without(table.ObjName, '_')));                 // 64
  store(without(tail, '_'));                                          // 65
  store(BuildTableFields(objectIndex, 'C'));                          // 66
  store(BuildTableFields(objectIndex, 'V'));                          // 67
  store(BuildTableFields(objectIndex, 'D'));                          // 68
  store(BuildTableFields(objectIndex, 'd'));                          // 69
  store(BuildTableFields(objectIndex, 'R'));                          // 70
  store(BuildTableFields(objectIndex, '+'));                          // 71
  store(ServerIP);                                                    // 72
  store(SqlUserPassword);                                             // 73
  store(BuildTableFields(objectIndex, 'J'));                          // 74
  store(BuildTableFields(objectIndex, 'c'));                          // 75
  store(BuildIncludeDirs("..\\"));                                    // 76
  store(OutputFolder + "\\" + ProjectName + "\\Bin\\");               // 77
  store(std::to_string(ServerTypeNumber()));                          // 78
  store(BuildJavaColumns(objectIndex));                               // 79
  store(ReplaceChar(table.ObjName, '_', "-"));                        // 80
  store(std::to_string(static_cast<std::int64_t>(ServicePort) + 2));  // 81
  store(JavaRecordName(table.ObjName));                               // 82
  const std::string squeezedClass = without(className, '_');
  store(squeezedClass.size() > 1 ? squeezedClass.substr(1, 128) : std::string());  // 83
  std::string serviceName = ServiceName.substr(0, 129);
  if (!serviceName.empty()) serviceName.front() = ascii::uppered(serviceName.substr(0, 1)).front();
  store(serviceName);  // 84
  const std::string dashedClass = ReplaceChar(className, '_', "-");
  store(dashedClass.size() > 1 ? dashedClass.substr(1, 128) : std::string());  // 85
}

std::string TWebServiceCodeGen::ProcessTemplate(const std::filesystem::path& templateFile, int objectIndex) {
  return ProcessTemplateText(ReadWholeFile(templateFile), objectIndex);
}

std::string TWebServiceCodeGen::ProcessTemplateText(std::string_view templateText, int objectIndex) {
  std::string text = NormalizeLineBreaks(templateText);
  FillTablePlaceholders(objectIndex);
  std::vector<MarkerValue> markers;
  markers.reserve(TablePlaceholders.Count());
  for (const MarkerList::Entry& entry : TablePlaceholders.Entries())
    markers.push_back({entry.marker, entry.value});
  text = ReplaceMarkers(std::move(text), markers, ProcessMessages);
  return NormalizeLineBreaks(RemoveTableOnlyTags(text));
}

}  // namespace quillmar::codegen
