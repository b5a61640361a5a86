// The marker lists and the filling of a code template for one object.

#include <array>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "codegen/code_names.h"
#include "codegen/cpp_emitters.h"
#include "codegen/delphi_emitters.h"
#include "codegen/emitter_text.h"
#include "codegen/gsoap_emitters.h"
#include "codegen/java_emitters.h"
#include "codegen/member_lists.h"
#include "codegen/pseudo_random.h"
#include "codegen/realbasic_emitters.h"
#include "codegen/template_text.h"
#include "codegen/web_service_code_gen.h"
#include "ini/message_text.h"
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

// The names of the project marker list (in marker form below): the names
// before the code blocks, the code blocks that are also project markers
// (kSharedBlockNames), then kProjectNamesAfterBlocks.
constexpr std::array<std::string_view, 51> kProjectNamesBeforeBlocks = {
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
};

// The code blocks that are also project markers, in the order of both lists.
constexpr std::array<std::string_view, 13> kSharedBlockNames = {
    "CS_TABLE_FIELDS",    "VB_TABLE_FIELDS", "DELPHI_TABLE_FIELDS",  "DELPHI_DLL_MEMBERS_EX",
    "RB_MEMBERS",         "CPP_MEMBERS",     "COMPUTER_NAME",        "SQL_USER_PASSWORD",
    "JAVA_MEMBERS",       "CPP_MEMBERS_EX",  "WINDOWS_SERVICE_PATH", "SQL_SERVER_TYPE_NUMERIC",
    "JAVA_TABLE_COLUMNS",
};

// The array sizes are written out by hand. A name too many does not compile, but a size too large
// leaves empty names at the end, from which addMarkers would make the marker {{____}}; change the
// number together with the names.
constexpr std::array<std::string_view, 2> kProjectNamesAfterBlocks = {
    "WS_PORT_WCF",
    "WS_SERVICENAME_JAVA",
};

// The names of the block marker list: these, then kSharedBlockNames.
constexpr std::array<std::string_view, 9> kBlockOnlyNames = {
    "FILL_GET_RECORD_STRUCTURE",     "CONSTRUCT_INSERT_STATEMENT", "CONSTRUCT_INSERT_PARAM",
    "CONSTRUCT_UPDATE_STATEMENT",    "CONSTRUCT_UPDATE_PARAM",     "GET_COL_POSITION",
    "FILL_GET_RECORD_SET_STRUCTURE", "WS_COPY_STRUCT_MEMBERS",     "WS_COPY_STRUCT_MEMBERS2",
};

// A name in marker form; a name that ends in an underscore brings its own
// single underscore before the closing braces.
std::string markerForm(std::string_view name) {
  // AUTHOR becomes {{__AUTHOR__}}, while PROJECT_GUID1_ becomes {{__PROJECT_GUID1_}}, with one
  // underscore before the braces as in kTableMarkers.
  return "{{__" + std::string(name) + (name.ends_with('_') ? "}}" : "__}}");
}

// Adds the names, in marker form and in their order, to the list.
template <std::size_t N>
void addMarkers(MarkerList& list, const std::array<std::string_view, N>& names) {
  for (const std::string_view name : names) list.Add(markerForm(name));
}

// The name of a marker: between "{{__" and the closing "__}}" (or "}}" for
// the markers that end with a single underscore).
std::string_view markerName(std::string_view marker) {
  // The lengths are not checked, so the marker must have its full opening and closing.
  // {{__PROJECT_GUID1_}} loses four characters in front and two behind, which gives back the name
  // that markerForm started from.
  marker.remove_prefix(4);
  marker.remove_suffix(marker.ends_with("__}}") ? 4 : 2);
  return marker;
}

// Takes out every occurrence, not just the first: Order_Item_Log without the underscore is
// OrderItemLog.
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
  // The look of %x and %X follows the C locale in force when the template is filled.
  const char* format = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0 ? "%x" : "%x %X";
  // strftime returns 0 when the result does not fit into the buffer, and the function then returns
  // an empty string.
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

// "1" and nine digits drawn from the program's pseudo-random generator.
std::string buildRbObjId() {
  // The drawn numbers are joined without padding until there are at least nine digits, and the
  // surplus is cut off. Draws of 512, 48, 77 and 903 join to 5124877903, are cut to 512487790 and
  // give 1512487790. The leading 1 keeps the id at ten digits without a zero in front. Each call
  // moves the shared generator on.
  std::string digits;
  while (digits.size() < 9) digits += std::to_string(Random(999));
  return "1" + digits.substr(0, 9);
}

}  // namespace

