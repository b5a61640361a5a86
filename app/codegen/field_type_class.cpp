/*
 * Sorts type codes into the few classes that the emitters tell apart, and tells of a class whether
 * its fields get a member and which prefix that member bears.
 */
#include "codegen/field_type_class.h"

namespace quillmar::codegen {

FieldTypeClass ClassOfTypeCode(int code) noexcept {
  switch (code) {
    case 1:
    case 12:
    case -8:
    case -9:
      return FieldTypeClass::String;
    case 2:
    case 4:
    case 5:
    case -6:
    case -5:
      return FieldTypeClass::Integer;
    case 3:
    case 6:
    case 7:
    case 8:
      return FieldTypeClass::Float;
    case 93:
      return FieldTypeClass::Date;
    case -7:
      return FieldTypeClass::Boolean;
    case -10:
    case -4:
    case -3:
    case -2:
    case -1:
      return FieldTypeClass::Unsupported;
    // A code not listed above ends here instead of failing: 91, for example, gives Other, which is
    // not supported and has an empty prefix.
    default:
      return FieldTypeClass::Other;
  }
}

bool IsSupportedClass(FieldTypeClass typeClass) noexcept {
  return typeClass != FieldTypeClass::Unsupported && typeClass != FieldTypeClass::Other;
}

std::string_view MemberPrefix(FieldTypeClass typeClass) noexcept {
  switch (typeClass) {
    case FieldTypeClass::String:
      return "sz_";
    case FieldTypeClass::Integer:
      return "i_";
    case FieldTypeClass::Float:
      return "f_";
    case FieldTypeClass::Date:
      return "d_";
    case FieldTypeClass::Boolean:
      return "b_";
    default:
      return {};
  }
}

}  // namespace quillmar::codegen
