// The library block and the runtime functions that act on it.
#include <cstring>

#include "quillmar/c_guard.h"
#include "runtime_internal.h"

namespace quillmar::runtime {

namespace {
// One block per loaded library: this object file is linked into each shared
// library separately, and the symbol is hidden, so two libraries loaded in one
// process never share it. All zero when the library is loaded.
pq7_lib_init_t g_libraryBlock{};
}  // namespace

pq7_lib_init_t& libraryBlock() { return g_libraryBlock; }

void copyText(char* destination, std::size_t width, std::string_view text) {
  if (!destination || width == 0) return;
  const std::size_t length = text.size() < width - 1 ? text.size() : width - 1;
  if (length) std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

void copyError(char* err, int32_t errlen, std::string_view text) {
  if (!err || errlen <= 0) return;
  copyText(err, static_cast<std::size_t>(errlen), text);
}

void storeText(char (&member)[256], const SAException& error) {
  copyText(member, sizeof member, errorText(error));
}

}  // namespace quillmar::runtime

using quillmar::runtime::libraryBlock;

extern "C" {

PQ7_API int32_t pq7_init_lib(const pq7_lib_init_t* init) noexcept {
  if (!init) return -1;
  std::memcpy(&libraryBlock(), init, sizeof(pq7_lib_init_t));
  return 0;
}

PQ7_API int32_t pq7_get_connection_param(pq7_connection_t* connection) noexcept {
  if (!connection) return -1;
  std::memcpy(connection, &libraryBlock().connection, sizeof(pq7_connection_t));
  return 0;
}

PQ7_API int32_t pq7_set_connection_param(const pq7_connection_t* connection) noexcept {
  if (!connection) return -1;
  std::memcpy(&libraryBlock().connection, connection, sizeof(pq7_connection_t));
  return 0;
}

PQ7_API int32_t pq7_connect_sql_server(const pq7_connection_t* connection, char* err,
                                       int32_t errlen) noexcept {
  if (!connection) return -1;
  return quillmar::guarded([&]() -> int32_t {
    SAConnection client;
    try {
      quillmar::runtime::connectWith(client, *connection);
      client.Disconnect();
      return 0;
    } catch (const SAException& error) {
      quillmar::runtime::copyError(err, errlen, quillmar::runtime::errorText(error));
      return -1;
    }
  });
}

PQ7_API int32_t pq7_exit_lib(void) noexcept { return 0; }

}  // extern "C"
