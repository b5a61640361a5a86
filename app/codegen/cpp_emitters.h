#pragma once

// The C++ fragments of a generated data-access class over the database
// client: record structure, column defines, reading one row by name,
// resolving column positions once and reading rows by position, the INSERT
// and UPDATE texts with numbered parameters and their binding, the gSOAP
// record, and the include-directory lists of the generated project files.
//
// Each builder is a function of one object of the model and the SQL type
// map; it answers text and changes nothing. A type name missing from the map
// throws schema::ConversionError. Column names become members and defines
// in their identifier form (a define gets "N" in front when the table name
// begins with a digit), string literals of the column names are escaped
// by the C rules, and SQL text carries a column name that is not a plain
// identifier delimited in the server type's quoting (code_names.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/sql_type_map.h"
#include "schema/data_model.h"

namespace quillmar::codegen::cpp {

// "sz_", "i_", "f_", "d_" or "b_" and the identifier form of the field name
// for the supported classes; "// UNSUPPORTED " and it for the unsupported
// class, or empty text when skipping is asked; empty for every other code.
// The member name of the field in every generated record.
std::string FieldMemberName(std::string_view fieldName, int code, bool skipUnsupported);

// One member declaration, names lined up in column 17; the gSOAP form holds
// strings as pointers and dates as <serviceNamespace>__date_t.
std::string CFieldDeclaration(std::string_view fieldName, int code, bool gsoapForm, std::int32_t length,
                              std::string_view serviceNamespace);
std::string BuildStructMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                               bool gsoapForm, std::string_view serviceNamespace);

std::string BuildDefineFields(const schema::TableView_record& table);
std::string BuildFillGetRecord(const schema::TableView_record& table, const SqlTypeMap& typeMap);
std::string BuildListRecordMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap);
// INSERT and UPDATE write only the columns that the record carries (no
// identity column, no column without a member); serverType is the server
// type index of the metadata document and decides the SQL quoting.
std::string BuildInsertStatement(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                 std::int32_t serverType);
std::string BuildUpdateStatement(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                 std::int32_t serverType);
std::string BuildParamBinding(const schema::TableView_record& table, const SqlTypeMap& typeMap);
std::string BuildGetColPosition(const schema::TableView_record& table, const SqlTypeMap& typeMap);
std::string BuildFillGetRecordSet(const schema::TableView_record& table, const SqlTypeMap& typeMap);
std::string BuildColNameTypeStruct(const schema::TableView_record& table, const SqlTypeMap& typeMap);

std::string BuildIncludeDirs(std::string_view prefix);
std::string BuildIncludeDirsVs2005();
std::string BuildIncludeDirsVs2005Lib();

}  // namespace quillmar::codegen::cpp
