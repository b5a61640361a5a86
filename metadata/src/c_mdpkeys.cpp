#include "pq7/c_mdpkeys.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(mdpkeys_t, DATABASE_NAME, "DATABASE_NAME", Text),
    PQ7_COLUMN(mdpkeys_t, OWNER, "OWNER", Text),
    PQ7_COLUMN(mdpkeys_t, TABLE_NAME, "TABLE_NAME", Text),
    PQ7_COLUMN(mdpkeys_t, KEY_NAME, "KEY_NAME", Text),
    PQ7_COLUMN(mdpkeys_t, COLUMN_NAME, "COLUMN_NAME", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"MDPKeys", sizeof(mdpkeys_t), kColumns};

}  // namespace

CMDPKeys::CMDPKeys(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CMDPKeys::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) {
  return createObject<CMDPKeys>(tableName, connection, sql);
}

int32_t CMDPKeys::Free(pq7_handle_t handle) { return freeObject<CMDPKeys>(handle, "CMDPKeys::Free"); }

int32_t CMDPKeys::GetRecord(mdpkeys_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CMDPKeys::GetRecord");
}

int32_t CMDPKeys::GetRecordSet(mdpkeys_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CMDPKeys::GetRecordSet");
}

int32_t CMDPKeys::ExecuteLibCall(pq7_lib_call_t* call) { return dispatchLibCall(*this, m_RecordSet, call); }

int32_t CMDPKeys::FreeRecordSet(mdpkeys_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateMDPKeysClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) noexcept {
  return quillmar::runtime::createClass<CMDPKeys>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteMDPKeysCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CMDPKeys>(handle, call);
}

PQ7_API int32_t FreeMDPKeysClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CMDPKeys>(handle);
}

PQ7_API int32_t get_mdpkeys_record(pq7_handle_t handle, mdpkeys_t* record, const char* sql, char* err,
                                   int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CMDPKeys>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_mdpkeys_record_set(pq7_handle_t handle, mdpkeys_t** out, void* /*unused*/, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CMDPKeys>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t free_mdpkeys_record_set(pq7_handle_t handle, mdpkeys_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CMDPKeys>(handle, records);
}

PQ7_API int32_t get_mdpkeys_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CMDPKeys>(handle, out, err, errlen);
}

PQ7_API int32_t free_mdpkeys_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CMDPKeys>(handle, metadata);
}

PQ7_API int32_t set_mdpkeys_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CMDPKeys>(handle, on);
}

PQ7_API int32_t commit_mdpkeys(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CMDPKeys>(handle);
}

PQ7_API int32_t rollback_mdpkeys(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CMDPKeys>(handle);
}

}  // extern "C"
