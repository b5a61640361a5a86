// Where the user-defined structures of a generator's model come from after
// loading: the structure list of "Data/UDS/" placed after the last
// table-and-view listing, and the members of one structure. The shared data
// module's schema reader answers it; the generator holds one without
// knowing how the model was read.
#pragma once

#include <string>
#include <string_view>

#include "schema/data_model.h"

namespace quillmar::schema {

class StructureSource {
 public:
  // Appends one object per line of "UDS.dat" after the last table-and-view
  // query's objects (an empty line gives an empty object).
  virtual void AppendUdsObjects(ArrayOfTables& model) = 0;
  // The members of structure name from its grid file. Throws GridFileError
  // or ConversionError.
  virtual void LoadUdsFields(const std::string& name, ArrayOfFields& fields) = 0;
  // Writes one line to the program's log.
  virtual void LogLine(std::string_view text) = 0;

 protected:
  ~StructureSource() = default;
};

}  // namespace quillmar::schema
