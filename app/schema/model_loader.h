// Reading the data model of one database: its tables and views (then the
// user-defined structures of "UDS.dat") with the fields of each. The model
// comes back as the listing gives it; naming, numbering and selecting its
// objects is the generator's loading rule (codegen/generator_model.h).
#pragma once

#include <string>

#include "schema/data_model.h"
#include "schema/schema_reader.h"

namespace quillmar::schema {

// Through the metadata library: the columns of the whole database with one
// query where the database type has a script for it, and each object's own
// where not (or where that query failed or gave nothing for the object); the
// model is the same either way. A table or view list that could not be read,
// or an object's columns that could not be read, fail the load with
// SchemaReadError: no model is answered then.
ArrayOfTables LoadModelMD(SchemaReader& reader, const std::string& database);
// Through the open ODBC data source (SchemaReader::ConnectAccessDsn).
ArrayOfTables LoadModelAdo(SchemaReader& reader, const std::string& database);

}  // namespace quillmar::schema
