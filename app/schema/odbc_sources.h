// The ODBC data sources that stand for a database file (an Access database
// through the MDBTools driver, an SQLite file through the SQLite3 driver):
// those whose entry in the user or system odbc.ini has a "DBQ" value, or a
// "Database" value naming an existing file. Server data sources, whose
// "Database" is a database name on a server, are left out.
#pragma once

#include <string>
#include <vector>

namespace quillmar::schema {

// Names in the order the driver manager lists them (user data sources, then
// system ones); empty when the driver manager cannot be asked.
std::vector<std::string> listFileDataSources();

}  // namespace quillmar::schema
