// TPellmorDM: the data module of the snippet tool and the SQL builder. It
// reads the tools' own form of a metadata document's data model, single
// elements of a document, and the type categories of SQL type names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ini/ini_file.h"
#include "schema/data_model.h"

namespace quillmar::tollery {

class TPellmorDM {
 public:
  // The file of type categories, relative to the program folder.
  static constexpr std::string_view kTypeFileName = "Data/Tollery_DataTypes.ini";
  // Its section that maps SQL type names to categories.
  static constexpr std::string_view kTypeSection = "TLY_DT";

  // Opens the type categories of the program folder (a missing file reads
  // as empty).
  explicit TPellmorDM(const std::filesystem::path& programFolder);

  // The category byte of a SQL type name as it stands in a document's
  // FieldType (looked up without regard to case): the integer stored under
  // it in section TLY_DT, cut to one byte; 1 when the key is missing or its
  // value is not an integer. The category is the ordinal of the data-set
  // field type: 1 string, 2 small integer, 3 integer, 6 floating point,
  // 9 date, 10 time, 11 date and time, ...
  std::uint8_t TypeCategory(std::string_view typeName) const;

  // Fills objects with the data model of the document. A missing file leaves
  // objects alone. Reads as the generator's reader does (every DataObj at
  // any depth, numbered from 0, selected; read-only objects become views)
  // with two differences: a negative FieldLength stays negative, and a
  // document that cannot be read empties objects without any report.
  // Needs no instance.
  static void LoadDataModel(const std::filesystem::path& documentPath, schema::ArrayOfTables& objects);

  // The text of the first element of that name (exact case) anywhere in the
  // document, depth first in document order; empty when the file is
  // missing, the element is absent or the document cannot be read. Needs no
  // instance.
  static std::string ReadNodeText(const std::filesystem::path& documentPath, std::string_view elementName);
  // ReadNodeText of each name, in the order of the names, reading the
  // document once.
  static std::vector<std::string> ReadNodeTexts(const std::filesystem::path& documentPath,
                                                std::initializer_list<std::string_view> elementNames);

  ini::IniFile TypeFile;
};

}  // namespace quillmar::tollery
