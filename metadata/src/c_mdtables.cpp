#include "pq7/c_mdtables.h"

#include "pq7/table_class_body.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(mdtables_t, TABLE_NAME, "TABLE_NAME", Text),
    PQ7_COLUMN(mdtables_t, TABLE_TYPE, "TABLE_TYPE", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"MDTables", sizeof(mdtables_t), kColumns};

}  // namespace

PQ7_DEFINE_TABLE_CLASS(MDTables, mdtables, kLayout)
