// CMDViews: the generated table class of mdviews_t (members: pq7/pq7_table_class.h).
#pragma once

#include "pq7/pq7_table_class.h"
#include "pq7/pq7_metadata.h"

class PQ7_API CMDViews final : public CPq7TableBase {
  PQ7_TABLE_CLASS(CMDViews, mdviews_t)
};
