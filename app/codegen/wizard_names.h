// The wizard's rules that need no window: the illegal-name check of a
// database's names and its message, the naming commands of the "Classes &
// Modules" menu as sequences of model operations, and the texts that
// link list rows and data-source entries to what they stand for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "schema/metadata_document.h"
#include "schema/structure_folder.h"

namespace quillmar::codegen {

class GeneratorModel;

// The 20 characters that may not stand in a name the service builds code
// from, the set the metadata document counts illegal names by.
using schema::kIllegalNameCharacters;

// How many of the 20 characters occur in name, each counted once however
// often it occurs.
int CountIllegalChars(std::string_view name) noexcept;

// The message shown when a database's names hold illegal characters; its
// ten lines are separated by a single carriage return.
extern const std::string_view kIllegalNameMessage;

// The lines added to the illegal-name message when user-defined structures
// are at fault (the structures join every database's check): one line per
// written structure whose name, and one per written member whose name,
// holds an illegal character, each naming the structure and its file in
// folder. Empty when no structure is at fault.
std::string IllegalStructureNames(const schema::ArrayOfTables& model, const schema::StructureFolder& folder);

// The parameterless entries of the naming menu.
enum class NamingCommand {
  CapitalizeAndRemoveUnderscores,
  UppercaseAll,
  LowercaseAll,
  CapitalizeFirstLetter,
  CapitalizeAfterUnderscore,
  RemoveUnderscores,
  ResetNames,
};

// Runs the naming operations of the command on the model, in the menu's
// order.
void ApplyNaming(GeneratorModel& model, NamingCommand command);

// The data-source name of an entry of the login's data-source list: a
// leading "@" dropped, and then at most 128 characters kept.
std::string AccessDataSourceName(std::string_view entry);

// The ObjID a row caption stands for; none for a caption that is not a
// decimal number in the range of an ObjID.
std::optional<std::int32_t> ObjectIdOfCaption(std::string_view caption) noexcept;

// True when "<name>.Xml" names a file inside the folder it is joined to: the
// name is not empty and holds neither a slash, a backslash nor a NUL.
bool UsableAsFileName(std::string_view databaseName) noexcept;

// The wizard's document of a database in the projects folder:
// folder / (databaseName + ".Xml"). Throws std::invalid_argument for a name
// that is not UsableAsFileName.
std::filesystem::path ProjectDocumentPath(const std::filesystem::path& folder, std::string_view databaseName);

}  // namespace quillmar::codegen