// Starts from a fresh list, so a repeated call neither doubles the markers nor keeps values from
// an earlier object. The markers go in unchanged because kTableMarkers already holds them in
// marker form.
void TWebServiceCodeGen::InitTablePlaceholders() {
  TablePlaceholders = MarkerList();
  for (const std::string_view marker : kTableMarkers) TablePlaceholders.Add(std::string(marker));
}

// The three parts are added in the order in which the project list is laid out; the shared block
// names sit in the middle, so they cannot simply be appended at the end.
void TWebServiceCodeGen::InitProjectPlaceholders() {
  ProjectPlaceholders = MarkerList();
  addMarkers(ProjectPlaceholders, kProjectNamesBeforeBlocks);
  addMarkers(ProjectPlaceholders, kSharedBlockNames);
  addMarkers(ProjectPlaceholders, kProjectNamesAfterBlocks);
}

// This list also feeds the table list: FillTablePlaceholders reads the values of
// WS_COPY_STRUCT_MEMBERS and WS_COPY_STRUCT_MEMBERS2 from it.
void TWebServiceCodeGen::InitBlockPlaceholders() {
  BlockPlaceholders = MarkerList();
  addMarkers(BlockPlaceholders, kBlockOnlyNames);
  addMarkers(BlockPlaceholders, kSharedBlockNames);
}

// Just the two tags go; the text between them stays in the output.
std::string TWebServiceCodeGen::RemoveTableOnlyTags(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, "<TABLE_ONLY>", "", false), "</TABLE_ONLY>", "", false);
}

