/*
 * Lays out mddatabases_t as two Text columns and defines the MDDatabases table class on that
 * layout.
 */
#include "pq7/c_mddatabases.h"

#include "pq7/table_class_body.h"

PQ7_DEFINE_RECORD_LAYOUT(kLayout, "MDDatabases", mddatabases_t,
                         PQ7_COLUMN(mddatabases_t, DATABASE_NAME, "DATABASE_NAME", Text),
                         PQ7_COLUMN(mddatabases_t, OWNER, "OWNER", Text))

PQ7_DEFINE_TABLE_CLASS(MDDatabases, mddatabases, kLayout)
