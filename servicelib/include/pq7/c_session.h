// CSession: the generated table class of session_t.
#pragma once

#include "pq7/pq7_table_base.h"
#include "pq7/pq7_kestrin.h"

class PQ7_API CSession final : public CPq7TableBase {
 public:
  static constexpr const char* kClassName = "CSession";

  explicit CSession(const char* tableName = kClassName, const pq7_connection_t* connection = nullptr,
                    const char* sql = nullptr);

  pq7_handle_t Create(const char* tableName, const pq7_connection_t* connection, const char* sql) override;
  int32_t Free(pq7_handle_t handle) override;

  // The first row of the current command's result; 0 or -1.
  int32_t GetRecord(session_t* record, char* err, int32_t errlen);
  // Rows first to last - 1 of the current command's result; the count or -1.
  int32_t GetRecordSet(session_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen);
  // Inserts the record (its written columns, parameters :1, :2 ...).
  int32_t CreateRecord(const session_t* rec_ptr, char* err, int32_t errlen);
  // Writes the record into the rows the WHERE phrase selects.
  int32_t UpdateRecord(const session_t* rec_ptr, const char* where, char* err, int32_t errlen);
  // Executes the statement unchanged; the rows affected.
  int32_t DeleteRecords(const char* sql, char* err, int32_t errlen);
  int32_t ExecuteLibCall(pq7_lib_call_t* call);
  int32_t FreeRecordSet(session_t* array);

 protected:
  session_t* m_RecordSet;
};
