/*
 * Takes the driver manager's data source names and looks up each one's entry to keep or drop it.
 */
#include "schema/odbc_sources.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "odbc/data_sources.h"

namespace quillmar::schema {
namespace {

bool namesDatabaseFile(const std::string& dataSource) {
  // A DBQ value is enough, even if its file is gone.
  if (!odbc::dataSourceValue(dataSource, "DBQ").empty()) return true;
  const std::string database = odbc::dataSourceValue(dataSource, "Database");
  if (database.empty()) return false;
  std::error_code error;
  // A path that cannot be examined gives false here instead of throwing.
  return std::filesystem::is_regular_file(database, error);
}

}  // namespace

std::vector<std::string> listFileDataSources() {
  std::vector<std::string> names;
  for (std::string& dataSource : odbc::dataSourceNames()) {
    if (namesDatabaseFile(dataSource)) names.push_back(std::move(dataSource));
  }
  return names;
}

}  // namespace quillmar::schema