// Computes the value of each per-table marker for one object. The calls below hand out the markers
// of kTableMarkers by position, so the sequence of calls and the array must change together. A
// marker gets up to three texts: the value for its plain use, the raw text for the string and SQL
// forms, and an identifier for the identifier form. A SQL type that the type map lacks makes the
// code block builders throw schema::ConversionError, which leaves the list partly filled.
void TWebServiceCodeGen::FillTablePlaceholders(int objectIndex) {
  using Source = MarkerList::Source;
  const auto& table = Model.object(objectIndex);
  const std::string rawTail = Model.ClassNameTail(objectIndex);
  const std::string& rawClass = table.ObjClassName;
  const std::string& rawName = table.ObjName;
  const std::string& rawModule = table.ObjModuleName;
  // The identifier forms of the names, from which every value of a name is
  // built; the raw names build the text that the forms start from.
  const std::string tail = IdentifierForm(rawTail);
  const std::string className = IdentifierForm(rawClass);
  const std::string name = IdentifierForm(rawName);
  const std::string module = IdentifierForm(rawModule);
  std::size_t number = 0;
  // Gives the next marker and moves on, so each helper below must call it exactly once. A skipped
  // or doubled call would shift all later values to the wrong markers without any error; the
  // numbers at the line ends help to check the pairing.
  const auto next = [&] { return kTableMarkers[number++]; };
  // A code block: no forms.
  const auto block = [&](std::string value) { TablePlaceholders.SetValue(next(), std::move(value)); };
  // A name: the value built from identifier forms, the text from the name as
  // it stands.
  const auto named = [&](std::string value, std::string text, Source source) {
    // Taken before the call below, which moves value away.
    std::string identifier = IdentifierForm(value);
    TablePlaceholders.SetValue(next(), std::move(value), std::move(text), std::move(identifier), source);
  };
  // The program's own text, as it is.
  const auto own = [&](std::string value) {
    // Value and text are the same here, so a string form repeats exactly what the plain marker
    // inserts.
    std::string identifier = IdentifierForm(value);
    TablePlaceholders.SetValue(next(), value, value, std::move(identifier), Source::Program);
  };
  // Free text of the document: inert without a form.
  const auto documentText = [&](const std::string& text, Source source = Source::Document) {
    // The plain marker gets the inert text, while the string and SQL forms start from the
    // unchanged text and do their own escaping; passing them the inert text would alter it twice.
    TablePlaceholders.SetValue(next(), InertText(text), text, IdentifierForm(text), source);
  };
  const std::string projectName = IdentifierForm(ProjectName);
  const auto firstUpper = [](std::string text) {
    // The first character and at most 128 after it are kept, the same limit for the rest as in
    // classRest. The empty test guards front(), since a service name may be empty.
    text = text.substr(0, 129);
    if (!text.empty()) text.front() = ascii::upper(text.front());
    return text;
  };
  // ObjClassName's form without its first character, at most 128 characters.
  const auto classRest = [](const std::string& text) {
    // A text of one character or none gives an empty string; the size test also keeps substr from
    // throwing on an empty text.
    return text.size() > 1 ? text.substr(1, 128) : std::string();
  };

  own(AuthorText);                                                                        // 1
  documentText(CodeVersion);                                                              // 2
  own(CopyrightText);                                                                     // 3
  own(currentDateTimeText());                                                             // 4
  named("C" + tail, "C" + rawTail, Source::ClassName);                                    // 5
  named(name, rawName, Source::TableName);                                                // 6
  // A table Order gives order_t here and again at marker 43, which lowers the name before adding
  // the suffix; the two must stay equal for a template that uses both.
  named(ascii::lowered(name + "_t"), ascii::lowered(rawName + "_t"), Source::TableName);  // 7
  block(cpp::BuildFillGetRecord(table, TypeMap));                                         // 8
  block(cpp::BuildInsertStatement(table, TypeMap, ServerType));                           // 9
  // The insert and the update code share one parameter binding, so a change in its column order
  // must suit the placeholders of both statements.
  const std::string binding = cpp::BuildParamBinding(table, TypeMap);
  block(binding);                                                                        // 10
  block(cpp::BuildUpdateStatement(table, TypeMap, ServerType));                          // 11
  block(binding);                                                                        // 12
  block(cpp::BuildFillGetRecordSet(table, TypeMap));                                     // 13
  named(module, rawModule, Source::ModuleName);                                          // 14
  named(ascii::lowered(name), ascii::lowered(rawName), Source::TableName);               // 15
  named("class_" + name, "class_" + rawName, Source::TableName);                         // 16
  named(ascii::uppered(module), ascii::uppered(rawModule), Source::ModuleName);          // 17
  own("PQ7_ST_SQLServer");                                                               // 18
  own(m_databasePasswordSetting);                                                        // 19
  documentText(UserID);                                                                  // 20
  documentText(RealDatabaseName);                                                        // 21
  // Unlike the real database name just above, this one goes into code as a name, so its plain
  // value is the identifier form.
  named(IdentifierForm(DatabaseName), DatabaseName, Source::DatabaseName);               // 22
  block(cpp::BuildDefineFields(table));                                                  // 23
  block(cpp::BuildStructMembers(table, TypeMap, false, ServiceNamespace));               // 24
  named(ascii::lowered(module), ascii::lowered(rawModule), Source::ModuleName);          // 25
  block(cpp::BuildGetColPosition(table, TypeMap));                                       // 26
  own(std::to_string(Model.GetLastFieldIndex(objectIndex)));                             // 27
  block(cpp::BuildColNameTypeStruct(table, TypeMap));                                    // 28
  named("T" + tail, "T" + rawTail, Source::ClassName);                                   // 29
  named(tail, rawTail, Source::ClassName);                                               // 30
  named("T" + module + "_Record", "T" + rawModule + "_Record", Source::ModuleName);      // 31
  block(delphi::BuildDelphiRecord(table, TypeMap));                                      // 32
  block(delphi::BuildDelphiToC(table, TypeMap));                                         // 33
  block(delphi::BuildCToDelphi(table, TypeMap));                                         // 34
  block(delphi::BuildDelphiStructure(table, TypeMap));                                   // 35
  named(projectName, ProjectName, Source::LibraryName);                                  // 36
  named(ascii::uppered(projectName), ascii::uppered(ProjectName), Source::LibraryName);  // 37
  named(module + "Example.CPP", rawModule + "Example.CPP", Source::ModuleName);          // 38
  named(IdentifierForm(ServiceNamespace), ServiceNamespace, Source::ServiceNamespace);   // 39
  // The service name is text: the snippet tool gives it as the document has
  // it, not in the generator's identifier form.
  documentText(ServiceName, Source::ServiceName);                                         // 40
  documentText(DefaultServiceURL);                                                        // 41
  own(std::to_string(ServicePort));                                                       // 42
  named(ascii::lowered(name) + "_t", ascii::lowered(rawName) + "_t", Source::TableName);  // 43
  block(cpp::BuildStructMembers(table, TypeMap, true, ServiceNamespace));                 // 44
  named("C" + tail + "Array", "C" + rawTail + "Array", Source::ClassName);                // 45
  // The builder also receives the value now held by the block list under the same marker, so that
  // value has to be set before this method runs.
  block(gsoap::BuildWsCopyMembers(table, TypeMap,
                                  BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS__}}")));  // 46
  block(gsoap::BuildWsCopyMembers2(table, TypeMap,
                                   BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS2__}}")));        // 47
  block(cpp::BuildIncludeDirs(""));                                                                     // 48
  named(module + "Example", rawModule + "Example", Source::ModuleName);                                 // 49
  own(ProjectGuid1);                                                                                    // 50
  own(ProjectGuid2);                                                                                    // 51
  own(ProjectGuid3);                                                                                    // 52
  own(ProjectGuid4);                                                                                    // 53
  block(cpp::BuildIncludeDirsVs2005());                                                                 // 54
  block(cpp::BuildIncludeDirsVs2005Lib());                                                              // 55
  block(realbasic::BuildRbStructMembers(table, TypeMap));                                               // 56
  named(tail, rawTail, Source::ClassName);                                                              // 57
  named(tail + "Rec", rawTail + "Rec", Source::ClassName);                                              // 58
  // The raw tail is passed on purpose: the emitter brings it into identifier form itself and puts
  // an N in front when it does not begin with a letter.
  block(realbasic::BuildRbFillRecordSet(table, TypeMap, rawTail));                                      // 59
  block(realbasic::BuildRbRecordToXml(table, TypeMap));                                                 // 60
  own(buildRbObjId());                                                                                  // 61
  own(RbUserStructs);                                                                                   // 62
  block(cpp::BuildListRecordMembers(table, TypeMap));                                                   // 63
  // Order_Item becomes orderitem: the underscores go first and the letters are lowered afterwards.
  named(ascii::lowered(without(name, '_')), ascii::lowered(without(rawName, '_')), Source::TableName);  // 64
  named(without(tail, '_'), without(rawTail, '_'), Source::ClassName);                                  // 65
  // The character selects the kind of member list, and its case matters: C fills the
  // CS_TABLE_FIELDS marker but c the CPP_MEMBERS_EX one, and D and d differ in the same way.
  block(BuildMemberList(table, TypeMap, 'C'));                                                          // 66
  block(BuildMemberList(table, TypeMap, 'V'));                                                          // 67
  block(BuildMemberList(table, TypeMap, 'D'));                                                          // 68
  block(BuildMemberList(table, TypeMap, 'd'));                                                          // 69
  block(BuildMemberList(table, TypeMap, 'R'));                                                          // 70
  block(BuildMemberList(table, TypeMap, '+'));                                                          // 71
  documentText(ServerIP);                                                                               // 72
  own(SqlUserPassword);                                                                                 // 73
  block(BuildMemberList(table, TypeMap, 'J'));                                                          // 74
  block(BuildMemberList(table, TypeMap, 'c'));                                                          // 75
  block(cpp::BuildIncludeDirs("..\\"));                                                                 // 76
  {
    // The program's folder texts around the library's name.
    const std::string path = OutputFolder + "\\" + ProjectName + "\\Bin\\";
    // The plain value has the library's identifier form in the path, while the text for the string
    // forms keeps the project name as it stands. The folder itself is not altered in either.
    TablePlaceholders.SetValue(next(), OutputFolder + "\\" + projectName + "\\Bin\\", path,
                               IdentifierForm(path),
                               Source::LibraryName);  // 77
  }
  own(std::to_string(ServerTypeNumber()));                                                          // 78
  block(java::BuildJavaColumns(table, TypeMap));                                                    // 79
  named(ReplaceChar(name, '_', "-"), ReplaceChar(rawName, '_', "-"), Source::TableName);            // 80
  // Port 8080 gives 8082. The sum is made in 64 bits, so a port near the top of its type's range
  // cannot overflow.
  own(std::to_string(static_cast<std::int64_t>(ServicePort) + 2));                                  // 81
  named(java::JavaRecordName(name), java::JavaRecordName(rawName), Source::TableName);              // 82
  // The underscores are removed before the first character is cut off, and the order matters:
  // _COrder_Item becomes COrderItem and then OrderItem, whereas cutting first would leave the C in
  // place.
  named(classRest(without(className, '_')), classRest(without(rawClass, '_')), Source::ClassName);  // 83
  documentText(firstUpper(ServiceName), Source::ServiceName);                                       // 84
  // COrder_Item gives Order-Item. The hyphen stays in the plain value; just the identifier form is
  // put through IdentifierForm again.
  named(classRest(ReplaceChar(className, '_', "-")), classRest(ReplaceChar(rawClass, '_', "-")),
        Source::ClassName);  // 85
  // Runs last, but still before ProcessTemplateText replaces anything, so a table with clashing
  // columns yields an exception and no text.
  checkMemberNames(table);
}

