#pragma once

// The REALbasic web-service client: record structure, request XML and the
// parsing of the reply, written as <SourceLine> elements of a REALbasic
// project file in XML. Column and class names become REALbasic identifiers
// and XML element names in their identifier form (code_names.h), so that
// they end neither a string literal nor a line of code. Every line break is
// CR LF; a type name missing from the SQL type map throws
// schema::ConversionError.

#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/field_type_class.h"
#include "codegen/sql_type_map.h"
#include "schema/data_model.h"

namespace quillmar::codegen::realbasic {

// A line of REALbasic code as a SourceLine element: HtmlEscape of the line
// with every "&quot;" turned back into a double quote. A character that
// Windows-1252 cannot hold is kept as it is.
std::string RbSourceLine(std::string_view line);

std::string RbStructMember(std::string_view name, int code, std::int32_t length);
std::string BuildRbStructMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap);

std::string RbRecordToXmlMember(std::string_view name, int code);
std::string RbDateToXmlLines(std::string_view name);
std::string BuildRbRecordToXml(const schema::TableView_record& table, const SqlTypeMap& typeMap);

// The block that reads one member from the reply into <classTail>RecArray
// (the tail in its identifier form, with "N" in front when it does not
// begin with a letter); the field at position 0 also sizes the array.
std::string RbFillMember(std::string_view classTail, int fieldPosition, std::string_view name, int code);
std::string RbFillStringMember(std::string_view classTail, int fieldPosition, std::string_view member);
std::string RbFillScalarMember(std::string_view classTail, int fieldPosition, std::string_view member,
                               FieldTypeClass typeClass);
std::string RbFillDateMember(std::string_view classTail, int fieldPosition, std::string_view member);
std::string RbFillDatePart(std::string_view classTail, std::string_view member, std::string_view part);
std::string BuildRbFillRecordSet(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                 std::string_view classTail);

}  // namespace quillmar::codegen::realbasic
