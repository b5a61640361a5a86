// The tables and views the model-load benchmarks make (bench_schema_load,
// bench_wizard_lists) and the check of a model read from them: tables
// bench_0, bench_1, ... of six columns and one view bench_view_<i> of two
// columns per hundred tables, on MariaDB or PostgreSQL.
#pragma once

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "schema/data_model.h"

namespace quillmar::bench {

inline int viewCount(int tables) { return tables / 100; }

// The name of object number index: the tables first, then the views.
inline std::string objectName(int index, int tables) {
  return index < tables ? "bench_" + std::to_string(index) : "bench_view_" + std::to_string(index - tables);
}

// A column of the benchmark's tables: its declaration per server and what
// the model must say of it per server.
struct Column {
  const char* name;
  const char* mysqlDeclared;
  const char* postgresDeclared;
  const char* mysqlType;
  const char* postgresType;
  int length;
  bool identityOnMySql;  // PostgreSQL has no identity query
};
constexpr Column kColumns[] = {
    {"id", "int AUTO_INCREMENT PRIMARY KEY", "serial PRIMARY KEY", "int", "integer", 0, true},
    {"name", "varchar(40)", "varchar(40)", "varchar", "character varying", 40, false},
    {"amount", "decimal(10,2)", "decimal(10,2)", "decimal", "numeric", 0, false},
    {"created", "datetime", "timestamp", "datetime", "timestamp without time zone", 0, false},
    {"active", "smallint", "smallint", "smallint", "smallint", 0, false},
    {"note", "varchar(200)", "varchar(200)", "varchar", "character varying", 200, false}};
constexpr std::size_t kViewColumns = 2;  // id, name

inline std::vector<std::string> databaseStatements(bool mysql, int tables) {
  std::vector<std::string> statements;
  for (int i = 0; i < tables; ++i) {
    std::string sql = "CREATE TABLE bench_" + std::to_string(i) + " (";
    for (const Column& column : kColumns) {
      if (&column != kColumns) sql += ", ";
      sql += std::string(column.name) + " " + (mysql ? column.mysqlDeclared : column.postgresDeclared);
    }
    statements.push_back(sql + ")");
  }
  for (int i = 0; i < viewCount(tables); ++i) {
    statements.push_back("CREATE VIEW bench_view_" + std::to_string(i) + " AS SELECT id, name FROM bench_" +
                         std::to_string(i));
  }
  return statements;
}

// The fields every table (or view) of the database must have in the model.
inline schema::ArrayOfFields expectedFields(bool mysql, bool view) {
  schema::ArrayOfFields fields;
  for (std::size_t i = 0; i < (view ? kViewColumns : std::size(kColumns)); ++i) {
    const Column& column = kColumns[i];
    schema::Field_record field;
    field.FieldName = column.name;
    field.FieldType = mysql ? column.mysqlType : column.postgresType;
    field.FieldLength = column.length;
    field.FieldIdentity = mysql && !view && column.identityOnMySql;
    fields.push_back(field);
  }
  return fields;
}

inline std::string describeField(const schema::Field_record& f) {
  return f.FieldName + " " + f.FieldType + "(" + std::to_string(f.FieldLength) + ")" +
         (f.FieldIdentity ? " identity" : "") + (f.FieldPrimaryKey ? " primary key" : "");
}

// The first way the model differs from the database; empty when it does not.
inline std::string modelDifference(const schema::ArrayOfTables& model, bool mysql, int tables) {
  std::map<std::string, const schema::TableView_record*> byName;
  for (const auto& object : model) {
    if (!byName.emplace(object.ObjName, &object).second) return "'" + object.ObjName + "' is there twice";
  }
  const int views = viewCount(tables);
  if (byName.size() != static_cast<std::size_t>(tables + views))
    return std::to_string(byName.size()) + " objects, expected " + std::to_string(tables + views);
  const schema::ArrayOfFields tableFields = expectedFields(mysql, false);
  const schema::ArrayOfFields viewFields = expectedFields(mysql, true);
  for (int i = 0; i < tables + views; ++i) {
    const bool view = i >= tables;
    const std::string name = objectName(i, tables);
    const auto found = byName.find(name);
    if (found == byName.end()) return "'" + name + "' is missing";
    const auto& object = *found->second;
    if (object.ObjType != (view ? 'V' : 'T') || object.ReadOnly != view)
      return "'" + name + "' has type " + std::string(1, object.ObjType) +
             (object.ReadOnly ? ", read-only" : "");
    const schema::ArrayOfFields& wanted = view ? viewFields : tableFields;
    if (object.Fields.size() != wanted.size())
      return "'" + name + "' has " + std::to_string(object.Fields.size()) + " fields, expected " +
             std::to_string(wanted.size());
    for (std::size_t f = 0; f < wanted.size(); ++f) {
      const schema::Field_record& got = object.Fields[f];
      if (got.FieldName != wanted[f].FieldName || got.FieldType != wanted[f].FieldType ||
          got.FieldLength != wanted[f].FieldLength || got.FieldIdentity != wanted[f].FieldIdentity ||
          got.FieldPrimaryKey != wanted[f].FieldPrimaryKey)
        return "'" + name + "' field " + std::to_string(f + 1) + " is " + describeField(got) + ", expected " +
               describeField(wanted[f]);
    }
  }
  return "";
}

}  // namespace quillmar::bench
