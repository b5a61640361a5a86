#pragma once

// The member lists that the client examples of each language show in a list
// view or print, one text per language code:
//
//   '+' C++ web-service client (gSOAP records p[i])
//   'c' C++ program over the library (C records rec_ptr[j])
//   'C' C# client, 'V' VB.NET client (.NET records, members without "_",
//       with "_" after a member that would be a keyword)
//   'D' Delphi web-service client, 'd' Delphi program over the library
//   'J' Java client, 'R' REALbasic client (SourceLine elements)
//
// Each field gets a comment line naming its member and, for the string,
// integer, float, date and boolean classes, one value line. Members are
// those of cpp::FieldMemberName and java::FieldPropertyName (identifier
// forms). A type name missing from the SQL type map throws
// schema::ConversionError.

#include <string>

#include "codegen/sql_type_map.h"
#include "schema/data_model.h"

namespace quillmar::codegen {

// Another language code gets the comment lines alone.
std::string BuildMemberList(const schema::TableView_record& table, const SqlTypeMap& typeMap, char language);

}  // namespace quillmar::codegen
