/*
 * Describes session_t once as a column layout and generates the Session class, its reads and its
 * writes from it.
 */
#include "pq7/c_session.h"

#include "pq7/table_class_body.h"

PQ7_DEFINE_RECORD_LAYOUT(kLayout, "Session", session_t, PQ7_COLUMN(session_t, i_UID, "UID", Long),
                         PQ7_COLUMN(session_t, sz_SID, "SID", Text),
                         PQ7_COLUMN(session_t, d_DateCreated, "DateCreated", Date),
                         PQ7_COLUMN(session_t, b_Expired, "Expired", Bool))

PQ7_DEFINE_TABLE_CLASS(Session, session, kLayout)
PQ7_DEFINE_TABLE_CLASS_WRITES(Session, session, kLayout)
