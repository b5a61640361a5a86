// The name fixer of one database: the tables and views whose names hold a
// blank, the blank-free name each should be reachable under, the fix script
// that would create it (from the templates of the fix-script folder), and
// whether the database still needs fixing. No operation runs the scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schema/schema_reader.h"
#include "schema/script_text.h"  // ReplaceMarkerIgnoringCase fills the fix-script templates

namespace quillmar::schema {

// A fix-script template that cannot be read: "Cannot open file <path>".
class FixScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TableViewScriptRecord {
  std::string OldName;
  std::int32_t ItemIndex = 0;  // the item's own index, from 1
  bool IsView = false;
  std::string Script;
  std::string NewName;  // OldName with every blank replaced by "_"
  // Objects of the database already named like the fix's result: NewName
  // for a view, NewName + "_alias" for a table.
  std::int32_t NewNameCount = 0;
};

// Items at indices 1 to n; index 0 holds no item (no entries at all when the
// database has no objects).
using TableViewScriptArray = std::vector<TableViewScriptRecord>;

class TDatabaseFixer {
 public:
  // Reads the database's objects through reader and builds the items. Throws
  // FixScriptError when a template is missing and some name holds a blank,
  // MetadataScriptError when a metadata script is missing.
  TDatabaseFixer(SchemaReader& reader, std::string databaseName);

  // True when some item has no object of its blank-free name yet.
  bool NeedsFix() const noexcept;

  const std::string& DatabaseName() const noexcept { return m_databaseName; }
  const TableViewScriptArray& Items() const noexcept { return m_items; }
  std::int32_t Count() const noexcept { return m_count; }

  // The filled template of item k: "CreateView.sql" for a view,
  // "CreateUpdatableView.sql" for a table; markers replaced without regard
  // to letter case.
  std::string GetScript(std::int32_t k, bool isView) const;
  // The number of the database's objects named exactly name.
  std::int32_t CountObjects(const std::string& name);

 private:
  void BuildScripts();

  SchemaReader& m_reader;
  std::string m_databaseName;
  TableViewScriptArray m_items;
  std::int32_t m_count = 0;
};

}  // namespace quillmar::schema
