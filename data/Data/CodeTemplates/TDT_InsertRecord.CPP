// Desktop program: adds one row to the table through its generated
// data-access class. The identity column is filled by the server.
#include <stdio.h>
#include <string.h>

#include "{{__MODULE_NAME__}}.h"

// Answers 0, or -1 with the error on stderr.
int Insert{{__NAKED_CLASS_NAME:ID_C__}}Record(const pq7_connection_t* connection)
{
  char err[512] = "";
  {{__TOLLERY_MEMBERS__}}
  {{__CLASS_NAME:ID_C__}} table("{{__TABLE_NAME:SQL_C__}}", connection, NULL);
  if (table.CreateRecord(sample_record, err, sizeof err) != 0)
  {
    fprintf(stderr, "%s\n", err);
    return -1;
  }
  return 0;
}
