// CUserProject: the generated table class of userproject_t (members: pq7/pq7_table_class.h).
#pragma once

#include "pq7/pq7_table_class.h"
#include "pq7/pq7_kestrin.h"

class PQ7_API CUserProject final : public CPq7TableBase {
  PQ7_TABLE_CLASS(CUserProject, userproject_t)
};
