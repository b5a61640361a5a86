// The library block and the runtime functions that act on it.
#include <cstring>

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

void connectWith(SAConnection& connection, const pq7_connection_t& parameters) {
  const auto field = [](const char* text, std::size_t width) {
    const std::string_view bounded = boundedText(text, width);
    return SAString(bounded.data(), bounded.size());
  };
  connection.Connect(field(parameters.db_string, sizeof parameters.db_string),
                     field(parameters.user_id, sizeof parameters.user_id),
                     field(parameters.password, sizeof parameters.password),
                     static_cast<SAClient_t>(parameters.client));
}

void storeText(char (&member)[256], const SAException& error) {
  copyText(member, sizeof member, std::string_view(error.ErrText().c_str(), error.ErrText().GetLength()));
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
  try {
    SAConnection client;
    try {
      quillmar::runtime::connectWith(client, *connection);
      client.Disconnect();
      return 0;
    } catch (const SAException& error) {
      quillmar::runtime::copyError(err, errlen, error.ErrText().str());
      return -1;
    }
  } catch (...) {
    return -1;
  }
}

PQ7_API int32_t pq7_exit_lib(void) noexcept { return 0; }

}  // extern "C"
