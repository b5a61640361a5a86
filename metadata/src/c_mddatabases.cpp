#include "pq7/c_mddatabases.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(mddatabases_t, DATABASE_NAME, "DATABASE_NAME", Text),
    PQ7_COLUMN(mddatabases_t, OWNER, "OWNER", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"MDDatabases", sizeof(mddatabases_t), kColumns};

}  // namespace

CMDDatabases::CMDDatabases(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CMDDatabases::Create(const char* tableName, const pq7_connection_t* connection,
                                  const char* sql) {
  return createObject<CMDDatabases>(tableName, connection, sql);
}

int32_t CMDDatabases::Free(pq7_handle_t handle) {
  return freeObject<CMDDatabases>(handle, "CMDDatabases::Free");
}

int32_t CMDDatabases::GetRecord(mddatabases_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CMDDatabases::GetRecord");
}

int32_t CMDDatabases::GetRecordSet(mddatabases_t** out, uint32_t first, uint32_t last, char* err,
                                   int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CMDDatabases::GetRecordSet");
}

int32_t CMDDatabases::ExecuteLibCall(pq7_lib_call_t* call) {
  return dispatchLibCall(*this, m_RecordSet, call);
}

int32_t CMDDatabases::FreeRecordSet(mddatabases_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateMDDatabasesClass(const char* table_name, const pq7_connection_t* connection,
                                            const char* sql) noexcept {
  return quillmar::runtime::createClass<CMDDatabases>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteMDDatabasesCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CMDDatabases>(handle, call);
}

PQ7_API int32_t FreeMDDatabasesClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CMDDatabases>(handle);
}

PQ7_API int32_t get_mddatabases_record(pq7_handle_t handle, mddatabases_t* record, const char* sql, char* err,
                                       int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CMDDatabases>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_mddatabases_record_set(pq7_handle_t handle, mddatabases_t** out, void* /*unused*/,
                                           uint32_t first, uint32_t last, char* err,
                                           int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CMDDatabases>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t free_mddatabases_record_set(pq7_handle_t handle, mddatabases_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CMDDatabases>(handle, records);
}

PQ7_API int32_t get_mddatabases_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                         int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CMDDatabases>(handle, out, err, errlen);
}

PQ7_API int32_t free_mddatabases_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CMDDatabases>(handle, metadata);
}

PQ7_API int32_t set_mddatabases_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CMDDatabases>(handle, on);
}

PQ7_API int32_t commit_mddatabases(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CMDDatabases>(handle);
}

PQ7_API int32_t rollback_mddatabases(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CMDDatabases>(handle);
}

}  // extern "C"
