/*
 * Ties each listed member of mdcolumns_t to a column name and a kind, then defines the MDColumns
 * table class on that layout.
 */
#include "pq7/c_mdcolumns.h"

#include "pq7/table_class_body.h"

// Only ORDINAL_POSITION and CHARACTER_MAXIMUM_LENGTH are Long; the other five are Text.
PQ7_DEFINE_RECORD_LAYOUT(kLayout, "MDColumns", mdcolumns_t,
                         PQ7_COLUMN(mdcolumns_t, DATABASE_NAME, "DATABASE_NAME", Text),
                         PQ7_COLUMN(mdcolumns_t, OWNER, "OWNER", Text),
                         PQ7_COLUMN(mdcolumns_t, TABLE_NAME, "TABLE_NAME", Text),
                         PQ7_COLUMN(mdcolumns_t, COLUMN_NAME, "COLUMN_NAME", Text),
                         PQ7_COLUMN(mdcolumns_t, ORDINAL_POSITION, "ORDINAL_POSITION", Long),
                         PQ7_COLUMN(mdcolumns_t, DATA_TYPE, "DATA_TYPE", Text),
                         PQ7_COLUMN(mdcolumns_t, CHARACTER_MAXIMUM_LENGTH, "CHARACTER_MAXIMUM_LENGTH", Long))

PQ7_DEFINE_TABLE_CLASS(MDColumns, mdcolumns, kLayout)
