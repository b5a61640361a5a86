/*
 * Turns structure names into files of one folder and reads or writes those files whole. A
 * structure name must pass IsUsableStructureName, then find looks up its file, and the path goes
 * to readFile or replaceFile, which turn an error code into a GridFileError. Loading and saving
 * resolve the path the same way, so a save lands on the file a load would read. Only the folder
 * path is kept, so lookups go to the disk again.
 */
#include "schema/structure_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "files/text_lines.h"
#include "files/whole_file.h"
#include "schema/structure_names.h"

namespace quillmar::schema {
namespace {

using files::ErrorText;

std::string readFile(const std::filesystem::path& path) {
  std::string text;
  if (const int error = files::ReadWholeFile(path, text); error != 0)
    throw GridFileError("Cannot open file " + path.string() + " (" + ErrorText(error) + ")");
  return text;
}

// Writes text to a temporary file beside path and renames it over path.
void replaceFile(const std::filesystem::path& path, const std::string& text) {
  // A program folder without "Data/UDS" yet gets it with the first file;
  // when that fails, creating the file below says why.
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  if (const int error = files::ReplaceFileText(path, text); error != 0)
    throw GridFileError("Cannot Create " + path.string() + " (" + ErrorText(error) + ")");
}

}  // namespace

std::vector<std::string> CleanStructureList(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    std::string name = SanitizeName(line);
    // The first spelling wins and keeps its place: the lines "Shop", "12" and "shop " give only
    // "Shop", as "12" cleans to nothing.
    if (!IsUsableStructureName(name) || CountNameIgnoringCase(names, name) > 0) continue;
    names.push_back(std::move(name));
  }
  return names;
}

std::string StructureFileFailure(std::string_view name, std::string_view failure) {
  return "Structure \"" + ShownName(name) + "\": " + std::string(failure);
}

bool IsUsableStructureName(std::string_view name) {
  if (name.empty()) return false;
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
  // count as below 0x20 and refuse the name.
  if (std::any_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      })) {
    return false;
  }
  // "uds" gives "uds.dat", which find would resolve to the list file, so saving that grid would
  // overwrite the list.
  const std::string fileName = std::string(name) + std::string(kGridFileExtension);
  return !EqualIgnoringCase(fileName, kStructureListFileName);
}

StructureFolder StructureFolder::OfProgram(const std::filesystem::path& programFolder) {
  return StructureFolder(programFolder / "Data" / "UDS");
}

std::filesystem::path StructureFolder::find(std::string_view fileName) const {
  const std::filesystem::path exact = m_folder / std::string(fileName);
  std::error_code error;
  if (std::filesystem::exists(exact, error)) return exact;
  std::vector<std::filesystem::path> matches;
  for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualIgnoringCase(entry, fileName)) matches.push_back(it->path());
  }
  // A missing folder ends the loop at once and arrives here without matches; the answer is then
  // the path a new file would take.
  if (matches.empty()) return exact;
  // Directory order is unspecified, so sorting makes the choice repeatable: with "SHOP.dat" and
  // "shop.dat" there, "Shop" opens "SHOP.dat", since capitals sort first.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

std::filesystem::path StructureFolder::ListFile() const { return find(kStructureListFileName); }

bool StructureFolder::ListExists() const {
  std::error_code error;
  return std::filesystem::exists(ListFile(), error);
}

std::vector<std::string> StructureFolder::LoadList() const {
  if (!ListExists()) return {};
  return CleanStructureList(files::SplitTextLines(readFile(ListFile())));
}

void StructureFolder::SaveList(const std::vector<std::string>& names) const {
  std::string text;
  for (const std::string& name : names) {
    text += name;
    text += "\r\n";
  }
  replaceFile(ListFile(), text);
}

std::filesystem::path StructureFolder::GridFile(std::string_view name) const {
  if (!IsUsableStructureName(name)) {
    throw GridFileError("Structure \"" + ShownName(name) + "\" has no file in " + m_folder.string() + ": " +
                        StructureNameRefusal(name));
  }
  return find(std::string(name) + std::string(kGridFileExtension));
}

bool StructureFolder::GridFileExists(std::string_view name) const {
  // GridFile throws for such a name, so this test comes first to answer false instead.
  if (!IsUsableStructureName(name)) return false;
  std::error_code error;
  return std::filesystem::exists(GridFile(name), error);
}

Grid StructureFolder::LoadGrid(std::string_view name) const {
  // Resolved outside the try block because GridFile's own error already names the structure, which
  // the handler would otherwise put in front a second time.
  const std::filesystem::path path = GridFile(name);
  try {
    return ParseGridFile(readFile(path), path.string());
  } catch (const GridFileError& failure) {
    // The file's own text names the file; the structure is named before it.
    throw GridFileError(StructureFileFailure(name, failure.what()));
  }
}

void StructureFolder::SaveGrid(std::string_view name, const Grid& grid) const {
  replaceFile(GridFile(name), FormatGridFile(grid));
}

}  // namespace quillmar::schema
