// The schema operations of the shared data module: databases of the server,
// tables and views of one database, columns of one table or view, the
// user-defined structures of "Data/UDS/", the DB2 database directory, the
// Access path over an ODBC data source, and the data model of a stored
// metadata document.
//
// The listings (databases, tables and views) never raise: a failed or empty
// query gives an empty part of the answer, and the failure is kept
// (LastFailure, LastListingFailure) for the callers that must not take it for
// an empty server or database. The columns of an object are read or fail:
// a columns query that gave no rows is an empty field list, a failed one
// raises SchemaReadError. A missing metadata script raises
// MetadataScriptError (from the reconnection), a missing or broken structure
// file GridFileError or ConversionError, a failing data-source open AdoError.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "schema/ado_connection.h"
#include "schema/data_model.h"
#include "schema/md_queries.h"
#include "schema/metadata_connection.h"
#include "schema/structure_source.h"

namespace quillmar::schema {

// A metadata read that failed (a connection that could not be made or was
// dropped, a refused login, a server error, a database name that cannot be
// put into a query). The text is one line that names the object, the
// database and the server's answer.
class SchemaReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// SQL type name of a structure member type ("String" -> "varchar", ...);
// empty text for a type outside the list.
std::string UdsTypeToSqlType(const std::string& structureType);

// SQL type name of a data-set field type; "unknown" for types without one.
std::string AdoFieldTypeToSqlType(AdoFieldType type);

// A value as it goes between the single quotes of an SQL string literal of
// the client's dialect: single quotes doubled, and for MySQL, whose literals
// treat the backslash as an escape, backslashes doubled too.
std::string SqlStringContent(const std::string& value, int clientCode);

// Why a name (of a database, table or view) cannot be put into a metadata
// script or a connect text: it holds a NUL character, or it is not valid
// UTF-8 (the sessions speak UTF-8, and a server reads a broken sequence its
// own way). Empty text when it can.
std::string NameRefusal(const std::string& name);

// Every occurrence of marker in text replaced by value (letter case counts).
std::string ReplaceMarker(std::string text, const std::string& marker, const std::string& value);

// A comma-separated list in the platform's comma-text form: entries are
// separated by commas and also by blanks or control characters outside
// double quotes; a double-quoted entry keeps its blanks (two double quotes
// inside it stand for one).
std::vector<std::string> SplitCommaText(const std::string& text);

// The columns of every table and view of one database, read with one query
// and kept per object name (the name as the table-and-view listing gives it,
// compared byte for byte: names that differ only in letter case are
// different objects).
class DatabaseColumns {
 public:
  // The fields of the object of that name, or null when the query gave no
  // rows for it.
  const ArrayOfFields* Find(const std::string& name) const;
  std::size_t ObjectCount() const noexcept { return m_fields.size(); }

 private:
  friend class SchemaReader;
  std::unordered_map<std::string, ArrayOfFields> m_fields;
};

class SchemaReader final : public StructureSource {
 public:
  // The connection set-up object, shared with the data module; it must
  // outlive the reader.
  explicit SchemaReader(MetadataConnection& connection);

  MetadataConnection& Connection() noexcept { return m_connection; }

  static bool IsSystemObject(const std::string& name) { return schema::IsSystemObject(name); }

  // DATABASE_NAME of every row of the databases script, in row order. A
  // failing query gives no names; its error text is kept (LastFailure).
  void GetDatabases(DatabasesArray& databases);
  // The error text of the last failing databases query since the last
  // ClearLastFailure (a refused login, an unreachable server, missing
  // rights); empty when none failed. The answers stay empty on failure; this
  // says why.
  const std::string& LastFailure() const noexcept { return m_lastFailure; }
  void ClearLastFailure() noexcept { m_lastFailure.clear(); }
  // The names that the DB2 directory library reads from
  // GetDb2Path() + "DB2/SQLDBDIR/SQLDBDIR".
  void GetDb2Databases(DatabasesArray& databases);
  // The setting "Db2Path" of the settings file beside the program (expected
  // to end with "/"); empty when unset.
  std::string GetDb2Path() const;

  // The database's tables (ObjType 'T', ReadOnly false) then views ('V',
  // ReadOnly true), then the structures of "UDS.dat". A list that cannot be
  // read is answered as one without rows; LastListingFailure says so.
  void GetTablesAndViews(const std::string& database, ArrayOfTables& model);
  // Why the most recent table-and-view listing (GetTablesAndViews,
  // GetTablesViewsAndColumnsMD) is incomplete: which list of which database
  // could not be read, with the server's text, as one line; empty when both
  // lists were read (with or without rows).
  const std::string& LastListingFailure() const noexcept { return m_listingFailure; }
  // Appends one object per line of "UDS.dat" after the last table-and-view
  // query's objects (an empty line gives an empty object).
  void AppendUdsObjects(ArrayOfTables& model) override;

