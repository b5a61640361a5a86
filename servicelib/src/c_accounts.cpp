#include "pq7/c_accounts.h"

#include <string>

#include "pq7/plain_functions.h"

namespace {

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_IDENTITY_COLUMN(accounts_t, i_UID, "UID", Long),
    PQ7_COLUMN(accounts_t, sz_UserID, "UserID", Text),
    PQ7_COLUMN(accounts_t, sz_Password, "Password", Text),
    PQ7_COLUMN(accounts_t, d_DateCreated, "DateCreated", Date),
    PQ7_COLUMN(accounts_t, i_Status, "Status", Long),
    PQ7_COLUMN(accounts_t, sz_EMail, "EMail", Text),
    PQ7_COLUMN(accounts_t, b_Confirmed, "Confirmed", Bool),
    PQ7_COLUMN(accounts_t, sz_GUID, "GUID", Text),
};

constexpr quillmar::runtime::RecordLayout kLayout{"Accounts", sizeof(accounts_t), kColumns};

}  // namespace

CAccounts::CAccounts(const char* tableName, const pq7_connection_t* connection, const char* sql)
    : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}

pq7_handle_t CAccounts::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) {
  return createObject<CAccounts>(tableName, connection, sql);
}

int32_t CAccounts::Free(pq7_handle_t handle) { return freeObject<CAccounts>(handle, "CAccounts::Free"); }

int32_t CAccounts::GetRecord(accounts_t* record, char* err, int32_t errlen) {
  return readRecord(kLayout, record, err, errlen, "CAccounts::GetRecord");
}

int32_t CAccounts::GetRecordSet(accounts_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {
  return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CAccounts::GetRecordSet");
}

int32_t CAccounts::CreateRecord(const accounts_t* rec_ptr, char* err, int32_t errlen) {
  static const std::string statement = quillmar::runtime::insertStatement(kLayout);
  return writeRecord(kLayout, statement, rec_ptr, err, errlen, "CAccounts::CreateRecord");
}

int32_t CAccounts::UpdateRecord(const accounts_t* rec_ptr, const char* where, char* err, int32_t errlen) {
  static const std::string statement = quillmar::runtime::updateStatement(kLayout);
  return writeRecord(kLayout, statement + (where ? where : ""), rec_ptr, err, errlen,
                     "CAccounts::UpdateRecord");
}

int32_t CAccounts::DeleteRecords(const char* sql, char* err, int32_t errlen) {
  return executeDelete(sql, err, errlen, "CAccounts::DeleteRecords");
}

int32_t CAccounts::ExecuteLibCall(pq7_lib_call_t* call) { return dispatchLibCall(*this, m_RecordSet, call); }

int32_t CAccounts::FreeRecordSet(accounts_t* array) {
  releaseInto(m_RecordSet, array);
  return 0;
}

extern "C" {

PQ7_API pq7_handle_t CreateAccountsClass(const char* table_name, const pq7_connection_t* connection,
                                         const char* sql) noexcept {
  return quillmar::runtime::createClass<CAccounts>(table_name, connection, sql);
}

PQ7_API int32_t ExecuteAccountsCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return quillmar::runtime::executeCall<CAccounts>(handle, call);
}

PQ7_API int32_t FreeAccountsClass(pq7_handle_t handle) noexcept {
  return quillmar::runtime::freeClass<CAccounts>(handle);
}

PQ7_API int32_t get_accounts_record(pq7_handle_t handle, accounts_t* record, const char* sql, char* err,
                                    int32_t errlen) noexcept {
  return quillmar::runtime::getRecord<CAccounts>(handle, record, sql, err, errlen);
}

PQ7_API int32_t get_accounts_record_set(pq7_handle_t handle, accounts_t** out, void* /*unused*/,
                                        uint32_t first, uint32_t last, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::getRecordSet<CAccounts>(handle, out, first, last, err, errlen);
}

PQ7_API int32_t create_accounts_record(pq7_handle_t handle, const accounts_t* record, char* err,
                                       int32_t errlen) noexcept {
  return quillmar::runtime::createRecord<CAccounts>(handle, record, err, errlen);
}

PQ7_API int32_t update_accounts_record(pq7_handle_t handle, const accounts_t* record,
                                       const char* where_phrase, char* err, int32_t errlen) noexcept {
  return quillmar::runtime::updateRecord<CAccounts>(handle, record, where_phrase, err, errlen);
}

PQ7_API int32_t delete_accounts_records(pq7_handle_t handle, const char* sql, char* err,
                                        int32_t errlen) noexcept {
  return quillmar::runtime::deleteRecords<CAccounts>(handle, sql, err, errlen);
}

PQ7_API int32_t free_accounts_record_set(pq7_handle_t handle, accounts_t* records) noexcept {
  return quillmar::runtime::freeRecordSet<CAccounts>(handle, records);
}

PQ7_API int32_t get_accounts_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                      int32_t errlen) noexcept {
  return quillmar::runtime::getMetaData<CAccounts>(handle, out, err, errlen);
}

PQ7_API int32_t free_accounts_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {
  return quillmar::runtime::freeMetaData<CAccounts>(handle, metadata);
}

PQ7_API int32_t set_accounts_autocommit(pq7_handle_t handle, bool on) noexcept {
  return quillmar::runtime::setAutoCommit<CAccounts>(handle, on);
}

PQ7_API int32_t commit_accounts(pq7_handle_t handle) noexcept {
  return quillmar::runtime::commit<CAccounts>(handle);
}

PQ7_API int32_t rollback_accounts(pq7_handle_t handle) noexcept {
  return quillmar::runtime::rollback<CAccounts>(handle);
}

}  // extern "C"
