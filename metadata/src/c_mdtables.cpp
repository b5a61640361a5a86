/*
 * Lays out mdtables_t as two Text columns, without database or owner, for the MDTables class.
 */
#include "pq7/c_mdtables.h"

#include "pq7/table_class_body.h"

PQ7_DEFINE_RECORD_LAYOUT(kLayout, "MDTables", mdtables_t,
                         PQ7_COLUMN(mdtables_t, TABLE_NAME, "TABLE_NAME", Text),
                         PQ7_COLUMN(mdtables_t, TABLE_TYPE, "TABLE_TYPE", Text))

PQ7_DEFINE_TABLE_CLASS(MDTables, mdtables, kLayout)