  // A structure's members, or the object's columns: taken from columns
  // (when given and it holds the object), otherwise read with GetColumnsMD.
  void GetTableFields(const std::string& database, const std::string& name, bool isStructure,
                      ArrayOfFields& fields, const DatabaseColumns* columns = nullptr);
  // The columns of one table or view, with the identity column marked for
  // the types that have an identity query. A columns query that ran without
  // rows gives an empty list, and so does an object name that cannot be put
  // into the script (NameRefusal; logged), which names no object. A columns
  // or identity query that fails, or a database that cannot be connected,
  // raises SchemaReadError, with fields left empty.
  void GetColumnsMD(const std::string& database, const std::string& table, ArrayOfFields& fields);
  // The columns of every table and view of the database with one query of
  // the database type's "DatabaseColumns.sql". False, with columns empty,
  // when the type has no such script or the query fails; the caller then
  // reads each object with GetColumnsMD. Objects whose names do not come
  // back unchanged through the library's rows (outer blanks or control
  // characters, more than 128 bytes) are left out by the script, so they are
  // read one at a time as well.
  bool GetDatabaseColumnsMD(const std::string& database, DatabaseColumns& columns);
  // GetTablesAndViews (database, model) and then GetDatabaseColumnsMD
  // (database, columns), with the same results, the same errors and the same
  // library log lines, in less time: where the type has the bulk columns
  // script, the database is connected once and the table and view listings
  // run while the columns query runs, each on a connection of its own (made
  // with the same connection settings as every query object, and closed once
  // its rows are taken). Answers what GetDatabaseColumnsMD answers.
  bool GetTablesViewsAndColumnsMD(const std::string& database, ArrayOfTables& model,
                                  DatabaseColumns& columns);
  // The members of structure name from its grid file "Data/UDS/<name>.dat".
  // A member row whose Name, Type and Length cells are all empty (what the
  // editor leaves when the only member is deleted) is no member. Throws
  // GridFileError or ConversionError; their texts name the structure and
  // its file, and a Length that is no number also the member row.
  void LoadUdsFields(const std::string& name, ArrayOfFields& fields) override;
  // MetadataConnection::LogMessage.
  void LogLine(std::string_view text) override { MetadataConnection::LogMessage(text); }

  // Access path: the ODBC connection string of a data source whose entry
  // names a database file ("DBQ" or "Database").
  std::string GetAccessConnectionString(const std::string& dataSource) const;
  // Opens the data source; databaseName receives the data source name. The
  // user id and password are not used (the file's data source needs none).
  // Throws AdoError, without connecting, when the database file the entry
  // names ("DBQ", else "Database") does not exist.
  void ConnectAccessDsn(const std::string& dataSource, const std::string& userId, const std::string& password,
                        std::string& databaseName);
  void GetTablesAdo(ArrayOfTables& model);
  void GetColumnsAdo(const std::string& database, const std::string& table, ArrayOfFields& fields);
  void GetTableFieldsAdo(const std::string& database, const std::string& name, bool isStructure,
                         ArrayOfFields& fields);

  // The data model of a metadata document; errors empty the model and are
  // logged (see metadata_document.h).
  void LoadDataModel(const std::filesystem::path& path, ArrayOfTables& model);

  int LastTableCount = 0;
  int LastViewCount = 0;
  std::filesystem::path UdsFolder;
  std::filesystem::path UdsListFile;
  std::vector<std::string> UdsNames;

  TADOConnection ADOConn;
  TADOTable ADOTable;

 private:
  // Re-initialises the metadata library for one database
  // (MetadataConnection::DatabaseConnectText) and re-reads the scripts.
  // Answers false, with the reason logged and put in failure, for a
  // database name that cannot be used (NameRefusal, or too long for the
  // connection record); the library is then left without a connection.
  bool reconnect(const std::string& database, std::string& failure);
  bool reconnect(const std::string& database) {
    std::string failure;
    return reconnect(database, failure);
  }
  // The table and view listing of GetTablesAndViews on the connection that
  // reconnect set.
  void listTablesAndViews(const std::string& database, ArrayOfTables& model);
  // The model of a listing that could not be made at all: no tables or
  // views, the structures after them.
  void listNothing(const std::string& database, const std::string& failure, ArrayOfTables& model);
  // The fields of a bulk columns query's rows, per object; false when the
  // query failed.
  static bool collectDatabaseColumns(const TMDColumns& query, DatabaseColumns& columns);
  void setUdsFiles();

  MetadataConnection& m_connection;
  std::string m_lastFailure;
  std::string m_listingFailure;
};

}  // namespace quillmar::schema
