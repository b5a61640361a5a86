// The definitions of a generated table class's members and of its plain C
// functions. A class's source file gives its record layout and then
//
//   PQ7_DEFINE_RECORD_LAYOUT(kLayout, "Accounts", accounts_t, PQ7_COLUMN(...), ...)
//   PQ7_DEFINE_TABLE_CLASS(Accounts, accounts, kLayout)
//   PQ7_DEFINE_TABLE_CLASS_WRITES(Accounts, accounts, kLayout)  // writers only
//
// for the class CAccounts over accounts_t. The members (declared by
// PQ7_TABLE_CLASS, pq7/pq7_table_class.h) forward to the shared bodies of
// CPq7TableBase with the class's layout and its debug-log places
// ("CAccounts::GetRecord" ...); the plain C functions (declared one by one in
// the library's public header: CreateAccountsClass, get_accounts_record ...)
// forward to the templates of pq7/plain_functions.h. The C++ compiler checks
// every definition against that declaration.
#pragma once

#include <string>

#include "pq7/plain_functions.h"
#include "pq7/pq7_table_class.h"
#include "pq7/record_layout.h"

// The record layout `layout` of the table `table` over the record type
// Record, with the given columns (PQ7_COLUMN, PQ7_IDENTITY_COLUMN of
// pq7/record_layout.h), in the source file's unnamed namespace.
#define PQ7_DEFINE_RECORD_LAYOUT(layout, table, Record, ...)                                  \
  namespace {                                                                                 \
  constexpr ::quillmar::runtime::ColumnSpec layout##Columns[] = {__VA_ARGS__};                \
  constexpr ::quillmar::runtime::RecordLayout layout{table, sizeof(Record), layout##Columns}; \
  }

// The members of PQ7_TABLE_CLASS and the eleven plain functions every class
// offers (Create<Name>Class ... rollback_<name>).
#define PQ7_DEFINE_TABLE_CLASS(Name, name, layout)                                                           \
  C##Name::C##Name(const char* tableName, const pq7_connection_t* connection, const char* sql)               \
      : CPq7TableBase(tableName, connection, sql), m_RecordSet(nullptr) {}                                   \
  pq7_handle_t C##Name::Create(const char* tableName, const pq7_connection_t* connection, const char* sql) { \
    return createObject<C##Name>(tableName, connection, sql);                                                \
  }                                                                                                          \
  int32_t C##Name::Free(pq7_handle_t handle) { return freeObject<C##Name>(handle, "C" #Name "::Free"); }     \
  int32_t C##Name::GetRecord(name##_t* record, char* err, int32_t errlen) {                                  \
    return readRecord(layout, record, err, errlen, "C" #Name "::GetRecord");                                 \
  }                                                                                                          \
  int32_t C##Name::GetRecordSet(name##_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {  \
    return fetchInto(layout, m_RecordSet, out, first, last, err, errlen, "C" #Name "::GetRecordSet");        \
  }                                                                                                          \
  int32_t C##Name::ExecuteLibCall(pq7_lib_call_t* call) {                                                    \
    return dispatchLibCall(*this, m_RecordSet, call);                                                        \
  }                                                                                                          \
  int32_t C##Name::FreeRecordSet(name##_t* array) {                                                          \
    releaseInto(m_RecordSet, array);                                                                         \
    return 0;                                                                                                \
  }                                                                                                          \
                                                                                                             \
  extern "C" {                                                                                               \
  PQ7_API pq7_handle_t Create##Name##Class(const char* table_name, const pq7_connection_t* connection,       \
                                           const char* sql) noexcept {                                       \
    return quillmar::runtime::createClass<C##Name>(table_name, connection, sql);                             \
  }                                                                                                          \
  PQ7_API int32_t Execute##Name##Call(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {                  \
    return quillmar::runtime::executeCall<C##Name>(handle, call);                                            \
  }                                                                                                          \
  PQ7_API int32_t Free##Name##Class(pq7_handle_t handle) noexcept {                                          \
    return quillmar::runtime::freeClass<C##Name>(handle);                                                    \
  }                                                                                                          \
  PQ7_API int32_t get_##name##_record(pq7_handle_t handle, name##_t* record, const char* sql, char* err,     \
                                      int32_t errlen) noexcept {                                             \
    return quillmar::runtime::getRecord<C##Name>(handle, record, sql, err, errlen);                          \
  }                                                                                                          \
  PQ7_API int32_t get_##name##_record_set(pq7_handle_t handle, name##_t** out, void* /*unused*/,             \
                                          uint32_t first, uint32_t last, char* err,                          \
                                          int32_t errlen) noexcept {                                         \
    return quillmar::runtime::getRecordSet<C##Name>(handle, out, first, last, err, errlen);                  \
  }                                                                                                          \
  PQ7_API int32_t free_##name##_record_set(pq7_handle_t handle, name##_t* records) noexcept {                \
    return quillmar::runtime::freeRecordSet<C##Name>(handle, records);                                       \
  }                                                                                                          \
  PQ7_API int32_t get_##name##_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,          \
                                        int32_t errlen) noexcept {                                           \
    return quillmar::runtime::getMetaData<C##Name>(handle, out, err, errlen);                                \
  }                                                                                                          \
  PQ7_API int32_t free_##name##_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) noexcept {     \
    return quillmar::runtime::freeMetaData<C##Name>(handle, metadata);                                       \
  }                                                                                                          \
  PQ7_API int32_t set_##name##_autocommit(pq7_handle_t handle, bool on) noexcept {                           \
    return quillmar::runtime::setAutoCommit<C##Name>(handle, on);                                            \
  }                                                                                                          \
  PQ7_API int32_t commit_##name(pq7_handle_t handle) noexcept {                                              \
    return quillmar::runtime::commit<C##Name>(handle);                                                       \
  }                                                                                                          \
  PQ7_API int32_t rollback_##name(pq7_handle_t handle) noexcept {                                            \
    return quillmar::runtime::rollback<C##Name>(handle);                                                     \
  }                                                                                                          \
  } /* extern "C" */

