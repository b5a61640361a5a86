// A program folder of its own for each test (the SQL type map under Data/,
// the settings file) and generators built from a metadata document written
// into it, the way the snippet tool builds them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "codegen/web_service_code_gen.h"
#include "schema/data_model.h"
#include "schema/metadata_document.h"

namespace quillmar::codegen::testing {

// The map the unit tests use: one name per field type class, a name in
// capitals, and a name whose code is not a number.
inline constexpr const char* kTestTypeMap =
    "varchar=12\r\nchar=1\r\nnvarchar=-9\r\nnchar=-8\r\nint=4\r\nsmallint=5\r\nbigint=-5\r\n"
    "numeric=2\r\ndecimal=3\r\nfloat=6\r\nreal=7\r\ndatetime=93\r\nbit=-7\r\nvarbinary=-3\r\n"
    "text=-1\r\nntext=-10\r\nsql_variant=-150\r\nuniqueidentifier=-11\r\nbroken=twelve\r\n";

inline schema::Field_record field(std::string name, std::string type, int length = 0, bool identity = false) {
  schema::Field_record f;
  f.FieldName = std::move(name);
  f.FieldType = std::move(type);
  f.FieldLength = length;
  f.FieldIdentity = identity;
  return f;
}

inline schema::TableView_record table(std::string name, schema::ArrayOfFields fields, char type = 'T') {
  schema::TableView_record t;
  t.Selected = true;
  t.ObjName = name;
  t.ObjModuleName = name;
  t.ObjClassName = "C" + name;
  t.ObjType = type;
  t.Fields = std::move(fields);
  return t;
}

class ProgramFolder {
 public:
  ProgramFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::temp_directory_path() /
            ("quillmar_codegen_" + std::to_string(::getpid()) + "_" + (info ? info->name() : "x"));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "Data");
    writeFile(m_dir / "Data" / "Yvor_SQLTypes.txt", kTestTypeMap);
    writeFile(m_dir / "Quillmar.settings", "[Settings]\nDefaultDatabasePassword=pw-from-settings\n");
  }
  ~ProgramFolder() { std::filesystem::remove_all(m_dir); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::filesystem::path& dir() const { return m_dir; }
  std::filesystem::path exe() const { return m_dir / "vordex"; }

  static void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // A metadata document of the model with these service values.
  std::filesystem::path writeDocument(const schema::ArrayOfTables& model,
                                      const schema::MetadataDocumentValues& values) const {
    const auto path = m_dir / "project.Xml";
    int illegal = 0;
    schema::WriteMetadataXml(path, values, model, illegal);
    return path;
  }

  static schema::MetadataDocumentValues defaultValues() {
    schema::MetadataDocumentValues v;
    v.DatabaseName = "Shop DB";
    v.ServerIP = "10.0.0.5";
    v.ServerType = 2;
    v.UserID = "shopper";
    v.ServiceName = "Shop-Service";
    v.DefaultServiceURL = "http://shop.example";
    v.ServicePort = "8080";
    v.ServiceNamespace = "shop";
    v.CodeVersion = "2.1";
    return v;
  }

  std::unique_ptr<TWebServiceCodeGen> generator(
      const schema::ArrayOfTables& model,
      const schema::MetadataDocumentValues& values = defaultValues()) const {
    return std::make_unique<TWebServiceCodeGen>("", exe(), nullptr, writeDocument(model, values));
  }

 private:
  std::filesystem::path m_dir;
};

}  // namespace quillmar::codegen::testing
