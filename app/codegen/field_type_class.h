#pragma once

// The class of a field, decided by the ODBC type code that the SQL type map
// gives for its type name. Every emitter writes a field by its class.

#include <string>
#include <string_view>

namespace quillmar::codegen {

enum class FieldTypeClass {
  String,       // 1, 12, -8, -9: member prefix "sz_"
  Integer,      // 2, 4, 5, -6, -5 (NUMERIC counts as integer): "i_"
  Float,        // 3, 6, 7, 8 (DECIMAL counts as float): "f_"
  Date,         // 93: "d_"
  Boolean,      // -7: "b_"
  Unsupported,  // -10, -4, -3, -2, -1: only the comment "// UNSUPPORTED " and the name
  Other,        // every other code: nothing is written
};

FieldTypeClass ClassOfTypeCode(int code) noexcept;

// String, integer, float, date and boolean: the classes that get a member.
bool IsSupportedClass(FieldTypeClass typeClass) noexcept;

// "sz_", "i_", "f_", "d_", "b_" for the supported classes, empty otherwise.
std::string_view MemberPrefix(FieldTypeClass typeClass) noexcept;

}  // namespace quillmar::codegen
