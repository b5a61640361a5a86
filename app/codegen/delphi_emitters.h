#pragma once

// The Delphi wrapper of the generated library: the Delphi record, its mirror
// of the C record, and the copies between the two. Column names become
// Delphi identifiers in their identifier form (code_names.h). Every line
// break is CR LF; a type name missing from the SQL type map throws
// schema::ConversionError.

#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/sql_type_map.h"
#include "schema/data_model.h"

namespace quillmar::codegen::delphi {

// One member line or block of a field (empty for the unsupported and other
// classes).
std::string DelphiRecordMember(std::string_view name, int code, std::int32_t length);
std::string DelphiToCMember(std::string_view name, int code, std::int32_t length);
std::string CToDelphiMember(std::string_view name, int code, std::int32_t length);
std::string DelphiStructMember(std::string_view name, int code, std::int32_t length);

std::string BuildDelphiRecord(const schema::TableView_record& table, const SqlTypeMap& typeMap);
// The scalar and date copies first, then an empty line, then the string copies.
std::string BuildDelphiToC(const schema::TableView_record& table, const SqlTypeMap& typeMap);
std::string BuildCToDelphi(const schema::TableView_record& table, const SqlTypeMap& typeMap);
std::string BuildDelphiStructure(const schema::TableView_record& table, const SqlTypeMap& typeMap);

}  // namespace quillmar::codegen::delphi
