/*
 * Maps five Text members of mdpkeys_t, from DATABASE_NAME down to COLUMN_NAME, to columns of the
 * same names, then defines the MDPKeys table class on them.
 */
#include "pq7/c_mdpkeys.h"

#include "pq7/table_class_body.h"

PQ7_DEFINE_RECORD_LAYOUT(kLayout, "MDPKeys", mdpkeys_t,
                         PQ7_COLUMN(mdpkeys_t, DATABASE_NAME, "DATABASE_NAME", Text),
                         PQ7_COLUMN(mdpkeys_t, OWNER, "OWNER", Text),
                         PQ7_COLUMN(mdpkeys_t, TABLE_NAME, "TABLE_NAME", Text),
                         PQ7_COLUMN(mdpkeys_t, KEY_NAME, "KEY_NAME", Text),
                         PQ7_COLUMN(mdpkeys_t, COLUMN_NAME, "COLUMN_NAME", Text))

PQ7_DEFINE_TABLE_CLASS(MDPKeys, mdpkeys, kLayout)
