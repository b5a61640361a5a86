// CPq7Blobs: moves the contents of one blob column between a row of a table
// and a file.
#pragma once

#include <cstdint>

#include "pq7/pq7_runtime.h"
#include "sqlapi/sqlapi.h"

class PQ7_API CPq7Blobs {
 public:
  // Without a connection the library's default connection is used. Connects
  // at once; a failed connect is stored.
  explicit CPq7Blobs(const char* tableName);
  CPq7Blobs(const pq7_connection_t* connection, const char* tableName);
  ~CPq7Blobs();
  CPq7Blobs(const CPq7Blobs&) = delete;
  CPq7Blobs& operator=(const CPq7Blobs&) = delete;

  // Writes the column of the first row that condition selects into the file
  // (created or emptied). 0 (also when no row matches: the file is left as it
  // was), -1 client error, -2 file not opened, -3 file not written.
  int32_t ReadBlob(const char* column, const char* condition, const char* path);
  // Stores the whole file into the column of the selected rows and commits.
  // 0, -1 client error (rolled back), -2 file not opened or not read whole
  // (nothing executed).
  int32_t WriteBlob(const char* column, const char* condition, const char* path);
  int32_t SetConnection(const pq7_connection_t* connection);
  void GetError(char* buffer, int32_t length);
  int32_t IsConnected();

 private:
  int32_t Connect();
  // The file's bytes; throws FileError when it cannot be opened or read.
  SAString ReadBlobFile(const char* path);

  pq7_connection_t m_ConnectionParam;
  int32_t m_ErrorCode;
  char m_ErrorText[256];
  char m_TableName[64];
  SAConnection m_Connection;
  SACommand m_Command;
  int32_t m_Connected;
};
