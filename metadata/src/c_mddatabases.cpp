#include "pq7/c_mddatabases.h"

#include "pq7/table_class_body.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(mddatabases_t, DATABASE_NAME, "DATABASE_NAME", Text),
    PQ7_COLUMN(mddatabases_t, OWNER, "OWNER", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"MDDatabases", sizeof(mddatabases_t), kColumns};

}  // namespace

PQ7_DEFINE_TABLE_CLASS(MDDatabases, mddatabases, kLayout)
