/*
 * Collects the database objects whose names hold a blank and prepares, for each, a blank-free
 * name, a filled fix script and a count of objects already named like the result. The constructor
 * does this work, reading the database again for each count. NeedsFix looks at the stored counts,
 * so it reflects the database as it was at construction.
 */
#include "schema/database_fixer.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "files/text_lines.h"
#include "schema/script_text.h"

namespace quillmar::schema {
namespace {

// The whole template, every line ended by CR LF.
std::string readTemplate(const std::filesystem::path& file) {
  std::optional<std::string> text = files::ReadCrLfText(file);
  if (!text) throw FixScriptError("Cannot open file " + file.string());
  return std::move(*text);
}

}  // namespace

TDatabaseFixer::TDatabaseFixer(SchemaReader& reader, std::string databaseName)
    : m_reader(reader), m_databaseName(std::move(databaseName)) {
  BuildScripts();
}

void TDatabaseFixer::BuildScripts() {
  ArrayOfTables objects;
  m_reader.GetTablesAndViews(m_databaseName, objects);
  m_items.clear();
  m_count = 0;
  if (objects.empty()) return;
  // This placeholder keeps ItemIndex equal to the position in m_items, which GetScript relies on
  // for its lookup.
  m_items.emplace_back();  // index 0 holds no item
  for (const TableView_record& object : objects) {
    if (object.ObjName.find(' ') == std::string::npos) continue;
    TableViewScriptRecord item;
    item.OldName = object.ObjName;
    item.ItemIndex = ++m_count;
    item.NewName = object.ObjName;
    std::replace(item.NewName.begin(), item.NewName.end(), ' ', '_');
    item.IsView = object.ObjType == 'V';
    m_items.push_back(item);
    // The item must already be in m_items here, because GetScript finds it there by index.
    m_items.back().Script = GetScript(item.ItemIndex, item.IsView);
    // A table "Order Items" is counted under "Order_Items_alias", a view of that name under
    // "Order_Items".
    m_items.back().NewNameCount = CountObjects(item.IsView ? item.NewName : item.NewName + "_alias");
  }
}

std::string TDatabaseFixer::GetScript(std::int32_t k, bool isView) const {
  const TableViewScriptRecord& item = m_items.at(static_cast<std::size_t>(k));
  const std::filesystem::path folder(m_reader.Connection().GetFixScriptsDir());
  const std::string text = readTemplate(folder / (isView ? "CreateView.sql" : "CreateUpdatableView.sql"));
  return ReplaceMarkerIgnoringCase(ReplaceMarkerIgnoringCase(text, "{{__OLD_NAME__}}", item.OldName),
                                   "{{__NEW_NAME__}}", item.NewName);
}

std::int32_t TDatabaseFixer::CountObjects(const std::string& name) {
  ArrayOfTables objects;
  m_reader.GetTablesAndViews(m_databaseName, objects);
  return static_cast<std::int32_t>(std::count_if(
      objects.begin(), objects.end(), [&](const TableView_record& o) { return o.ObjName == name; }));
}

bool TDatabaseFixer::NeedsFix() const noexcept {
  // Starting at 1 skips the placeholder, whose count of 0 would otherwise report a fix as needed.
  for (std::size_t i = 1; i < m_items.size(); ++i) {
    if (m_items[i].NewNameCount == 0) return true;
  }
  return false;
}

}  // namespace quillmar::schema
