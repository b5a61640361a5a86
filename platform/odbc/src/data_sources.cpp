/*
 * Lists the data sources known to the ODBC driver manager and reads single settings of theirs from
 * odbc.ini. Both functions select user and system sources together before they query, and neither
 * reports a failure: the caller gets an empty or shorter result.
 */
#include "odbc/data_sources.h"

#include <odbcinst.h>

#include <algorithm>

#include "odbc/handles.h"

namespace quillmar::odbc {

std::vector<std::string> dataSourceNames() {
  std::vector<std::string> names;
  Environment environment;
  environment.open();
  if (!environment) return names;
  SQLSetConfigMode(ODBC_BOTH_DSN);

  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR description[512];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  // The end of the list and a failed call both stop the loop; names already read are still
  // returned.
  while (succeeded(SQLDataSources(environment.get(), direction, name, sizeof name, &nameLength, description,
                                  sizeof description, &descriptionLength))) {
    direction = SQL_FETCH_NEXT;
    names.emplace_back(reinterpret_cast<const char*>(name));
  }
  return names;
}

std::string dataSourceValue(const std::string& dataSource, const std::string& key) {
  if (dataSource.empty()) return {};
  char buffer[4096] = {};
  SQLSetConfigMode(ODBC_BOTH_DSN);
  const int length = SQLGetPrivateProfileString(dataSource.c_str(), key.c_str(), "", buffer,
                                                static_cast<int>(sizeof buffer), "odbc.ini");
  if (length <= 0) return {};
  // Capped at 4095, so the string stays inside the buffer whatever count is reported.
  return std::string(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof buffer - 1)));
}

}  // namespace quillmar::odbc
