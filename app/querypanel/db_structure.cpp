/*
 * Passes schema requests to handlers and builds a searchable model from their answers. Rebuild
 * asks for the database names, then the tables with their fields, then the links, and replaces the
 * former content. The lookups compare names exactly, letter case included, and return pointers
 * into the model's own vectors, so those pointers must not be kept across a Clear or Rebuild.
 */
#include "db_structure.h"

namespace quillmar::querypanel {

std::vector<std::string> TKDBInfo::DBNames() {
  std::vector<std::string> names;
  if (OnDBNamesRequest) OnDBNamesRequest(*this, names);
  return names;
}

std::vector<std::string> TKDBInfo::Tables() {
  std::vector<std::string> tables;
  if (OnTablesRequest) OnTablesRequest(*this, tables);
  return tables;
}

TDBFieldList TKDBInfo::Fields(const std::string& tableName) {
  TDBFieldList fields;
  if (OnFieldsRequest) OnFieldsRequest(*this, tableName, fields);
  return fields;
}

TDBLinks TKDBInfo::Links() {
  TDBLinks links;
  if (OnLinksRequest) OnLinksRequest(*this, links);
  return links;
}

void TKDBInfo::SQLValues(const std::string& sql, std::vector<std::string>& values,
                         std::vector<std::string>& captions) {
  // Cleared first, so that without a handler the caller gets empty lists and not those of an
  // earlier query.
  values.clear();
  captions.clear();
  if (OnGetSQLValues) OnGetSQLValues(*this, sql, values, captions);
}

void TKDBStructure::Clear() {
  m_databases.clear();
  m_tables.clear();
  m_links.clear();
}

void TKDBStructure::Rebuild(TKDBInfo& source) {
  Clear();
  m_databases = source.DBNames();
  for (const std::string& name : source.Tables()) {
    // A name answered twice stays one table.
    if (FindTable(name) != nullptr) continue;
    // The fields are requested only after the duplicate test, so a repeated name costs no second
    // request and the first answer stays.
    m_tables.push_back(TDBTable{name, source.Fields(name)});
  }
  m_links = source.Links();
}

const TDBTable* TKDBStructure::FindTable(const std::string& name) const {
  for (const TDBTable& table : m_tables) {
    if (table.Name == name) return &table;
  }
  return nullptr;
}

const TDBFieldInfo* TKDBStructure::FindField(const std::string& table, const std::string& field) const {
  const TDBTable* found = FindTable(table);
  if (found == nullptr) return nullptr;
  for (const TDBFieldInfo& info : found->Fields) {
    if (info.FieldName == field) return &info;
  }
  return nullptr;
}

const TQueryOperator* TKDBStructure::FindOperator(const std::string& name) const {
  for (const TQueryOperator& op : Operators) {
    if (op.Name == name) return &op;
  }
  return nullptr;
}

// The pointers lead into Operators, which is public: adding or removing operators there can
// invalidate them.
std::vector<const TQueryOperator*> TKDBStructure::OperatorsFor(int fieldType) const {
  std::vector<const TQueryOperator*> found;
  for (const TQueryOperator& op : Operators) {
    if (op.AppliesTo.Contains(fieldType)) found.push_back(&op);
  }
  return found;
}

}  // namespace quillmar::querypanel
