// CPq7TableBase: the abstract base of every generated table class. It owns
// the client connection and command, the connection record, the SQL text,
// the error state and the autocommit flag; the generated classes add their
// record type and its reading and writing, which the protected helpers below
// carry out from the class's RecordLayout.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "pq7/pq7_runtime.h"
#include "pq7/record_layout.h"
#include "sqlapi/sqlapi.h"

class PQ7_API CPq7TableBase {
 public:
  // Connects at once; a failed connect is stored in the object. A null
  // connection takes the library's default connection, a null SQL text gives
  // "SELECT * FROM <table name>".
  CPq7TableBase(const char* tableName, const pq7_connection_t* connection, const char* sql);
  // Disconnects when connected. Does not release a record array the derived
  // class still holds. Not virtual: objects are destroyed through their own
  // class (the Free functions).
  ~CPq7TableBase();
  CPq7TableBase(const CPq7TableBase&) = delete;
  CPq7TableBase& operator=(const CPq7TableBase&) = delete;

  // Slot 0: a new object of the same class; its handle, 0 on failure.
  virtual pq7_handle_t Create(const char* tableName, const pq7_connection_t* connection, const char* sql) = 0;
  // Slot 1: destroys the object the handle names (not necessarily this one).
  virtual int32_t Free(pq7_handle_t handle) = 0;
  virtual void SetSQL(const char* sql);                               // slot 2
  virtual int32_t IsConnected();                                      // slot 3
  virtual void GetError(char* buffer, int32_t length);                // slot 4
  virtual int32_t SetConnection(const pq7_connection_t* connection);  // slot 5
  virtual int32_t SetAutoCommit(bool on);                             // slot 6
  virtual int32_t Commit();                                           // slot 7
  virtual int32_t Rollback();                                         // slot 8
  // Slot 9: describes the columns of the current command's result in a new
  // array of count + 1 entries that the caller releases with FreeMetaData.
  virtual int32_t GetMetaData(pq7_field_metadata_t** out, char* err, int32_t errlen);
  virtual int32_t FreeMetaData(pq7_field_metadata_t* array);  // slot 10

 protected:
  int32_t Connect();

  // True (after logging `place` "Not Connected" and copying the connect
  // error into err) when the object's connect failed.
  bool notConnected(char* err, int32_t errlen, const char* place);

  // The shared bodies of the generated classes' methods.
  int32_t readRecord(const quillmar::runtime::RecordLayout& layout, void* record, char* err, int32_t errlen,
                     const char* place);
  int32_t readRecordSet(const quillmar::runtime::RecordLayout& layout, void*& held, void** out,
                        uint32_t first, uint32_t last, char* err, int32_t errlen, const char* place);
  int32_t writeRecord(const quillmar::runtime::RecordLayout& layout, const std::string& statement,
                      const void* record, char* err, int32_t errlen, const char* place);
  int32_t executeDelete(const char* statement, char* err, int32_t errlen, const char* place);
  // Releases an array; the object forgets it when it is the held one.
  static void releaseArray(void*& held, void* array);

  template <class Record>
  int32_t fetchInto(const quillmar::runtime::RecordLayout& layout, Record*& held, Record** out,
                    uint32_t first, uint32_t last, char* err, int32_t errlen, const char* place) {
    void* heldArray = held;
    void* array = nullptr;
    const int32_t answer = readRecordSet(layout, heldArray, &array, first, last, err, errlen, place);
    held = static_cast<Record*>(heldArray);
    if (out) *out = static_cast<Record*>(array);
    return answer;
  }
  template <class Record>
  void releaseInto(Record*& held, void* array) {
    void* heldArray = held;
    releaseArray(heldArray, array);
    held = static_cast<Record*>(heldArray);
  }

  // Copies the SQL text and the connection into the object (each when given)
  // and connects once more: the second half of the Create slot.
  void renewConnection(const pq7_connection_t* connection, const char* sql);
  // Writes a diagnostic line with flags 4 to the library's debug log.
  static void logFailure(const char* place, const char* event, const char* detail);

