// Helpers shared by the runtime's sources; not exported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pq7/pq7_runtime.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::runtime {

// The block of the library this copy of the runtime is linked into.
pq7_lib_init_t& libraryBlock();

// Copies text into a char array of `width` bytes: at most width - 1 bytes and
// a NUL. Bytes after the NUL are left as they are.
void copyText(char* destination, std::size_t width, std::string_view text);

// The error text rule: copies text into err, cut to fit errlen with its NUL;
// nothing when err is null or errlen is not positive.
void copyError(char* err, int32_t errlen, std::string_view text);

// A C text of at most `limit` bytes that may lack its NUL.
inline std::string_view boundedText(const char* text, std::size_t limit) {
  if (!text) return {};
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return {text, length};
}

// Writes one diagnostic line with flags 4.
void logError(const char* place, const char* event, const char* detail);

// Connects a client connection with the texts and client code of a record.
void connectWith(SAConnection& connection, const pq7_connection_t& parameters);

// Copies a client error text into a fixed error member.
void storeText(char (&member)[256], const SAException& error);

// The client's error text, whole.
inline std::string_view errorText(const SAException& error) {
  return {error.ErrText().c_str(), error.ErrText().GetLength()};
}

// Drops the command's open result, so that no cursor and no read lock of a
// finished read stays behind on the connection; a client error is ignored.
void endStatement(SACommand& command) noexcept;

// The connection state of a runtime object (CPq7TableBase, CPq7SQL,
// CPq7Blobs): the members a connect reads and records.
struct ObjectConnection {
  const pq7_connection_t& parameters;
  SAConnection& connection;
  SACommand& command;
  int32_t& errorCode;
  char (&errorText)[256];
  int32_t& connected;
};

// What differs between the objects' connects.
struct ConnectOptions {
  // Made the command's text after a successful connect; null leaves it.
  const char* commandText = nullptr;
  // The client connection's autocommit mode after a successful connect.
  bool autoCommit = true;
  // Where a failed connect is logged ("Error =" and the client's text);
  // null writes no log line.
  const char* logPlace = nullptr;
};

// The connect of every runtime object: disconnects the client connection when
// it is connected, connects it with the object's record, binds the command
// and applies the options; then connected is 1 and errorCode 0. When the
// client throws: connected 0, the client's text in errorText and its native
// code in errorCode (-1 when the client gives 0, so that a stored failure
// always reads as one). Answers 0 or -1.
int32_t connectObject(const ObjectConnection& object, const ConnectOptions& options);

}  // namespace quillmar::runtime
