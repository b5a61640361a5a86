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

// The native code a failed connect is stored with: the client's, or -1 when
// the client gives 0, so that a stored failure always reads as one.
inline int32_t connectFailureCode(const SAException& error) {
  return error.ErrNativeCode() != 0 ? error.ErrNativeCode() : -1;
}

}  // namespace quillmar::runtime
