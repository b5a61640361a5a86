// CAccounts: the generated table class of accounts_t (members: pq7/pq7_table_class.h).
#pragma once

#include "pq7/pq7_table_class.h"
#include "pq7/pq7_kestrin.h"

class PQ7_API CAccounts final : public CPq7TableBase {
  PQ7_TABLE_CLASS(CAccounts, accounts_t)
  PQ7_TABLE_CLASS_WRITES(accounts_t)
};
