#pragma once

// The query panel's schema: a source that answers requests for database
// names, tables, fields, links and value lists (TKDBInfo), and the schema
// model built from its answers (TKDBStructure). The model holds only what
// the source answered; it adds no fields on its own.

#include <functional>
#include <string>
#include <vector>

#include "query_operators.h"

namespace quillmar::querypanel {

// One field of a table: its name, size (as the source gives it, negative
// sizes included) and data type (a TFieldType ordinal).
struct TDBFieldInfo {
  std::string FieldName;
  int Size = 0;
  int DataType = ftUnknown;
  bool operator==(const TDBFieldInfo&) const = default;
};
using TDBFieldList = std::vector<TDBFieldInfo>;

// A link between two tables (a join the panel may offer).
struct TDBLink {
  std::string Table1;
  std::string Field1;
  std::string Table2;
  std::string Field2;
};
using TDBLinks = std::vector<TDBLink>;

// The schema source: every request is answered by its handler; an unset
// handler answers nothing. The lists arrive empty.
class TKDBInfo {
 public:
  std::function<void(TKDBInfo& sender, std::vector<std::string>& dbNames)> OnDBNamesRequest;
  std::function<void(TKDBInfo& sender, std::vector<std::string>& tableList)> OnTablesRequest;
  std::function<void(TKDBInfo& sender, const std::string& tableName, TDBFieldList& fieldList)>
      OnFieldsRequest;
  std::function<void(TKDBInfo& sender, TDBLinks& links)> OnLinksRequest;
  std::function<void(TKDBInfo& sender, const std::string& sql, std::vector<std::string>& values,
                     std::vector<std::string>& captions)>
      OnGetSQLValues;

  std::vector<std::string> DBNames();
  std::vector<std::string> Tables();
  TDBFieldList Fields(const std::string& tableName);
  TDBLinks Links();
  // The value list of a query: values and their captions, pairwise.
  void SQLValues(const std::string& sql, std::vector<std::string>& values,
                 std::vector<std::string>& captions);
};

// How values are shown and written.
struct TValueFormats {
  std::string DateFormat = "M/d/yyyy";
  std::string TimeFormat = "h:mm AMPM";
  std::string DateTimeFormat = "M/d/yyyy h:mm AMPM";
  std::string TrueText = "true";
  std::string FalseText = "false";
  bool QuoteDates = true;
  bool QuoteBooleans = true;
  std::string FullTableNameForm = "DB.OWNER.TABLE";
};

struct TDBTable {
  std::string Name;
  TDBFieldList Fields;
};

class TKDBStructure {
 public:
  // Empties the model (databases, tables, links).
  void Clear();
  // Clears the model and fills it from the source's requests: the database
  // names, the tables, the fields of each table, the links.
  void Rebuild(TKDBInfo& source);

  const std::vector<std::string>& DatabaseNames() const { return m_databases; }
  const std::vector<TDBTable>& Tables() const { return m_tables; }
  const TDBLinks& Links() const { return m_links; }
  const TDBTable* FindTable(const std::string& name) const;
  const TDBFieldInfo* FindField(const std::string& table, const std::string& field) const;

  // The operators offered, in order; FindOperator by name, null when absent.
  std::vector<TQueryOperator> Operators;
  const TQueryOperator* FindOperator(const std::string& name) const;
  // The operators that apply to a field type, in order.
  std::vector<const TQueryOperator*> OperatorsFor(int fieldType) const;

  TValueFormats ValueFormats;
  // Fields are never added on their own; the schema comes from the source.
  bool AutoAddFields = false;

 private:
  std::vector<std::string> m_databases;
  std::vector<TDBTable> m_tables;
  TDBLinks m_links;
};

}  // namespace quillmar::querypanel
