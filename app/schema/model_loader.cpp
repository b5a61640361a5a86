#include "schema/model_loader.h"

namespace quillmar::schema {

ArrayOfTables LoadModelMD(SchemaReader& reader, const std::string& database) {
  ArrayOfTables model;
  DatabaseColumns columns;
  reader.GetTablesViewsAndColumnsMD(database, model, columns);
  // A list that could not be read is no empty database: the model would
  // lack the objects of that list.
  if (!reader.LastListingFailure().empty()) throw SchemaReadError(reader.LastListingFailure());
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
