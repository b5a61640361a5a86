#include "pq7/c_mdtables.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(mdtables_t, TABLE_NAME, "TABLE_NAME", Text),
    PQ7_COLUMN(mdtables_t, TABLE_TYPE, "TABLE_TYPE", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"MDTables", sizeof(mdtables_t), kColumns};

}  // namespace

CMDTables::CMDTables(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CMDTables::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) {
  return createObject<CMDTables>(tableName, connection, sql);
}

int32_t CMDTables::Free(pq7_handle_t handle) { return freeObject<CMDTables>(handle, "CMDTables::Free"); }

int32_t CMDTables::GetRecord(mdtables_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CMDTables::GetRecord");
}

int32_t CMDTables::GetRecordSet(mdtables_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CMDTables::GetRecordSet");
}

int32_t CMDTables::ExecuteLibCall(pq7_lib_call_t* call) { return dispatchLibCall(*this, m_RecordSet, call); }

int32_t CMDTables::FreeRecordSet(mdtables_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateMDTablesClass(const char* table_name, const pq7_connection_t* connection,
                                         const char* sql) noexcept {
  return quillmar::runtime::createClass<CMDTables>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteMDTablesCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CMDTables>(handle, call);
}

PQ7_API int32_t FreeMDTablesClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CMDTables>(handle);
}

PQ7_API int32_t get_mdtables_record(pq7_handle_t handle, mdtables_t* record, const char* sql, char* err,
                                    int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CMDTables>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_mdtables_record_set(pq7_handle_t handle, mdtables_t** out, void* /*unused*/,
                                        uint32_t first, uint32_t last, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CMDTables>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t free_mdtables_record_set(pq7_handle_t handle, mdtables_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CMDTables>(handle, records);
}

PQ7_API int32_t get_mdtables_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                      int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CMDTables>(handle, out, err, errlen);
}

PQ7_API int32_t free_mdtables_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CMDTables>(handle, metadata);
}

PQ7_API int32_t set_mdtables_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CMDTables>(handle, on);
}

PQ7_API int32_t commit_mdtables(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CMDTables>(handle);
}

PQ7_API int32_t rollback_mdtables(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CMDTables>(handle);
}

}  // extern "C"
