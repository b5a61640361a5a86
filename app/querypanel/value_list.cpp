/*
 * Fills a value list and its captions by running a query over ODBC, treating a failure as the end
 * of the list.
 */
#include "querypanel/value_list.h"

#include <exception>
#include <stdexcept>

#include "sqlapi/sqlapi.h"

namespace quillmar::querypanel {

bool IsDataSourceName(const std::string& name) noexcept {
  return !name.empty() && name.find_first_of("[]{}(),;?*=!@\\") == std::string::npos;
}

void ReadValueList(const std::string& dataSource, const std::string& sql, std::vector<std::string>& values,
                   std::vector<std::string>& captions) {
  values.clear();
  captions.clear();
  try {
    if (!IsDataSourceName(dataSource)) return;
    SAConnection connection;
    // The name is passed as the whole connection string, which is why names with ";" or "=" are
    // refused above.
    connection.Connect(SAString(dataSource), SAString(""), SAString(""), SA_ODBC_Client);
    SACommand query(&connection, SAString(sql));
    query.Execute();
    // Checked before the first fetch, so a result that is too narrow leaves both lists empty.
    if (query.FieldCount() < 2) throw std::runtime_error(kFieldCountMessage);
    while (query.FetchNext()) {
      values.push_back(query.Field(1).asString().str());
      captions.push_back(query.Field(2).asString().str());
    }
  } catch (const std::exception&) {
    // The list ends with the rows read so far.
  }
}

}  // namespace quillmar::querypanel
