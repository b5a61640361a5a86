#include "pq7/c_session.h"

#include "pq7/table_class_body.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(session_t, i_UID, "UID", Long),
    PQ7_COLUMN(session_t, sz_SID, "SID", Text),
    PQ7_COLUMN(session_t, d_DateCreated, "DateCreated", Date),
    PQ7_COLUMN(session_t, b_Expired, "Expired", Bool),
};

constexpr quillmar::runtime::RecordLayout kLayout{"Session", sizeof(session_t), kColumns};

}  // namespace

PQ7_DEFINE_TABLE_CLASS(Session, session, kLayout)
PQ7_DEFINE_TABLE_CLASS_WRITES(Session, session, kLayout)
