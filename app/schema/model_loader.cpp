#include "schema/model_loader.h"

namespace quillmar::schema {

ArrayOfTables LoadModelMD(SchemaReader& reader, const std::string& database) {
  ArrayOfTables model;
  DatabaseColumns columns;
  reader.GetTablesViewsAndColumnsMD(database, model, columns);
  for (TableView_record& table : model)
    reader.GetTableFields(database, table.ObjName, table.ObjType == 'U', table.Fields, &columns);
  return model;
}

ArrayOfTables LoadModelAdo(SchemaReader& reader, const std::string& database) {
  ArrayOfTables model;
  reader.GetTablesAdo(model);
  for (TableView_record& table : model)
    reader.GetTableFieldsAdo(database, table.ObjName, table.ObjType == 'U', table.Fields);
  return model;
}

}  // namespace quillmar::schema
