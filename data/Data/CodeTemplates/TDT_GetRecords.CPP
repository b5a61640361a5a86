// Desktop program: reads the rows of the table through its generated
// data-access class and prints one line per row.
#include <stdio.h>

#include "{{__MODULE_NAME__}}.h"

// A date member as text (year-month-day hour:minute:second), or NULL.
static const char* DateToString(const pq7_date_t& d)
{
  static char text[32];
  if (d.valid != PQ7_DATE_SET) return "NULL";
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", (int)d.date_time.tm_year,
           (int)d.date_time.tm_mon, (int)d.date_time.tm_mday, (int)d.date_time.tm_hour,
           (int)d.date_time.tm_min, (int)d.date_time.tm_sec);
  return text;
}

// Answers the number of rows printed, or -1 with the error on stderr.
int Get{{__NAKED_CLASS_NAME:ID_C__}}Records(const pq7_connection_t* connection)
{
  char err[512] = "";
  {{__CLASS_NAME:ID_C__}} table("{{__TABLE_NAME:SQL_C__}}", connection, NULL);
  if (!table.IsConnected())
  {
    table.GetError(err, sizeof err);
    fprintf(stderr, "%s\n", err);
    return -1;
  }
  {{__RECORD_STRUCTURE_NAME:ID_C__}}* rec_ptr = NULL;
  const int32_t count = table.GetRecordSet(&rec_ptr, 1, 0x7fffffff, err, sizeof err);
  if (count < 0)
  {
    fprintf(stderr, "%s\n", err);
    return -1;
  }
  for (int32_t j = 0; j < count; j++)
  {
{{__CPP_MEMBERS_EX__}}
  }
  table.FreeRecordSet(rec_ptr);
  return count;
}
