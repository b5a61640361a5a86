// CSession: the generated table class of session_t (members: pq7/pq7_table_class.h).
#pragma once

#include "pq7/pq7_table_class.h"
#include "pq7/pq7_kestrin.h"

class PQ7_API CSession final : public CPq7TableBase {
  PQ7_TABLE_CLASS(CSession, session_t)
  PQ7_TABLE_CLASS_WRITES(session_t)
};
