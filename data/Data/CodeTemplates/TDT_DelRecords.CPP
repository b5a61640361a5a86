// Desktop program: deletes the rows of the table that a WHERE phrase
// selects, through the table's generated data-access class.
#include <stdio.h>

#include <string>

#include "{{__MODULE_NAME__}}.h"

// where_phrase: for example "WHERE qty = 0"; an empty phrase deletes every
// row. Answers the number of rows deleted, or -1 with the error on stderr.
int Delete{{__NAKED_CLASS_NAME:ID_C__}}Records(const pq7_connection_t* connection, const char* where_phrase)
{
  char err[512] = "";
  {{__CLASS_NAME:ID_C__}} table("{{__TABLE_NAME:SQL_C__}}", connection, NULL);
  std::string sql = "DELETE FROM {{__TABLE_NAME:SQL_C__}} ";
  sql += where_phrase;
  const int32_t deleted = table.DeleteRecords(sql.c_str(), err, sizeof err);
  if (deleted < 0) fprintf(stderr, "%s\n", err);
  return deleted;
}
