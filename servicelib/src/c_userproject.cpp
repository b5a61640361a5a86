/*
 * Implements a read-only table class over userproject_t and the C functions that expose it. A C
 * function passes its handle to a quillmar::runtime template instantiated for CUserProject, while
 * the class's own methods hand kLayout and m_RecordSet to shared helpers. A fetch leaves its array
 * in m_RecordSet, where it stays until the next fetch or a release. Release it before freeing the
 * object, because destruction does not.
 */
#include "pq7/c_userproject.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

// Each entry pairs a member with the result column of the same name, minus the type prefix. The
// kind has to suit the member's type: Text for char arrays, Long for int32_t, Date for pq7_date_t.
constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_COLUMN(userproject_t, i_UID, "UID", Long),
    PQ7_COLUMN(userproject_t, sz_SID, "SID", Text),
    PQ7_COLUMN(userproject_t, sz_DatabaseName, "DatabaseName", Text),
    PQ7_COLUMN(userproject_t, sz_ServiceName, "ServiceName", Text),
    PQ7_COLUMN(userproject_t, sz_CodeVersion, "CodeVersion", Text),
    PQ7_COLUMN(userproject_t, i_Status, "Status", Long),
    PQ7_COLUMN(userproject_t, i_CodeType, "CodeType", Long),
    PQ7_COLUMN(userproject_t, d_DateCreated, "DateCreated", Date),
    PQ7_COLUMN(userproject_t, d_DateProcessed, "DateProcessed", Date),
    PQ7_COLUMN(userproject_t, sz_UserID, "UserID", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"UserProject", sizeof(userproject_t), kColumns};

}  // namespace

// Starts with a null m_RecordSet, as no fetch has produced an array yet.
CUserProject::CUserProject(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CUserProject::Create(const char* tableName, const pq7_connection_t* connection,
                                  const char* sql) {
  return createObject<CUserProject>(tableName, connection, sql);
}

int32_t CUserProject::Free(pq7_handle_t handle) {
  return freeObject<CUserProject>(handle, "CUserProject::Free");
}

// Fills the caller's own record and does not touch m_RecordSet, so an array from an earlier fetch
// stays held.
int32_t CUserProject::GetRecord(userproject_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CUserProject::GetRecord");
}

int32_t CUserProject::GetRecordSet(userproject_t** out, uint32_t first, uint32_t last, char* err,
                                   int32_t errlen) {
  // The array goes to both m_RecordSet and *out, so the caller's pointer is only borrowed and the
  // next fetch ends its life.
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CUserProject::GetRecordSet");
}

int32_t CUserProject::ExecuteLibCall(pq7_lib_call_t* call) {
  return dispatchLibCall(*this, m_RecordSet, call);
}

int32_t CUserProject::FreeRecordSet(userproject_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

// An exception must not cross the C boundary; if one did get out of the template, noexcept would
// end the process.
PQ7_API pq7_handle_t CreateUserProjectClass(const char* table_name, const pq7_connection_t* connection,
                                            const char* sql) noexcept {
  return quillmar::runtime::createClass<CUserProject>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteUserProjectCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CUserProject>(handle, call);
}

PQ7_API int32_t FreeUserProjectClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CUserProject>(handle);
}

PQ7_API int32_t get_userproject_record(pq7_handle_t handle, userproject_t* record, const char* sql, char* err,
                                       int32_t errlen) noexcept {
  // The sql passed here becomes the object's SQL, so a later get_userproject_record_set fetches
  // from this query too.
  return quillmar::runtime::getRecord<CUserProject>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_userproject_record_set(pq7_handle_t handle, userproject_t** out, void* /*unused*/,
                                           uint32_t first, uint32_t last, char* err,
                                           int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CUserProject>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t free_userproject_record_set(pq7_handle_t handle, userproject_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CUserProject>(handle, records);
}

PQ7_API int32_t get_userproject_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                         int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CUserProject>(handle, out, err, errlen);
}

PQ7_API int32_t free_userproject_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CUserProject>(handle, metadata);
}

PQ7_API int32_t set_userproject_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CUserProject>(handle, on);
}

PQ7_API int32_t commit_userproject(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CUserProject>(handle);
}

PQ7_API int32_t rollback_userproject(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CUserProject>(handle);
}

}  // extern "C"
