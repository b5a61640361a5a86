// CMDColumns: the generated table class of mdcolumns_t (members: pq7/pq7_table_class.h).
#pragma once

#include "pq7/pq7_table_class.h"
#include "pq7/pq7_metadata.h"

class PQ7_API CMDColumns final : public CPq7TableBase {
  PQ7_TABLE_CLASS(CMDColumns, mdcolumns_t)
};
