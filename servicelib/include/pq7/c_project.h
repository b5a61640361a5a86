// CProject: the generated table class of project_t (members: pq7/pq7_table_class.h).
#pragma once

#include "pq7/pq7_table_class.h"
#include "pq7/pq7_kestrin.h"

class PQ7_API CProject final : public CPq7TableBase {
  PQ7_TABLE_CLASS(CProject, project_t)
  PQ7_TABLE_CLASS_WRITES(project_t)
};