// A file that cannot be read throws TemplateFileError before the table list is touched.
std::string TWebServiceCodeGen::ProcessTemplate(const std::filesystem::path& templateFile, int objectIndex) {
  return ProcessTemplateText(ReadTemplateFile(templateFile), objectIndex);
}

// Maps each member name to the first column that produced it; a second column with the same member
// name would declare one member twice in the generated structure. The comparison is exact, so
// names that differ in case count as different here.
void TWebServiceCodeGen::checkMemberNames(const schema::TableView_record& table) const {
  std::map<std::string, const std::string*> members;
  for (const auto& field : table.Fields) {
    std::string member = cpp::FieldMemberName(field.FieldName, SqlTypeCode(field.FieldType), true);
    // Two columns that give no member name at all must not be reported as a clash with each other.
    if (member.empty()) continue;
    // The map keeps pointers to the names inside table.Fields, which is not changed while the map
    // lives.
    const auto [found, added] = members.emplace(std::move(member), &field.FieldName);
    if (added) continue;
    // The message takes the member name from found->first because member may already have been
    // moved from, even though nothing was inserted.
    throw UnusableNameError("The table " + ini::quotedForMessage(table.ObjName) +
                            " cannot be written into generated code: its columns " +
                            ini::quotedForMessage(*found->second) + " and " +
                            ini::quotedForMessage(field.FieldName) + " both become the member " +
                            found->first + ". Rename one of the two columns in the database.");
  }
}

