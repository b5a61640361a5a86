// The generator's model: the loading rule, the identifier rule, naming,
// selection, counts, look-ups and the structure refresh.

#include "codegen/generator_model.h"

#include <algorithm>
#include <stdexcept>

#include "codegen/template_text.h"
#include "schema/grid_file.h"
#include "text/ascii.h"

namespace quillmar::codegen {

namespace {

// The name of an object after its ObjName: every blank replaced by "_".
std::string loadedName(std::string_view objName) {
  std::string out(objName);
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}

// Blanks are the one thing changed here: "Order Items" gives the class name COrder_Items and the
// module name Order_Items, while a dash or a dot in ObjName stays in both.
void nameAfterObjName(schema::TableView_record& table) {
  const std::string name = loadedName(table.ObjName);
  table.ObjClassName = "C" + name;
  table.ObjModuleName = name;
}

}  // namespace

void GeneratorModel::ApplyLoadingRule(schema::ArrayOfTables& model) {
  for (std::size_t i = 0; i < model.size(); ++i) {
    auto& table = model[i];
    table.Selected = true;
    nameAfterObjName(table);
    // The number equals the index at loading time, yet the methods keyed by ObjID compare it with
    // each object instead of using it as an index.
    table.ObjID = static_cast<std::int32_t>(i);
  }
}

// Works character by character, so the length stays the same: "a-b c" gives "a_b_c". A leading
// digit and an empty text pass through unchanged.
std::string GeneratorModel::MakeIdentifier(std::string_view text) {
  constexpr std::string_view kReplaced = " .\":;}{[]!@$%^&*()`-#";
  std::string out(text);
  for (char& c : out)
    if (kReplaced.find(c) != std::string_view::npos) c = '_';
  return out;
}

// ---------------------------------------------------------------- naming

template <class Change>
void GeneratorModel::renameObjects(Change change) {
  // CountObjects() counts the types T, V and U, so an object of another type lowers this bound
  // below the size of the list. The max keeps a negative count from turning into a huge size_t.
  const std::size_t count = std::min(Tables.size(), static_cast<std::size_t>(std::max(CountObjects(), 0)));
  for (std::size_t i = 0; i < count; ++i) {
    auto& table = Tables[i];
    if (schema::IsSystemObject(table.ObjName)) continue;
    // The leading "C" is taken off before the change and put back after it, so that it survives
    // every operation: lowercasing COrders works on "Orders" and gives Corders. A class name of
    // one character or none counts as an empty tail, and a tail is cut at 256 characters.
    std::string tail = table.ObjClassName.size() > 1 ? table.ObjClassName.substr(1, 256) : std::string();
    change(tail, table);
    change(table.ObjModuleName, table);
    table.ObjClassName = "C" + tail;
  }
}

void GeneratorModel::UppercaseNames() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    for (char& c : text) c = ascii::upper(c);
  });
}

void GeneratorModel::LowercaseNames() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    for (char& c : text) c = ascii::lower(c);
  });
}

void GeneratorModel::CapitalizeFirstLetter() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    if (!text.empty()) text.front() = ascii::upper(text.front());
  });
}

void GeneratorModel::CapitalizeAfterUnderscore() {
  renameObjects([](std::string& text, const schema::TableView_record&) {
    // Starts at 1 because the first character has no predecessor. "order_item" becomes
    // "order_Item"; its first letter is left to CapitalizeFirstLetter.
    for (std::size_t i = 1; i < text.size(); ++i)
      if (text[i - 1] == '_') text[i] = ascii::upper(text[i]);
  });
}

void GeneratorModel::RemoveUnderscores() {
  // Once the underscores are gone, CapitalizeAfterUnderscore finds nothing to act on, so it has to
  // run before this when both are wanted.
  renameObjects([](std::string& text, const schema::TableView_record&) { std::erase(text, '_'); });
}

void GeneratorModel::RemoveString(std::string_view text) { ReplaceString(text, ""); }

void GeneratorModel::ReplaceString(std::string_view find, std::string_view replacement) {
  renameObjects([find, replacement](std::string& text, const schema::TableView_record&) {
    text = ReplaceAll(text, find, replacement, true);
  });
}

void GeneratorModel::ResetNames() {
  // Works as an undo because the naming operations leave ObjName alone. Both names are built from
  // it afresh, and the old tail and module name are dropped.
  renameObjects(
      [](std::string& text, const schema::TableView_record& table) { text = loadedName(table.ObjName); });
}

// ---------------------------------------------------------------- selection and counts

bool GeneratorModel::IsSelected(std::int32_t objectId) const {
  // The loop has no early exit, so of several objects with one ObjID the last decides, the same
  // answer that SelectionById gives. An unknown ObjID counts as not selected.
  bool selected = false;
  for (const auto& table : Tables)
    if (table.ObjID == objectId) selected = table.Selected;
  return selected;
}

