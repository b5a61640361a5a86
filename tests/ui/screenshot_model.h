// The tables the screenshot program shows (screenshots.cpp and the parts it
// calls), built the way the schema reader and the document give them.
#pragma once

#include <string>
#include <utility>

#include "schema/data_model.h"

namespace quillmar::screenshots {

inline schema::Field_record field(const char* name, const char* type, int length, bool key = false) {
  schema::Field_record record;
  record.FieldName = name;
  record.FieldType = type;
  record.FieldLength = length;
  record.FieldPrimaryKey = key;
  return record;
}

// A selected table ('T') or view ('V', read-only) of that name and class.
inline schema::TableView_record object(const char* name, char type, schema::ArrayOfFields fields) {
  schema::TableView_record record;
  record.Selected = true;
  record.ObjName = name;
  record.ObjModuleName = name;
  record.ObjClassName = std::string("C") + name;
  record.ObjType = type;
  record.ReadOnly = type == 'V';
  record.Fields = std::move(fields);
  return record;
}

}  // namespace quillmar::screenshots
