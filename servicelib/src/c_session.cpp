#include "pq7/c_session.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(session_t, i_UID, "UID", Long),
    PQ7_COLUMN(session_t, sz_SID, "SID", Text),
    PQ7_COLUMN(session_t, d_DateCreated, "DateCreated", Date),
    PQ7_COLUMN(session_t, b_Expired, "Expired", Bool),
};

constexpr quillmar::runtime::RecordLayout kLayout{"Session", sizeof(session_t), kColumns};

}  // namespace

CSession::CSession(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CSession::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) {
  return createObject<CSession>(tableName, connection, sql);
}

int32_t CSession::Free(pq7_handle_t handle) { return freeObject<CSession>(handle, "CSession::Free"); }

int32_t CSession::GetRecord(session_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CSession::GetRecord");
}

int32_t CSession::GetRecordSet(session_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CSession::GetRecordSet");
}

int32_t CSession::CreateRecord(const session_t* rec_ptr, char* err, int32_t errlen) {
  static const std::string statement = quillmar::runtime::insertStatement(kLayout);
  return writeRecord(kLayout, statement, rec_ptr, err, errlen, "CSession::CreateRecord");
}

int32_t CSession::UpdateRecord(const session_t* rec_ptr, const char* where, char* err, int32_t errlen) {
  static const std::string statement = quillmar::runtime::updateStatement(kLayout);
  return writeRecord(kLayout, statement + (where ? where : ""), rec_ptr, err, errlen,
                     "CSession::UpdateRecord");
}

int32_t CSession::DeleteRecords(const char* sql, char* err, int32_t errlen) {
  return executeDelete(sql, err, errlen, "CSession::DeleteRecords");
}

int32_t CSession::ExecuteLibCall(pq7_lib_call_t* call) { return dispatchLibCall(*this, m_RecordSet, call); }

int32_t CSession::FreeRecordSet(session_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateSessionClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) noexcept {
  return quillmar::runtime::createClass<CSession>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteSessionCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CSession>(handle, call);
}

PQ7_API int32_t FreeSessionClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CSession>(handle);
}

PQ7_API int32_t get_session_record(pq7_handle_t handle, session_t* record, const char* sql, char* err,
                                   int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CSession>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_session_record_set(pq7_handle_t handle, session_t** out, void* /*unused*/, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CSession>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t create_session_record(pq7_handle_t handle, const session_t* record, char* err,
                                      int32_t errlen) noexcept {
  return quillmar::runtime::createRecord<CSession>(handle, record, err, errlen);
}

PQ7_API int32_t update_session_record(pq7_handle_t handle, const session_t* record, const char* where_phrase,
                                      char* err, int32_t errlen) noexcept {
  return quillmar::runtime::updateRecord<CSession>(handle, record, where_phrase, err, errlen);
}

PQ7_API int32_t delete_session_records(pq7_handle_t handle, const char* sql, char* err,
                                       int32_t errlen) noexcept {
  return quillmar::runtime::deleteRecords<CSession>(handle, sql, err, errlen);
}

PQ7_API int32_t free_session_record_set(pq7_handle_t handle, session_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CSession>(handle, records);
}

PQ7_API int32_t get_session_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CSession>(handle, out, err, errlen);
}

PQ7_API int32_t free_session_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CSession>(handle, metadata);
}

PQ7_API int32_t set_session_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CSession>(handle, on);
}

PQ7_API int32_t commit_session(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CSession>(handle);
}

PQ7_API int32_t rollback_session(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CSession>(handle);
}

}  // extern "C"
