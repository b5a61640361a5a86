// CMDDatabases: the generated table class of mddatabases_t.
#pragma once

#include "pq7/pq7_table_base.h"
#include "pq7/pq7_metadata.h"

class PQ7_API CMDDatabases final : public CPq7TableBase {
 public:
  static constexpr const char* kClassName = "CMDDatabases";

  explicit CMDDatabases(const char* tableName = kClassName, const pq7_connection_t* connection = nullptr,
                        const char* sql = nullptr);

  pq7_handle_t Create(const char* tableName, const pq7_connection_t* connection, const char* sql) override;
  int32_t Free(pq7_handle_t handle) override;

  // The first row of the current command's result; 0 or -1.
  int32_t GetRecord(mddatabases_t* record, char* err, int32_t errlen);
  // Rows first to last - 1 of the current command's result; the count or -1.
  int32_t GetRecordSet(mddatabases_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen);
  int32_t ExecuteLibCall(pq7_lib_call_t* call);
  int32_t FreeRecordSet(mddatabases_t* array);

 protected:
  mddatabases_t* m_RecordSet;
};
