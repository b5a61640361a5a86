#pragma once

// The Java names of the client examples: record and property names and the
// list of column names. Column names become parts of Java identifiers in
// their identifier form and are written into Java string literals escaped by
// the Java literal rules (code_names.h).

#include <string>
#include <string_view>

#include "codegen/sql_type_map.h"
#include "schema/data_model.h"

namespace quillmar::codegen::java {

// The text split into parts at every "_" and blank (empty parts drop out),
// each part with its first character in upper case and at most 128 further
// characters unchanged, joined without separator.
std::string CapitalizeParts(std::string_view text);
// The same with the further characters of each part in lower case.
std::string JavaRecordName(std::string_view text);
// "Sz", "I", "F", "D" or "B" and CapitalizeParts of the name's identifier
// form; "// UNSUPPORTED " and it for unsupported codes unless skipped.
std::string FieldPropertyName(std::string_view name, int code, bool skipUnsupported);
// The Java string literals of the names of the supported fields, separated
// by ", "; a name that holds a blank is put between double quotes inside
// its literal. "\"\"" for an object without such fields.
std::string BuildJavaColumns(const schema::TableView_record& table, const SqlTypeMap& typeMap);

}  // namespace quillmar::codegen::java
