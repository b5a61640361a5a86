/*
 * Answers type-category lookups from an ini file held by the instance, while the document readers
 * are static and keep nothing between calls, so each text query parses its file again.
 */
#include "tollery/pellmor_dm.h"

#include <pugixml.hpp>

#include <system_error>

#include "schema/metadata_document.h"

namespace quillmar::tollery {

TPellmorDM::TPellmorDM(const std::filesystem::path& programFolder)
    : TypeFile(programFolder / std::filesystem::path(std::string(kTypeFileName))) {}

std::uint8_t TPellmorDM::TypeCategory(std::string_view typeName) const {
  // The cast keeps the low eight bits: a stored 257 gives 1, and -1 gives 255.
  return static_cast<std::uint8_t>(TypeFile.ReadInteger(kTypeSection, typeName, 1));
}

void TPellmorDM::LoadDataModel(const std::filesystem::path& documentPath, schema::ArrayOfTables& objects) {
  schema::ReadDataModel(documentPath, objects, {}, schema::NegativeLength::Kept);
}

std::string TPellmorDM::ReadNodeText(const std::filesystem::path& documentPath,
                                     std::string_view elementName) {
  // One name always yields one entry, even on failure, so front() is valid.
  return ReadNodeTexts(documentPath, {elementName}).front();
}

std::vector<std::string> TPellmorDM::ReadNodeTexts(const std::filesystem::path& documentPath,
                                                   std::initializer_list<std::string_view> elementNames) {
  // Sized first, so the early returns still give one empty string per name.
  std::vector<std::string> texts(elementNames.size());
  // Only a plain file is read: a folder or a pipe of that name reads as empty.
  std::error_code error;
  if (!std::filesystem::is_regular_file(documentPath, error)) return texts;
  pugi::xml_document document;
  if (!document.load_file(documentPath.c_str())) return texts;
  std::size_t i = 0;
  for (const std::string_view elementName : elementNames) {
    // The type test matters because declarations and processing instructions have names too.
    const pugi::xml_node found = document.find_node([elementName](const pugi::xml_node& node) {
      return node.type() == pugi::node_element && std::string_view(node.name()) == elementName;
    });
    if (found) texts[i] = found.text().get();
    // Advances even when nothing was found, keeping texts aligned with the names.
    ++i;
  }
  return texts;
}

}  // namespace quillmar::tollery
