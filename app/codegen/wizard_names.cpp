/*
 * Applies the wizard's rules on names without keeping state; only ApplyNaming changes something,
 * the model it is given. One group finds illegal characters and words the message about them,
 * where the text on structures starts with line breaks so that it can follow the fixed message.
 * The rest turns menu commands into model operations, and list texts or database names into
 * data-source names, object ids and file paths.
 */
#include "codegen/wizard_names.h"

#include <charconv>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "codegen/generator_model.h"
#include "schema/structure_names.h"
#include "text/ascii.h"

namespace quillmar::codegen {

int CountIllegalChars(std::string_view name) noexcept {
  int count = 0;
  for (const char illegal : kIllegalNameCharacters) {
    if (name.find(illegal) != std::string_view::npos) ++count;
  }
  return count;
}

const std::string_view kIllegalNameMessage =
    "The database you are trying to submit contains illegal character(s) in the name of one of the "
    "following\r"
    " - Database\r"
    " - Tables\r"
    " - Views\r"
    " - Column of table or view.\r"
    "\r"
    "The following characters are illegal:\r"
    " space . # \" : ; } { [ ] ! @ $ % ^ & * ( ) `'\r"
    "\r"
    "This application cannot process a database with any of these characters in the objects listed above. "
    "Please correct the problem and try again.   ";

namespace {

// The structure's grid file as the message shows it.
std::string structureFile(const schema::StructureFolder& folder, const std::string& name) {
  // A GridFileError is caught here so that a structure without a usable grid file still gets its
  // line in the message, with the list file named instead.
  try {
    return "file " + folder.GridFile(name).string();
  } catch (const schema::GridFileError&) {
    return "no file of its own, listed in " + folder.ListFile().string();
  }
}

}  // namespace

std::string IllegalStructureNames(const schema::ArrayOfTables& model, const schema::StructureFolder& folder) {
  std::string lines;
  for (const schema::TableView_record& object : model) {
    // The objects and fields the document writer writes and counts.
    if (object.ObjType != 'U' || !object.Selected || schema::IsSystemObject(object.ObjName)) continue;
    const std::string structure = "the structure \"" + schema::ShownName(object.ObjName) + "\" (" +
                                  structureFile(folder, object.ObjName) + ")";
    if (schema::HoldsIllegalCharacter(object.ObjName)) lines += "\r - the name of " + structure;
    std::unordered_set<std::string> seen;
    for (const schema::Field_record& field : object.Fields) {
      // The name is recorded before the type is tested, so a field without a type still hides
      // later ones of the same name: after an untyped "Id", a typed "ID" is skipped too.
      if (!seen.insert(ascii::lowered(field.FieldName)).second || field.FieldType.empty()) continue;
      if (schema::HoldsIllegalCharacter(field.FieldName))
        lines += "\r - the member \"" + schema::ShownName(field.FieldName) + "\" of " + structure;
    }
  }
  if (lines.empty()) return lines;
  return "\r\rThe user-defined structures join the check of every database; these names hold illegal "
         "characters:" +
         lines;
}

void ApplyNaming(GeneratorModel& model, NamingCommand command) {
  // The order matters: lowercasing later would undo the capitals, and the underscores must still
  // be there when the letters after them are capitalized.
  if (command == NamingCommand::CapitalizeAndRemoveUnderscores) {
    for (const NamingCommand step :
         {NamingCommand::LowercaseAll, NamingCommand::CapitalizeFirstLetter,
          NamingCommand::CapitalizeAfterUnderscore, NamingCommand::RemoveUnderscores})
      ApplyNaming(model, step);
    return;
  }
  // The model operation of each single-step command.
  static constexpr std::pair<NamingCommand, void (GeneratorModel::*)()> kOperations[] = {
      {NamingCommand::UppercaseAll, &GeneratorModel::UppercaseNames},
      {NamingCommand::LowercaseAll, &GeneratorModel::LowercaseNames},
      {NamingCommand::CapitalizeFirstLetter, &GeneratorModel::CapitalizeFirstLetter},
      {NamingCommand::CapitalizeAfterUnderscore, &GeneratorModel::CapitalizeAfterUnderscore},
      {NamingCommand::RemoveUnderscores, &GeneratorModel::RemoveUnderscores},
      {NamingCommand::ResetNames, &GeneratorModel::ResetNames},
  };
  // A command without a row in the table does nothing and reports nothing, so a new single-step
  // command needs its row here.
  for (const auto& [listed, operation] : kOperations)
    if (listed == command) (model.*operation)();
}

std::string AccessDataSourceName(std::string_view entry) {
  // The limit holds only behind an "@": "@" and 200 characters give 128, while 200 characters
  // without it come back whole.
  if (!entry.empty() && entry.front() == '@') entry = entry.substr(1, 128);
  return std::string(entry);
}

std::optional<std::int32_t> ObjectIdOfCaption(std::string_view caption) noexcept {
  std::int32_t id = 0;
  const char* end = caption.data() + caption.size();
  const auto [stop, error] = std::from_chars(caption.data(), end, id);
  // from_chars accepts a leading number, so "12a" reads as 12 and is refused only because the
  // reading stopped before the end. A value too large for 32 bits sets error.
  if (caption.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return id;
}

bool UsableAsFileName(std::string_view databaseName) noexcept {
  // The length 3 is given because the view would otherwise end at the NUL and not search for it.
  return !databaseName.empty() &&
         databaseName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::filesystem::path ProjectDocumentPath(const std::filesystem::path& folder,
                                          std::string_view databaseName) {
  // Checked before the join, since a name starting with a slash would replace the folder instead
  // of extending it.
  if (!UsableAsFileName(databaseName)) {
    throw std::invalid_argument("The database name cannot be used as a file name: " +
                                std::string(databaseName));
  }
  return folder / (std::string(databaseName) + ".Xml");
}

}  // namespace quillmar::codegen
