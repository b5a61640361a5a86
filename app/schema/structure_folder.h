// The folder of the user-defined structures, "Data/UDS/" beside the program:
// the list file "UDS.dat" and one grid file "<structure>.dat" per structure
// (formats in grid_file.h).
//
// Names come from the list file and from what the user types, so a file name
// is made from a name only when it stays inside the folder: no path
// separator, no control character, not empty and not the list file itself.
// Files are found without regard to letter case, so "Shop" opens "shop.dat"
// when that is the file there, and a rewrite replaces that same file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "schema/grid_file.h"

namespace quillmar::schema {

inline constexpr std::string_view kStructureListFileName = "UDS.dat";
inline constexpr std::string_view kGridFileExtension = ".dat";

// The names of a list file as the editor keeps them: each line cleaned by
// SanitizeName; lines that clean to nothing, that name the list file itself
// or that repeat an earlier name (letter case ignored) are left out.
std::vector<std::string> CleanStructureList(const std::vector<std::string>& lines);

// Whether name can name a grid file of the folder (see above).
bool IsUsableStructureName(std::string_view name);

// The text of a failure with a structure's file: 'Structure "<name>": '
// before the failure's own text (which names the file).
std::string StructureFileFailure(std::string_view name, std::string_view failure);

class StructureFolder {
 public:
  explicit StructureFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  // programFolder / "Data" / "UDS".
  static StructureFolder OfProgram(const std::filesystem::path& programFolder);

  const std::filesystem::path& Folder() const noexcept { return m_folder; }

  // The list file: the existing one, its name's letter case ignored, or
  // "UDS.dat" in the folder.
  std::filesystem::path ListFile() const;
  bool ListExists() const;
  // The cleaned names of the list file (CleanStructureList). Throws
  // GridFileError when it exists and cannot be read.
  std::vector<std::string> LoadList() const;
  // Replaces the list file by one name per line (the folder is created when
  // it is missing). Throws GridFileError.
  void SaveList(const std::vector<std::string>& names) const;

  // The grid file of the structure: the existing one, letter case ignored,
  // or "<name>.dat" in the folder. Throws GridFileError('Structure "<name>"
  // has no file in <folder>: <reason>') for a name that is not usable.
  std::filesystem::path GridFile(std::string_view name) const;
  bool GridFileExists(std::string_view name) const;
  // Throws GridFileError (cannot open, with the reason; no data or corrupt),
  // its text naming the structure and its file (StructureFileFailure).
  Grid LoadGrid(std::string_view name) const;
  // Replaces the grid file as a whole: the new text goes to a temporary file
  // in the folder that then takes the old one's place, so a failed write
  // leaves the old file as it was. Throws GridFileError("Cannot Create
  // <path> (<reason>)").
  void SaveGrid(std::string_view name, const Grid& grid) const;

 private:
  // The entry of the folder whose name equals fileName, exactly or else
  // without regard to letter case; folder / fileName when there is none.
  std::filesystem::path find(std::string_view fileName) const;

  std::filesystem::path m_folder;
};

}  // namespace quillmar::schema