void GeneratorModel::SetSelected(std::int32_t objectId, bool selected) {
  for (auto& table : Tables)
    if (table.ObjID == objectId) table.Selected = selected;
}

std::unordered_map<std::int32_t, bool> GeneratorModel::SelectionById() const {
  std::unordered_map<std::int32_t, bool> selection;
  selection.reserve(Tables.size());
  for (const auto& table : Tables) selection[table.ObjID] = table.Selected;  // the last object answers
  return selection;
}

void GeneratorModel::SetSelection(const std::unordered_map<std::int32_t, bool>& selection) {
  for (auto& table : Tables) {
    // An object whose ObjID the map lacks keeps its present mark, so a partial map changes just
    // the objects it names.
    const auto found = selection.find(table.ObjID);
    if (found != selection.end()) table.Selected = found->second;
  }
}

void GeneratorModel::SetReadOnly(std::int32_t objectId, bool readOnly) {
  for (auto& table : Tables)
    if (table.ObjID == objectId) table.ReadOnly = readOnly;
}

void GeneratorModel::GetTables(schema::ArrayOfTables& tables) {
  if (m_dataModule) {
    // Built on a copy and taken over whole, so that a failure part way
    // leaves the model as it was.
    schema::ArrayOfTables refreshed = Tables;
    // Taken before the call, because everything from this index on is treated as newly added and
    // gets a new ObjID.
    const std::size_t loaded = refreshed.size();
    m_dataModule->AppendUdsObjects(refreshed);
    // Structures that the editor added after loading: numbered by their
    // place (ObjID 0 would alias the first object), named and given their
    // members by the loading rule; they start unselected. One whose grid
    // file is missing or broken is listed without members, and the reason
    // goes to the log.
    for (std::size_t i = loaded; i < refreshed.size(); ++i) {
      auto& structure = refreshed[i];
      structure.ObjID = static_cast<std::int32_t>(i);
      if (structure.ObjType != 'U') continue;
      nameAfterObjName(structure);
      // These two exceptions cost one structure its members and the loop goes on. Any other
      // exception leaves the method before Tables is assigned, so the model keeps its former
      // state.
      try {
        m_dataModule->LoadUdsFields(structure.ObjName, structure.Fields);
      } catch (const schema::GridFileError& error) {
        m_dataModule->LogLine(error.what());
      } catch (const schema::ConversionError& error) {
        m_dataModule->LogLine(error.what());
      }
    }
    Tables = std::move(refreshed);
  }
  tables = Tables;
}

int GeneratorModel::CountTables() const {
  return static_cast<int>(
      std::count_if(Tables.begin(), Tables.end(), [](const auto& t) { return t.ObjType == 'T'; }));
}

int GeneratorModel::CountViews() const {
  return static_cast<int>(
      std::count_if(Tables.begin(), Tables.end(), [](const auto& t) { return t.ObjType == 'V'; }));
}

int GeneratorModel::CountUserStructures() const {
  return static_cast<int>(
      std::count_if(Tables.begin(), Tables.end(), [](const auto& t) { return t.ObjType == 'U'; }));
}

// An object whose type is none of the three is left out of the sum, which can therefore be smaller
// than Tables.size().
int GeneratorModel::CountObjects() const { return CountTables() + CountViews() + CountUserStructures(); }

// ---------------------------------------------------------------- look-ups

const schema::TableView_record& GeneratorModel::object(int objectIndex) const {
  if (objectIndex < 0 || static_cast<std::size_t>(objectIndex) >= Tables.size())
    throw std::out_of_range("No object at index " + std::to_string(objectIndex) + " of the data model");
  return Tables[static_cast<std::size_t>(objectIndex)];
}

std::string GeneratorModel::ClassNameTail(int objectIndex) const {
  const std::string& name = object(objectIndex).ObjClassName;
  // Same cut as in renameObjects: COrders gives Orders, and a name of one character or none gives
  // an empty text.
  return name.size() > 1 ? name.substr(1, 256) : std::string();
}

std::string GeneratorModel::GetObjName(int objectIndex) const { return object(objectIndex).ObjName; }

std::string GeneratorModel::GetObjClassName(int objectIndex) const {
  return object(objectIndex).ObjClassName;
}

std::string GeneratorModel::GetObjModuleName(int objectIndex) const {
  return object(objectIndex).ObjModuleName;
}

int GeneratorModel::GetLastFieldIndex(int objectIndex) const {
  // An object without fields gives -1, so a loop from 0 up to and including this index does not
  // run. The cast comes before the subtraction, which would wrap in size_t.
  return static_cast<int>(object(objectIndex).Fields.size()) - 1;
}

}  // namespace quillmar::codegen
