// CMDPKeys: the generated table class of mdpkeys_t (members: pq7/pq7_table_class.h).
#pragma once

#include "pq7/pq7_table_class.h"
#include "pq7/pq7_metadata.h"

class PQ7_API CMDPKeys final : public CPq7TableBase {
  PQ7_TABLE_CLASS(CMDPKeys, mdpkeys_t)
};
