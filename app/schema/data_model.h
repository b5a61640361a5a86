// The data model: the in-memory description of one database that the wizard,
// the template engine and the tools work on. Plain value types; whoever holds
// an array owns it (the generator owns its model).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::schema {

// One column of a table or view, or one member of a user-defined structure.
struct Field_record {
  std::string FieldName;  // as the source gives it
  std::string FieldType;  // SQL type name ("varchar", "int", ...)
  std::int32_t FieldLength = 0;
  bool FieldPrimaryKey = false;  // never set by schema reading; the document carries it
  bool FieldIdentity = false;
  std::string FieldComment;

  friend bool operator==(const Field_record&, const Field_record&) = default;
};

using ArrayOfFields = std::vector<Field_record>;

// One table ("T"), view ("V") or user-defined structure ("U").
struct TableView_record {
  bool Selected = false;
  bool ReadOnly = false;
  std::string ObjName;
  std::string ObjModuleName;  // ObjName with blanks replaced by "_"
  std::string ObjClassName;   // "C" + the module name
  std::int32_t ObjID = 0;     // the index when the model was loaded; never changes
  char ObjType = '\0';        // 'T', 'V', 'U', or 0 for an empty object
  ArrayOfFields Fields;

  friend bool operator==(const TableView_record&, const TableView_record&) = default;
};

// The data model: tables, then views, then user-defined structures.
using ArrayOfTables = std::vector<TableView_record>;

using DatabasesArray = std::vector<std::string>;

// System names stay in the model but are never listed, renamed or written:
// names beginning with "sys" or "dtproperties" (exact letter case) and every
// name that holds a blank. An empty name is not a system name.
bool IsSystemObject(std::string_view name) noexcept;

}  // namespace quillmar::schema