  // The Create slot's body: a new object of Class, connected twice; 0 when
  // it cannot be made.
  template <class Class>
  static pq7_handle_t createObject(const char* tableName, const pq7_connection_t* connection,
                                   const char* sql) {
    try {
      Class* object = new Class(tableName, connection, sql);
      object->renewConnection(connection, sql);
      return reinterpret_cast<pq7_handle_t>(object);
    } catch (...) {
      return 0;
    }
  }
  // The Free slot's body: destroys the object the handle names.
  template <class Class>
  static int32_t freeObject(pq7_handle_t handle, const char* place) {
    if (handle == 0) return 0;
    try {
      delete reinterpret_cast<Class*>(handle);
      return 0;
    } catch (...) {
      logFailure(place, "Error", "");
      return -1;
    }
  }

  // Runs the call block's op on a generated class (ops 0 and 5 for every
  // class; 1, 2 and 3 only for classes with write methods).
  template <class Class, class Record>
  static int32_t dispatchLibCall(Class& object, Record*& held, pq7_lib_call_t* call);

  pq7_connection_t m_ConnectionParam;
  int32_t m_ErrorCode;
  char m_ErrorText[256];
  char m_SQL[4096];
  char m_TableName[64];
  SAConnection m_Connection;
  SACommand m_Command;
  int32_t m_Connected;
  bool m_AutoCommit;

 private:
  // The ending of a data method after a client error: logs "Error =" and the
  // client's text at logPlace (none when null), stores the text in
  // m_ErrorText when asked, copies the client's whole text into err (cut
  // only to errlen) and answers -1.
  int32_t failed(const SAException& error, char* err, int32_t errlen, const char* logPlace, bool store);
  // Before a write: with SetAutoCommit false, turns the client's autocommit
  // off, so that the write opens (or joins) a transaction the caller ends.
  void beginWrite();
  // After a commit or rollback: the client's autocommit is on again, so that
  // reads run without a transaction.
  void endTransaction();
  // Commit and Rollback: 0 when not connected; else the client's commit or
  // rollback, then endTransaction; -1 when the client throws.
  int32_t endTransactionWith(void (SAConnection::*end)());
  // After a successful write: commits when m_AutoCommit is set.
  void commitWhenAutoCommit();
  // After a failed write: rolls back, whatever m_AutoCommit holds.
  void rollbackFailedWrite();
  void applySQL();
};

template <class Class, class Record>
int32_t CPq7TableBase::dispatchLibCall(Class& object, Record*& held, pq7_lib_call_t* call) {
  constexpr int32_t kErrorLength = static_cast<int32_t>(sizeof call->error);
  constexpr bool kWrites = requires(Class & c, const Record* r) {
    c.CreateRecord(r, static_cast<char*>(nullptr), 0);
  };
  switch (call->op) {
    case PQ7_OP_FETCH: {
      uint32_t first = static_cast<uint32_t>(call->first_row);
      uint32_t last = static_cast<uint32_t>(call->last_row);
      if (first == 0 || last == 0) {
        first = 1;
        last = 2147483647u;
      }
      Record* array = nullptr;
      const int32_t count = object.GetRecordSet(&array, first, last, call->error, kErrorLength);
      call->record_count = count;
      call->records = count > 0 ? array : nullptr;
      call->current = 0;
      return count;
    }
    case PQ7_OP_UPDATE:
    case PQ7_OP_DELETE:
    case PQ7_OP_CREATE:
      if constexpr (kWrites) {
        const auto* record = static_cast<const Record*>(call->records);
        // The block's text ends at its last byte even when the caller filled
        // all 4096 of them.
        const std::string sql(call->sql, strnlen(call->sql, sizeof call->sql - 1));
        int32_t answer = -1;
        if (call->op == PQ7_OP_DELETE) answer = object.DeleteRecords(sql.c_str(), call->error, kErrorLength);
        else if (record && call->op == PQ7_OP_UPDATE)
          answer = object.UpdateRecord(record, sql.c_str(), call->error, kErrorLength);
        else if (record) answer = object.CreateRecord(record, call->error, kErrorLength);
        call->result = answer;
        return answer;
      }
      return 0;
    case PQ7_OP_RELEASE: {
      void* records = call->records;
      void* extra = call->extra_data;
      if (records) object.releaseInto(held, records);
      if (extra && extra != records) object.releaseInto(held, extra);
      return 0;
    }
    default:
      return 0;
  }
}
