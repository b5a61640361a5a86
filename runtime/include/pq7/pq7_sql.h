// CPq7SQL: runs one SQL statement at a time on its own connection, with the
// client's autocommit off, and reports the rows it affected.
#pragma once

#include <cstdint>

#include "pq7/pq7_runtime.h"
#include "sqlapi/sqlapi.h"

class PQ7_API CPq7SQL {
 public:
  // Without a connection the library's default connection is used. Each
  // constructor connects at once; a failed connect is stored.
  CPq7SQL();
  explicit CPq7SQL(const pq7_connection_t* connection);
  explicit CPq7SQL(const char* sql);
  CPq7SQL(const pq7_connection_t* connection, const char* sql);
  ~CPq7SQL();
  CPq7SQL(const CPq7SQL&) = delete;
  CPq7SQL& operator=(const CPq7SQL&) = delete;

  // Runs the statement; commits when commit is exactly 1. Answers the rows
  // affected (a negative count as 0), or -1 with the error text in err.
  int32_t ExecuteSQL(const char* sql, char* err, int32_t errlen, int32_t commit);
  void SetSQL(const char* sql);
  int32_t SetConnection(const pq7_connection_t* connection);
  int32_t Commit();
  int32_t Rollback();
  void GetError(char* buffer, int32_t length);
  int32_t IsConnected();

 private:
  void construct(const pq7_connection_t* connection, const char* sql);
  int32_t Connect();

  pq7_connection_t m_ConnectionParam;
  int32_t m_ErrorCode;
  char m_ErrorText[256];
  char m_SQL[4096];
  SAConnection m_Connection;
  SACommand m_Command;
  int32_t m_Connected;
};
