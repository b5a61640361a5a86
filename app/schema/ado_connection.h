// The ADO stand-in of the Access path: a connection to an ODBC data source
// that names a database file (an Access file through the MDBTools driver, an
// SQLite file through the SQLite3 driver) and a table object that lists one
// table's columns, both over unixODBC. Column types are reported as the
// platform data-set field types that the schema reader maps to SQL names.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmar::schema {

// A failing open, with the driver manager's or driver's diagnostic text.
class AdoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Field types of a data set, as a table object reports them.
enum class AdoFieldType {
  Unknown,
  String,
  Memo,
  WideString,
  SmallInt,
  Integer,
  LargeInt,
  Boolean,
  Float,
  Currency,
  BCD,
  Date,
  Time,
  DateTime,
  AutoInc,
  FixedChar,
  Bytes,
  Blob,
  Guid,
};

// The field type of a column of ODBC type sqlType; integer columns whose
// values the source generates itself are auto-increment fields.
AdoFieldType AdoFieldTypeFromOdbc(int sqlType, bool autoUnique) noexcept;

struct AdoField {
  std::string name;
  AdoFieldType type = AdoFieldType::Unknown;
  // As a data-set field reports it: the length in characters for text
  // fields, the number of decimals for BCD fields, 0 for every other type.
  std::int32_t size = 0;
};

// The value of one key of a data source's entry in the user or system
// odbc.ini; empty when the data source or the key is missing.
std::string OdbcDataSourceValue(const std::string& dataSource, const std::string& key);

class TADOConnection {
 public:
  TADOConnection();
  ~TADOConnection();
  TADOConnection(const TADOConnection&) = delete;
  TADOConnection& operator=(const TADOConnection&) = delete;

  std::string ConnectionString;

  // Connects with ConnectionString (an ODBC connection string). Throws
  // AdoError with the diagnostic when the connection fails.
  void Open();
  void Close() noexcept;
  bool Connected() const noexcept;

  // The names of the tables and views, system tables left out, in the order
  // the driver lists them. Throws AdoError when not connected.
  std::vector<std::string> GetTableNames() const;

 private:
  friend class TADOTable;
  struct Handles;
  std::unique_ptr<Handles> m_handles;
};

class TADOTable {
 public:
  explicit TADOTable(TADOConnection& connection) : m_connection(connection) {}

  std::string TableName;

  // Reads the columns of TableName. Throws AdoError when the connection is
  // closed or the table has no columns (it does not exist).
  void Open();
  void Close() noexcept {
    m_fields.clear();
    m_open = false;
  }
  bool Active() const noexcept { return m_open; }
  const std::vector<AdoField>& Fields() const noexcept { return m_fields; }

 private:
  TADOConnection& m_connection;
  std::vector<AdoField> m_fields;
  bool m_open = false;
};

}  // namespace quillmar::schema
