/*
 * Classifies a name as a system object by a case-sensitive prefix or a space anywhere in it.
 */
#include "schema/data_model.h"

namespace quillmar::schema {

bool IsSystemObject(std::string_view name) noexcept {
  return name.starts_with("sys") || name.starts_with("dtproperties") ||
         name.find(' ') != std::string_view::npos;
}

}  // namespace quillmar::schema