// The members of PQ7_TABLE_CLASS_WRITES and the three plain functions of a
// class that writes its table (create_<name>_record, update_<name>_record,
// delete_<name>_records). The statements are built from the layout once.
#define PQ7_DEFINE_TABLE_CLASS_WRITES(Name, name, layout)                                                \
  int32_t C##Name::CreateRecord(const name##_t* rec_ptr, char* err, int32_t errlen) {                    \
    static const std::string statement = quillmar::runtime::insertStatement(layout);                     \
    return writeRecord(layout, statement, rec_ptr, err, errlen, "C" #Name "::CreateRecord");             \
  }                                                                                                      \
  int32_t C##Name::UpdateRecord(const name##_t* rec_ptr, const char* where, char* err, int32_t errlen) { \
    static const std::string statement = quillmar::runtime::updateStatement(layout);                     \
    return writeRecord(layout, statement + (where ? where : ""), rec_ptr, err, errlen,                   \
                       "C" #Name "::UpdateRecord");                                                      \
  }                                                                                                      \
  int32_t C##Name::DeleteRecords(const char* sql, char* err, int32_t errlen) {                           \
    return executeDelete(sql, err, errlen, "C" #Name "::DeleteRecords");                                 \
  }                                                                                                      \
                                                                                                         \
  extern "C" {                                                                                           \
  PQ7_API int32_t create_##name##_record(pq7_handle_t handle, const name##_t* record, char* err,         \
                                         int32_t errlen) noexcept {                                      \
    return quillmar::runtime::createRecord<C##Name>(handle, record, err, errlen);                        \
  }                                                                                                      \
  PQ7_API int32_t update_##name##_record(pq7_handle_t handle, const name##_t* record,                    \
                                         const char* where_phrase, char* err, int32_t errlen) noexcept { \
    return quillmar::runtime::updateRecord<C##Name>(handle, record, where_phrase, err, errlen);          \
  }                                                                                                      \
  PQ7_API int32_t delete_##name##_records(pq7_handle_t handle, const char* sql, char* err,               \
                                          int32_t errlen) noexcept {                                     \
    return quillmar::runtime::deleteRecords<C##Name>(handle, sql, err, errlen);                          \
  }                                                                                                      \
  } /* extern "C" */
