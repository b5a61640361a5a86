#include "pq7/c_mdviews.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(mdviews_t, DATABASE_NAME, "DATABASE_NAME", Text),
    PQ7_COLUMN(mdviews_t, OWNER, "OWNER", Text),
    PQ7_COLUMN(mdviews_t, TABLE_NAME, "TABLE_NAME", Text),
    PQ7_COLUMN(mdviews_t, CHECK_OPTION, "CHECK_OPTION", Text),
    PQ7_COLUMN(mdviews_t, IS_UPDATABLE, "IS_UPDATABLE", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"MDViews", sizeof(mdviews_t), kColumns};

}  // namespace

CMDViews::CMDViews(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CMDViews::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) {
  return createObject<CMDViews>(tableName, connection, sql);
}

int32_t CMDViews::Free(pq7_handle_t handle) { return freeObject<CMDViews>(handle, "CMDViews::Free"); }

int32_t CMDViews::GetRecord(mdviews_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CMDViews::GetRecord");
}

int32_t CMDViews::GetRecordSet(mdviews_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CMDViews::GetRecordSet");
}

int32_t CMDViews::ExecuteLibCall(pq7_lib_call_t* call) { return dispatchLibCall(*this, m_RecordSet, call); }

int32_t CMDViews::FreeRecordSet(mdviews_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateMDViewsClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) noexcept {
  return quillmar::runtime::createClass<CMDViews>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteMDViewsCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CMDViews>(handle, call);
}

PQ7_API int32_t FreeMDViewsClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CMDViews>(handle);
}

PQ7_API int32_t get_mdviews_record(pq7_handle_t handle, mdviews_t* record, const char* sql, char* err,
                                   int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CMDViews>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_mdviews_record_set(pq7_handle_t handle, mdviews_t** out, void* /*unused*/, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CMDViews>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t free_mdviews_record_set(pq7_handle_t handle, mdviews_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CMDViews>(handle, records);
}

PQ7_API int32_t get_mdviews_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CMDViews>(handle, out, err, errlen);
}

PQ7_API int32_t free_mdviews_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CMDViews>(handle, metadata);
}

PQ7_API int32_t set_mdviews_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CMDViews>(handle, on);
}

PQ7_API int32_t commit_mdviews(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CMDViews>(handle);
}

PQ7_API int32_t rollback_mdviews(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CMDViews>(handle);
}

}  // extern "C"
