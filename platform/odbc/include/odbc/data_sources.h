// The ODBC data sources the driver manager knows (user and system odbc.ini)
// and the values of their entries.
#pragma once

#include <string>
#include <vector>

namespace quillmar::odbc {

// Names of the user data sources, then the system ones, in the order the
// driver manager lists them; empty when the driver manager cannot be asked.
std::vector<std::string> dataSourceNames();

// The value of key in the entry of dataSource in the user or system
// odbc.ini; empty when the source, the key or the value is missing.
std::string dataSourceValue(const std::string& dataSource, const std::string& key);

}  // namespace quillmar::odbc
