/*
 * Lists the ODBC data sources that stand for a database file, leaving out those that name a
 * database in some other way. The driver manager is walked source by source, and each name is kept
 * if its stored settings point to a file.
 */
#include "odbc_sources.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <filesystem>
#include <system_error>

#include "schema/ado_connection.h"

namespace quillmar::ui {
namespace {

bool namesDatabaseFile(const std::string& dataSource) {
  // DBQ counts whenever it is filled in; Database may hold a plain database name, so it counts
  // just when a regular file exists there.
  if (!schema::OdbcDataSourceValue(dataSource, "DBQ").empty()) return true;
  const std::string database = schema::OdbcDataSourceValue(dataSource, "Database");
  if (database.empty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(database, error);
}

}  // namespace

std::vector<std::string> listFileDataSources() {
  std::vector<std::string> names;
  SQLHENV environment = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) return names;
  // ODBC requires the version to be set before the environment is used further.
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLSetConfigMode(ODBC_BOTH_DSN);

  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR description[512];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  // Ends on an error as well as at the end of the list, keeping the names found so far.
  while (SQL_SUCCEEDED(SQLDataSources(environment, direction, name, sizeof name, &nameLength, description,
                                      sizeof description, &descriptionLength))) {
    direction = SQL_FETCH_NEXT;
    const std::string dataSource(reinterpret_cast<const char*>(name));
    if (namesDatabaseFile(dataSource)) names.push_back(dataSource);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
  return names;
}

}  // namespace quillmar::ui