// Works out the replacement for one marker that asks for a form. No value means that the marker
// stays in the text as it is; an empty string means that it is replaced by nothing. It relies on
// FillTablePlaceholders having run for the same object.
std::optional<std::string> TWebServiceCodeGen::formedValue(const FormedMarker& marker,
                                                           int objectIndex) const {
  const MarkerList::Entry* entry = nullptr;
  // Names are compared without their braces and without regard to letter case. The loop runs to
  // the end, so the last of several equal names would count.
  for (const MarkerList::Entry& candidate : TablePlaceholders.Entries())
    if (ascii::equalsIgnoringCase(markerName(candidate.marker), marker.name)) entry = &candidate;
  // Markers of other lists, and the snippet tool's own, stay.
  if (!entry) return std::nullopt;
  // Parsed only after the name is found, so a marker of another list with an unknown form is left
  // alone instead of stopping the run.
  const std::optional<MarkerForm> form = ParseMarkerForm(marker.form);
  if (!form)
    throw TemplateMarkerError("The template asks for the marker " + std::string(marker.marker) +
                              ": there is no form " + std::string(marker.form) +
                              " (ID_, STR_ or SQL_ with C, PAS, CS, VB, JAVA or RB)");
  // A block holds whole lines of code, which make neither an identifier nor a literal, so the
  // template is refused rather than filled with something that cannot compile.
  if (!entry->takesForms)
    throw TemplateMarkerError("The template asks for the marker " + std::string(marker.marker) + ": " +
                              std::string(marker.name) + " is a block of code, which takes no form");
  switch (form->kind) {
    // Starts from the raw text, so the literal shows the name as the database or the user has it
    // and not its identifier form.
    case MarkerForm::Kind::String:
      return StringLiteralText(form->language, entry->text);
    // Two layers in a fixed order: the name is first written as a column name for the server type,
    // and that result is then escaped for the literal of the target language. The other way round,
    // the quoting of the SQL name could end the literal.
    case MarkerForm::Kind::Sql:
      return StringLiteralText(form->language, SqlColumnName(entry->text, ServerType));
    case MarkerForm::Kind::Identifier:
      break;
  }
  // An identifier: a whole token with the template's text around it.
  std::string identifier = TokenIdentifier(form->language, marker.before, entry->identifier, marker.after);
  // An empty identifier is acceptable while the template has text of its own next to the marker.
  // With Get directly in front, the token is still Get; with nothing on either side the code would
  // lack a name, so the exception follows.
  if (!identifier.empty() || !marker.before.empty() || !marker.after.empty()) return identifier;
  throw UnusableNameError(emptyIdentifierMessage(*entry, marker.marker, Model.object(objectIndex)));
}

