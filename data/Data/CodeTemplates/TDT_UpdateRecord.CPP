// Desktop program: writes one record over the rows of the table that a
// WHERE phrase selects, through the table's generated data-access class.
// Every column but the identity column is written.
#include <stdio.h>
#include <string.h>

#include "{{__MODULE_NAME__}}.h"

// where_phrase: for example "WHERE id = 7". Answers 0, or -1 with the error
// on stderr.
int Update{{__NAKED_CLASS_NAME:ID_C__}}Record(const pq7_connection_t* connection, const char* where_phrase)
{
  char err[512] = "";
  {{__TOLLERY_MEMBERS__}}
  {{__CLASS_NAME:ID_C__}} table("{{__TABLE_NAME:SQL_C__}}", connection, NULL);
  if (table.UpdateRecord(sample_record, where_phrase, err, sizeof err) != 0)
  {
    fprintf(stderr, "%s\n", err);
    return -1;
  }
  return 0;
}
