// A program folder with the SQL type map, small code templates written by
// each test, and metadata documents in its project folder.
#pragma once

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/calendar_time.h"
#include "generator_fixture.h"

namespace quillmar::tollery::testing {

using codegen::testing::ProgramFolder;

// A metadata document around the given DataObj elements.
inline std::string documentText(const std::string& objects, const std::string& serviceName = "Shop-Service") {
  // Both arguments are put in without escaping, so callers pass text that is already valid XML.
  // The objects must bring their own line ends, because the closing tag follows them directly. The
  // hyphen in the default service name lets a test tell it from the generator's form with an
  // underscore.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VntlClient>\r\n"
         "  <SQLServer>\r\n    <DatabaseName>shop</DatabaseName>\r\n    <ServerIP>127.0.0.1</ServerIP>\r\n"
         "    <ServerType>2</ServerType>\r\n    <UserID>shopper</UserID>\r\n  </SQLServer>\r\n"
         "  <WebService>\r\n    <ServiceName>" +
         serviceName +
         "</ServiceName>\r\n    <LibraryName>ShopCore</LibraryName>\r\n"
         "    <DefaultServiceURL>http://localhost</DefaultServiceURL>\r\n    "
         "<ServicePort>8080</ServicePort>\r\n"
         "    <ServiceNamespace>ns1</ServiceNamespace>\r\n    <CodeVersion>1.0</CodeVersion>\r\n  "
         "</WebService>\r\n"
         "  <DatabaseTables>\r\n" +
         objects + "  </DatabaseTables>\r\n</VntlClient>\r\n";
}

// Nothing is escaped, so a name with a quote or an ampersand would break the document. The length
// stays "4" for every type unless given, and results can be joined with + to form an object's
// fields.
inline std::string fieldXml(const std::string& name, const std::string& type,
                            const std::string& length = "4") {
  return "      <FieldObj FieldName=\"" + name + "\" FieldType=\"" + type + "\" FieldLength=\"" + length +
         "\" FieldPrimaryKey=\"0\" FieldIdentity=\"0\" FieldComment=\"\"/>\r\n";
}

inline std::string objectXml(const std::string& name, const std::string& fields,
                             const std::string& type = "T") {
  // One name fills three attributes: "Orders" gives the object and module name Orders and the
  // class name COrders.
  return "    <DataObj ObjType=\"" + type + "\" ObjName=\"" + name + "\" ObjModuleName=\"" + name +
         "\" ObjClassName=\"C" + name + "\" ObjID=\"0\" ReadOnly=\"0\">\r\n" + fields + "    </DataObj>\r\n";
}

// Writes the document as <folder>/vntlProjects/<name>.xml and returns its path.
inline std::filesystem::path writeProject(const ProgramFolder& folder, const std::string& name,
                                          const std::string& text) {
  const auto dir = folder.dir() / "vntlProjects";
  // No error if the folder exists, so a test can call this again with the same name to exchange
  // the document.
  std::filesystem::create_directories(dir);
  const auto path = dir / (name + ".xml");
  ProgramFolder::writeFile(path, text);
  return path;
}

// Writes a template under Data/CodeTemplates.
inline void writeTemplate(const ProgramFolder& folder, const std::string& name, const std::string& text) {
  // The generator finds a template by its name: prefix, then operation or "Members", then
  // extension, as in TWS_GetRecords.CS.
  const auto dir = folder.dir() / "Data" / "CodeTemplates";
  std::filesystem::create_directories(dir);
  ProgramFolder::writeFile(dir / name, text);
}

// Binary mode keeps each CRLF as it is in the file, which the comparisons depend on. A file that
// does not exist reads as an empty string, so the comparison fails instead of throwing.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// 2026-03-07 14:05:09, the pinned clock of the date members.
inline std::tm pinnedTime() { return quillmar::testing::calendarTime(2026, 3, 7, 14, 5, 9); }

// Spelled out instead of built from kErrorLine1 and kErrorLine2, so a changed message makes the
// tests fail. Each line ends in CRLF, the last one too.
inline constexpr const char* kErrorOutput =
    "Error generating code\r\n"
    "Please notice that C#, VB.NET, Java, and RealBASIC are supported as web service clients only\r\n";

}  // namespace quillmar::tollery::testing
