// Helpers of the tests of the native libraries (runtime, metadata and service
// classes): the connection record of a test server, whole files, and values
// read on a connection of their own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db_env.h"
#include "pq7/pq7_runtime.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::testing {

// The libraries' connection record of a test server's login.
inline pq7_connection_t connectionOf(const ServerLogin& login) {
  pq7_connection_t connection{};
  std::snprintf(connection.db_string, sizeof connection.db_string, "%s", login.dbString.c_str());
  std::snprintf(connection.user_id, sizeof connection.user_id, "%s", login.user.c_str());
  std::snprintf(connection.password, sizeof connection.password, "%s", login.password.c_str());
  connection.client = login.client;
  return connection;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The first column of the first row of a query, run on a connection of its
// own, so that only committed work shows: its text, "<null>" for NULL (read
// as a blob when asked), or "<no row>".
inline std::string committedValue(const ServerLogin& login, const std::string& sql, bool asBlob = false) {
  SAConnection connection;
  connection.Connect(login.dbString.c_str(), login.user.c_str(), login.password.c_str(),
                     static_cast<SAClient_t>(login.client));
  SACommand command(&connection, sql.c_str());
  command.Execute();
  std::string value = "<no row>";
  if (command.FetchNext()) {
    SAField& field = command.Field(1);
    value = field.isNull() ? "<null>" : asBlob ? field.asBLob().str() : field.asString().str();
  }
  command.Close();
  connection.Rollback();
  connection.Disconnect();
  return value;
}

}  // namespace quillmar::testing
