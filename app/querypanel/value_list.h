#pragma once

// The value lists the query panel asks its schema source for (TKDBInfo's
// SQLValues): a query run on an ODBC data source, its first column the
// values and its second their captions.

#include <string>
#include <vector>

namespace quillmar::querypanel {

// Why a query's result gives no value list.
inline constexpr const char* kFieldCountMessage = "Field count must be >= 2";

// True when name can name an ODBC data source: not empty, and none of the
// characters ODBC refuses in data source names, nor "=" (which would make it
// a connection string).
bool IsDataSourceName(const std::string& name) noexcept;

// Empties values and captions, then runs sql on the ODBC data source
// dataSource (no login): for every row, in result order, the first column's
// text goes to values and the second column's text to captions; further
// columns are ignored. Any failure (a name that is no data source name, no
// such source, a bad query, fewer than two columns) ends the lists silently
// with the rows read so far.
void ReadValueList(const std::string& dataSource, const std::string& sql, std::vector<std::string>& values,
                   std::vector<std::string>& captions);

}  // namespace quillmar::querypanel
