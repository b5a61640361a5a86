// The wide table the generation benchmarks fill templates for: columns
// named Column_0, Column_1, ... whose types cycle through the given list,
// the first one an identity.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "schema/data_model.h"
#include "schema/metadata_document.h"

namespace quillmar::bench {

inline schema::ArrayOfTables wideTable(std::initializer_list<const char*> types, int columns = 200) {
  schema::TableView_record table;
  table.Selected = true;
  table.ObjName = table.ObjModuleName = "Wide_Orders";
  table.ObjClassName = "CWide_Orders";
  table.ObjType = 'T';
  const auto* const first = types.begin();
  for (int i = 0; i < columns; ++i) {
    schema::Field_record field;
    field.FieldName = "Column_" + std::to_string(i);
    field.FieldType = first[static_cast<std::size_t>(i) % types.size()];
    field.FieldLength = 20 + i % 50;
    field.FieldIdentity = i == 0;
    table.Fields.push_back(field);
  }
  return {table};
}

// Writes the model as the metadata document of the service BenchService of
// the database BenchDB.
inline void writeBenchDocument(const std::filesystem::path& path, const schema::ArrayOfTables& model) {
  schema::MetadataDocumentValues values;
  values.DatabaseName = "BenchDB";
  values.ServiceName = "BenchService";
  values.ServicePort = "8080";
  values.ServiceNamespace = "ns1";
  int illegal = 0;
  schema::WriteMetadataXml(path, values, model, illegal);
}

}  // namespace quillmar::bench
