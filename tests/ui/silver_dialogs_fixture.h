// Shared pieces of the Silverlight tool tests: a program folder with "Data/"
// and "vntlProjects/", metadata documents written from a short description,
// the page module, and access to controls by object name.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "ini/ini_file.h"
#include "xml_escape.h"
#include "qt_test_support.h"
#include "silver/layout_dm.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) { *out << texts.join(" / ").toStdString(); }

namespace quillmar::testing {

struct DocField {
  std::string name;
  std::string type = "varchar";
};

struct DocObject {
  std::string name;
  std::vector<DocField> fields;
  char type = 'T';
};

using quillmar::testing::xmlEscaped;

// A metadata document with the database name, the server type when one is
// given, and the objects, in the stored layout.
inline std::string documentText(const std::string& database, const std::vector<DocObject>& objects,
                                const std::string& serverType = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VntlClient>\r\n  <SQLServer>\r\n";
  text += "    <DatabaseName>" + xmlEscaped(database) + "</DatabaseName>\r\n";
  if (!serverType.empty()) text += "    <ServerType>" + xmlEscaped(serverType) + "</ServerType>\r\n";
  text += "  </SQLServer>\r\n";
  text += "  <WebService>\r\n    <ServiceName>ShopService</ServiceName>\r\n  </WebService>\r\n";
  text += "  <DatabaseViews/>\r\n  <DatabaseTables>\r\n";
  int id = 0;
  for (const DocObject& object : objects) {
    const std::string name = xmlEscaped(object.name);
    text += "    <DataObj ObjType=\"" + std::string(1, object.type) + "\" ObjName=\"" + name +
            "\" ObjModuleName=\"" + name + "\" ObjClassName=\"C" + name + "\" ObjID=\"" +
            std::to_string(id++) + "\" ReadOnly=\"0\">\r\n";
    for (const DocField& field : object.fields) {
      text += "      <FieldObj FieldName=\"" + xmlEscaped(field.name) + "\" FieldType=\"" +
              xmlEscaped(field.type) +
              "\" FieldLength=\"4\" FieldPrimaryKey=\"0\" FieldIdentity=\"0\" FieldComment=\"\"/>\r\n";
    }
    text += "    </DataObj>\r\n";
  }
  text += "  </DatabaseTables>\r\n  <DatabaseUserData/>\r\n</VntlClient>\r\n";
  return text;
}

// The sample shop: orders, their items and the products.
inline std::vector<DocObject> shopObjects() {
  return {
      {"Orders",
       {{"order_id", "int"}, {"customer", "varchar"}, {"ordered_on", "datetime"}, {"total", "money"}}},
      {"Items", {{"item_id", "int"}, {"order_id", "int"}, {"product_id", "int"}, {"quantity", "int"}}},
      {"Products", {{"product_id", "int"}, {"name", "varchar"}, {"price", "money"}, {"added", "Date"}}},
  };
}

// A program folder with the folders the tool uses.
class SilverFolder : public ProgramFolder {
 public:
  SilverFolder() {
    std::filesystem::create_directories(path() / "Data");
    std::filesystem::create_directories(path() / "vntlProjects");
  }

  std::filesystem::path document(const std::string& project, const std::string& database,
                                 const std::vector<DocObject>& objects, const std::string& extension = ".xml",
                                 const std::string& serverType = "") const {
    return write("vntlProjects/" + project + extension, documentText(database, objects, serverType));
  }
  std::filesystem::path iniPath() const { return path() / "Data" / "VeskGrid.ini"; }
  ini::IniFile ini() const { return ini::IniFile(iniPath()); }
};

// The control of that name and kind; fails the test when there is none.
template <typename T>
T* control(const QObject& form, const char* name) {
  T* widget = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Runs queued work and deletes what was let go.
inline void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The page record of a layout.
inline silver::XamlPageData pageOf(silver::TLayoutDM& layout, int number) {
  silver::XamlPageData page;
  layout.GetPageData(static_cast<std::uint8_t>(number), page);
  return page;
}

}  // namespace quillmar::testing
