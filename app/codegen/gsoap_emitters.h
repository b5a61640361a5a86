#pragma once

// The copies between the C record of the generated library and the gSOAP
// record of the web service. Members are those of cpp::FieldMemberName.
// Every line break is CR LF; a type name missing from the SQL type map
// throws schema::ConversionError.

#include <string>
#include <string_view>

#include "codegen/sql_type_map.h"
#include "schema/data_model.h"

namespace quillmar::codegen::gsoap {

// C records into the reply array (rec_ptr[j] -> result->__ptr[j]).
std::string BuildWsCopyMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                               std::string_view indentation);
// A gSOAP record into a C record (m_RecPtr -> rec_ptr).
std::string BuildWsCopyMembers2(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                std::string_view indentation);

// The text unchanged when the indentation is empty; otherwise its lines with
// the indentation before every line but the first, each ended by CR LF.
std::string IndentLines(std::string_view text, std::string_view indentation);

}  // namespace quillmar::codegen::gsoap