// Builds the text for a name that leaves no identifier. The entry's source decides which name is
// quoted and where the user is told to change it, so each value set in FillTablePlaceholders needs
// the source that its name really comes from.
std::string TWebServiceCodeGen::emptyIdentifierMessage(const MarkerList::Entry& entry,
                                                       std::string_view marker,
                                                       const schema::TableView_record& table) const {
  using Source = MarkerList::Source;
  constexpr std::string_view kObjectsPage = "on the wizard's page \"Select Tables & Views\"";
  constexpr std::string_view kServicePage = "on the wizard's page \"Specify Service Parameters\"";
  std::string what;
  std::string rename;
  // There is no default case: a new Source needs its own case here, or the message would name
  // neither a cause nor a remedy.
  switch (entry.source) {
    case Source::TableName:
      what = "its name";
      rename = "Rename the table in the database so that its name holds a letter or a digit.";
      break;
    case Source::ClassName:
      what = "its class name " + ini::quotedForMessage(table.ObjClassName);
      // The letter or digit has to come after the first character because the class name values
      // are built from the part behind it; a name such as C_ offers nothing there.
      rename = Cat({"Rename its class ", kObjectsPage,
                    " so that the class name holds a letter or a digit after its first character."});
      break;
    case Source::ModuleName:
      what = "its module name " + ini::quotedForMessage(table.ObjModuleName);
      rename =
          Cat({"Rename its module ", kObjectsPage, " so that the module name holds a letter or a digit."});
      break;
    case Source::DatabaseName:
      what = "the database name " + ini::quotedForMessage(RealDatabaseName);
      rename = "Choose a database whose name holds a letter or a digit.";
      break;
    // Both kinds send the user to the service name on the wizard page, although the library values
    // are built from ProjectName.
    case Source::LibraryName:
    case Source::ServiceName:
      what = "the service name " + ini::quotedForMessage(ServiceName);
      rename = Cat({"Change the service name ", kServicePage, " so that it holds a letter or a digit."});
      break;
    case Source::ServiceNamespace:
      what = "the code namespace " + ini::quotedForMessage(ServiceNamespace);
      rename = Cat({"Change the code namespace ", kServicePage, " so that it holds a letter or a digit."});
      break;
    // These texts belong to no name that the user could change for this table, so the advice turns
    // to the author of the template instead.
    case Source::Program:
    case Source::Document:
      what = "the text of the marker " + std::string(markerName(entry.marker));
      rename = "The template must put identifier text of its own beside that marker.";
      break;
  }
  return "The table " + ini::quotedForMessage(table.ObjName) +
         " cannot be written into generated code: " + what + " gives no identifier for " +
         std::string(marker) + ". " + rename;
}

// Turns template text into finished code for one object. The steps depend on their order: values
// are computed first, then the plain markers are replaced, then those with a form, and the tags
// and line breaks are put in order at the end. Exceptions from any step pass through to the
// caller, and no partial text is returned.
std::string TWebServiceCodeGen::ProcessTemplateText(std::string_view templateText, int objectIndex) {
  std::string text = NormalizeLineBreaks(templateText);
  // Filled anew on each call, so the values belong to this object and the date and the RB_OBJID
  // value are fresh for each template. It must come before the entries are gathered below.
  FillTablePlaceholders(objectIndex);
  std::vector<MarkerValue> markers;
  markers.reserve(TablePlaceholders.Count());
  for (const MarkerList::Entry& entry : TablePlaceholders.Entries())
    markers.push_back({entry.marker, entry.value});
  text = ReplaceMarkers(std::move(text), markers, ProcessMessages);
  // The markers with a form, after those without: their values hold no
  // line break and are not searched for markers again.
  text = ReplaceFormedMarkers(text,
                              [&](const FormedMarker& marker) { return formedValue(marker, objectIndex); });
  // Line breaks are normalized a second time because the inserted values can bring their own,
  // which the first pass could not reach. The tags are removed this late so that tags within
  // inserted values go too.
  return NormalizeLineBreaks(RemoveTableOnlyTags(text));
}

}  // namespace quillmar::codegen
