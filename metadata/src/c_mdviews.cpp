/*
 * Maps five members of mdviews_t to columns and defines the MDViews table class on them.
 */
#include "pq7/c_mdviews.h"

#include "pq7/table_class_body.h"

// IS_UPDATABLE is declared Text like the other columns, not as a number.
PQ7_DEFINE_RECORD_LAYOUT(kLayout, "MDViews", mdviews_t,
                         PQ7_COLUMN(mdviews_t, DATABASE_NAME, "DATABASE_NAME", Text),
                         PQ7_COLUMN(mdviews_t, OWNER, "OWNER", Text),
                         PQ7_COLUMN(mdviews_t, TABLE_NAME, "TABLE_NAME", Text),
                         PQ7_COLUMN(mdviews_t, CHECK_OPTION, "CHECK_OPTION", Text),
                         PQ7_COLUMN(mdviews_t, IS_UPDATABLE, "IS_UPDATABLE", Text))

PQ7_DEFINE_TABLE_CLASS(MDViews, mdviews, kLayout)
