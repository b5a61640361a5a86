#include "pq7/c_project.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(project_t, i_UID, "UID", Long),
    PQ7_COLUMN(project_t, sz_SID, "SID", Text),
    PQ7_COLUMN(project_t, sz_DatabaseName, "DatabaseName", Text),
    PQ7_COLUMN(project_t, sz_ServiceName, "ServiceName", Text),
    PQ7_COLUMN(project_t, sz_CodeVersion, "CodeVersion", Text),
    PQ7_COLUMN(project_t, i_Status, "Status", Long),
    PQ7_COLUMN(project_t, i_CodeType, "CodeType", Long),
    PQ7_COLUMN(project_t, d_DateCreated, "DateCreated", Date),
    PQ7_COLUMN(project_t, d_DateProcessed, "DateProcessed", Date),
};

constexpr quillmar::runtime::RecordLayout kLayout{"Project", sizeof(project_t), kColumns};

}  // namespace

CProject::CProject(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CProject::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) {
  return createObject<CProject>(tableName, connection, sql);
}

int32_t CProject::Free(pq7_handle_t handle) { return freeObject<CProject>(handle, "CProject::Free"); }

int32_t CProject::GetRecord(project_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CProject::GetRecord");
}

int32_t CProject::GetRecordSet(project_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CProject::GetRecordSet");
}

int32_t CProject::CreateRecord(const project_t* rec_ptr, char* err, int32_t errlen) {
  static const std::string statement = quillmar::runtime::insertStatement(kLayout);
  return writeRecord(kLayout, statement, rec_ptr, err, errlen, "CProject::CreateRecord");
}

int32_t CProject::UpdateRecord(const project_t* rec_ptr, const char* where, char* err, int32_t errlen) {
  static const std::string statement = quillmar::runtime::updateStatement(kLayout);
  return writeRecord(kLayout, statement + (where ? where : ""), rec_ptr, err, errlen,
                     "CProject::UpdateRecord");
}

int32_t CProject::DeleteRecords(const char* sql, char* err, int32_t errlen) {
  return executeDelete(sql, err, errlen, "CProject::DeleteRecords");
}

int32_t CProject::ExecuteLibCall(pq7_lib_call_t* call) { return dispatchLibCall(*this, m_RecordSet, call); }

int32_t CProject::FreeRecordSet(project_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateProjectClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) noexcept {
  return quillmar::runtime::createClass<CProject>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteProjectCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CProject>(handle, call);
}

PQ7_API int32_t FreeProjectClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CProject>(handle);
}

PQ7_API int32_t get_project_record(pq7_handle_t handle, project_t* record, const char* sql, char* err,
                                   int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CProject>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_project_record_set(pq7_handle_t handle, project_t** out, void* /*unused*/, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CProject>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t create_project_record(pq7_handle_t handle, const project_t* record, char* err,
                                      int32_t errlen) noexcept {
  return quillmar::runtime::createRecord<CProject>(handle, record, err, errlen);
}

PQ7_API int32_t update_project_record(pq7_handle_t handle, const project_t* record, const char* where_phrase,
                                      char* err, int32_t errlen) noexcept {
  return quillmar::runtime::updateRecord<CProject>(handle, record, where_phrase, err, errlen);
}

PQ7_API int32_t delete_project_records(pq7_handle_t handle, const char* sql, char* err,
                                       int32_t errlen) noexcept {
  return quillmar::runtime::deleteRecords<CProject>(handle, sql, err, errlen);
}

PQ7_API int32_t free_project_record_set(pq7_handle_t handle, project_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CProject>(handle, records);
}

PQ7_API int32_t get_project_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CProject>(handle, out, err, errlen);
}

PQ7_API int32_t free_project_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CProject>(handle, metadata);
}

PQ7_API int32_t set_project_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CProject>(handle, on);
}

PQ7_API int32_t commit_project(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CProject>(handle);
}

PQ7_API int32_t rollback_project(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CProject>(handle);
}

}  // extern "C"
