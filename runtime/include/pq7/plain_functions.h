// The bodies of the plain C functions that every generated class offers
// under its own names (CreateAccountsClass, ExecuteMDTablesCall,
// commit_project ...). Each class's exported functions are one line that
// calls the template here with the class; every body runs inside guarded(),
// so no exception leaves a plain function.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "pq7/pq7_runtime.h"
#include "pq7/pq7_table_base.h"
#include "quillmar/c_guard.h"

namespace quillmar::runtime {

// A null handle given to a function that needs an object.
struct NullHandle {};

using quillmar::guarded;
using quillmar::guardedOr;

template <class Class>
Class& objectOf(pq7_handle_t handle) {
  if (handle == 0) throw NullHandle{};
  return *reinterpret_cast<Class*>(handle);
}

// Create...Class: a new connected (or failed) object; 0 when it cannot be made.
template <class Class>
pq7_handle_t createClass(const char* tableName, const pq7_connection_t* connection,
                         const char* sql) noexcept {
  return guardedOr(pq7_handle_t{0}, [&] {
    return reinterpret_cast<pq7_handle_t>(
        new Class(tableName ? tableName : Class::kClassName, connection, sql));
  });
}

// Free...Class: 0 also for a null handle. A record array the object still
// holds is not released: the caller releases it first.
template <class Class>
int32_t freeClass(pq7_handle_t handle) noexcept {
  return guarded([&] {
    delete reinterpret_cast<Class*>(handle);
    return 0;
  });
}

// Execute...Call: the block's text becomes the object's SQL, then the op runs.
template <class Class>
int32_t executeCall(pq7_handle_t handle, pq7_lib_call_t* call) noexcept {
  return guarded([&] {
    Class& object = objectOf<Class>(handle);
    if (!call) return -1;
    char sql[sizeof call->sql];
    const std::size_t length = strnlen(call->sql, sizeof call->sql - 1);
    std::memcpy(sql, call->sql, length);
    sql[length] = '\0';
    object.SetSQL(sql);
    return object.ExecuteLibCall(call);
  });
}

template <class Class, class Record>
int32_t getRecord(pq7_handle_t handle, Record* record, const char* sql, char* err, int32_t errlen) noexcept {
  return guarded([&] {
    Class& object = objectOf<Class>(handle);
    object.SetSQL(sql);
    return object.GetRecord(record, err, errlen);
  });
}

template <class Class, class Record>
int32_t getRecordSet(pq7_handle_t handle, Record** out, uint32_t first, uint32_t last, char* err,
                     int32_t errlen) noexcept {
  return guarded([&] { return objectOf<Class>(handle).GetRecordSet(out, first, last, err, errlen); });
}

template <class Class, class Record>
int32_t createRecord(pq7_handle_t handle, const Record* record, char* err, int32_t errlen) noexcept {
  return guarded([&] { return objectOf<Class>(handle).CreateRecord(record, err, errlen); });
}

template <class Class, class Record>
int32_t updateRecord(pq7_handle_t handle, const Record* record, const char* where, char* err,
                     int32_t errlen) noexcept {
  return guarded([&] { return objectOf<Class>(handle).UpdateRecord(record, where, err, errlen); });
}

template <class Class>
int32_t deleteRecords(pq7_handle_t handle, const char* sql, char* err, int32_t errlen) noexcept {
  return guarded([&] { return objectOf<Class>(handle).DeleteRecords(sql, err, errlen); });
}

template <class Class, class Record>
int32_t freeRecordSet(pq7_handle_t handle, Record* array) noexcept {
  return guarded([&] { return objectOf<Class>(handle).FreeRecordSet(array); });
}

// The functions that only pass the handle on to a slot of the base.
template <class Class>
CPq7TableBase& baseOf(pq7_handle_t handle) {
  return objectOf<Class>(handle);
}

template <class Class>
int32_t getMetaData(pq7_handle_t handle, pq7_field_metadata_t** out, char* err, int32_t errlen) noexcept {
  return guarded([&] { return baseOf<Class>(handle).GetMetaData(out, err, errlen); });
}

template <class Class>
int32_t freeMetaData(pq7_handle_t handle, pq7_field_metadata_t* array) noexcept {
  return guarded([&] { return baseOf<Class>(handle).FreeMetaData(array); });
}

template <class Class>
int32_t setAutoCommit(pq7_handle_t handle, bool on) noexcept {
  return guarded([&] { return baseOf<Class>(handle).SetAutoCommit(on); });
}

template <class Class>
int32_t commit(pq7_handle_t handle) noexcept {
  return guarded([&] { return baseOf<Class>(handle).Commit(); });
}

template <class Class>
int32_t rollback(pq7_handle_t handle) noexcept {
  return guarded([&] { return baseOf<Class>(handle).Rollback(); });
}

}  // namespace quillmar::runtime
