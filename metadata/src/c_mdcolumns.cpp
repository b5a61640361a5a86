#include "pq7/c_mdcolumns.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(mdcolumns_t, DATABASE_NAME, "DATABASE_NAME", Text),
    PQ7_COLUMN(mdcolumns_t, OWNER, "OWNER", Text),
    PQ7_COLUMN(mdcolumns_t, TABLE_NAME, "TABLE_NAME", Text),
    PQ7_COLUMN(mdcolumns_t, COLUMN_NAME, "COLUMN_NAME", Text),
    PQ7_COLUMN(mdcolumns_t, ORDINAL_POSITION, "ORDINAL_POSITION", Long),
    PQ7_COLUMN(mdcolumns_t, DATA_TYPE, "DATA_TYPE", Text),
    PQ7_COLUMN(mdcolumns_t, CHARACTER_MAXIMUM_LENGTH, "CHARACTER_MAXIMUM_LENGTH", Long),
};

constexpr quillmar::runtime::RecordLayout kLayout{"MDColumns", sizeof(mdcolumns_t), kColumns};

}  // namespace

CMDColumns::CMDColumns(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CMDColumns::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) {
  return createObject<CMDColumns>(tableName, connection, sql);
}

int32_t CMDColumns::Free(pq7_handle_t handle) { return freeObject<CMDColumns>(handle, "CMDColumns::Free"); }

int32_t CMDColumns::GetRecord(mdcolumns_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CMDColumns::GetRecord");
}

int32_t CMDColumns::GetRecordSet(mdcolumns_t** out, uint32_t first, uint32_t last, char* err,
                                 int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CMDColumns::GetRecordSet");
}

int32_t CMDColumns::ExecuteLibCall(pq7_lib_call_t* call) { return dispatchLibCall(*this, m_RecordSet, call); }

int32_t CMDColumns::FreeRecordSet(mdcolumns_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateMDColumnsClass(const char* table_name, const pq7_connection_t* connection,
                                          const char* sql) noexcept {
  return quillmar::runtime::createClass<CMDColumns>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteMDColumnsCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CMDColumns>(handle, call);
}

PQ7_API int32_t FreeMDColumnsClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CMDColumns>(handle);
}

PQ7_API int32_t get_mdcolumns_record(pq7_handle_t handle, mdcolumns_t* record, const char* sql, char* err,
                                     int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CMDColumns>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_mdcolumns_record_set(pq7_handle_t handle, mdcolumns_t** out, void* /*unused*/,
                                         uint32_t first, uint32_t last, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CMDColumns>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t free_mdcolumns_record_set(pq7_handle_t handle, mdcolumns_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CMDColumns>(handle, records);
}

PQ7_API int32_t get_mdcolumns_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                       int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CMDColumns>(handle, out, err, errlen);
}

PQ7_API int32_t free_mdcolumns_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CMDColumns>(handle, metadata);
}

PQ7_API int32_t set_mdcolumns_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CMDColumns>(handle, on);
}

PQ7_API int32_t commit_mdcolumns(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CMDColumns>(handle);
}

PQ7_API int32_t rollback_mdcolumns(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CMDColumns>(handle);
}

}  // extern "C"
