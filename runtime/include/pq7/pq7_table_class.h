// The members that every generated table class declares. A generated class
// for table T is
//
//   class PQ7_API CT final : public CPq7TableBase {
//     PQ7_TABLE_CLASS(CT, t_t)
//     PQ7_TABLE_CLASS_WRITES(t_t)  // only a class that writes its table
//   };
//
// Each class declares the members itself (not a shared template base), so
// that their symbols are the class's own: CT::GetRecord, CT::Create ...
// pq7/table_class_body.h defines them, and the class's plain C functions,
// from the class's record layout.
#pragma once

#include "pq7/pq7_runtime.h"
#include "pq7/pq7_table_base.h"

// The members of every generated class over the record type Record:
//  - kClassName, the class name, the default table name;
//  - the constructor (connects; a failed connect is stored in the object);
//  - Create (slot 0): a new connected object of the class; its handle, or 0;
//  - Free (slot 1): destroys the object the handle names; 0, or -1;
//  - GetRecord: the first row of the current command's result; 0 or -1;
//  - GetRecordSet: rows first to last - 1 of the current command's result,
//    in a new array the object holds (m_RecordSet); the count or -1;
//  - ExecuteLibCall: runs the op of a call block; the op's answer;
//  - FreeRecordSet: releases an array; the object forgets it when held; 0;
//  - m_RecordSet: the array of the last fetch the object still holds.
#define PQ7_TABLE_CLASS(Class, Record)                                                                      \
 public:                                                                                                    \
  static constexpr const char* kClassName = #Class;                                                         \
                                                                                                            \
  explicit Class(const char* tableName = kClassName, const pq7_connection_t* connection = nullptr,          \
                 const char* sql = nullptr);                                                                \
                                                                                                            \
  pq7_handle_t Create(const char* tableName, const pq7_connection_t* connection, const char* sql) override; \
  int32_t Free(pq7_handle_t handle) override;                                                               \
  int32_t GetRecord(Record* record, char* err, int32_t errlen);                                             \
  int32_t GetRecordSet(Record** out, uint32_t first, uint32_t last, char* err, int32_t errlen);             \
  int32_t ExecuteLibCall(pq7_lib_call_t* call);                                                             \
  int32_t FreeRecordSet(Record* array);                                                                     \
                                                                                                            \
 protected:                                                                                                 \
  Record* m_RecordSet;                                                                                      \
                                                                                                            \
 public:

// The write methods of a class that writes its table:
//  - CreateRecord: inserts the record (its written columns, parameters
//    :1, :2 ...);
//  - UpdateRecord: writes the record into the rows the WHERE phrase selects;
//  - DeleteRecords: executes the statement unchanged; the rows affected.
#define PQ7_TABLE_CLASS_WRITES(Record)                                                       \
  int32_t CreateRecord(const Record* rec_ptr, char* err, int32_t errlen);                    \
  int32_t UpdateRecord(const Record* rec_ptr, const char* where, char* err, int32_t errlen); \
  int32_t DeleteRecords(const char* sql, char* err, int32_t errlen);
