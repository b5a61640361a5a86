// The connection that ConnectMetadata sets up reaches the real servers: the
// login dialog's own connection (host typed, no database) and the
// per-database connection (host@database).
#include <gtest/gtest.h>

#include <string>

#include "db_env.h"
#include "pq7/pq7_runtime.h"
#include "schema/metadata_connection.h"

namespace {

using quillmar::schema::MetadataConnection;
using quillmar::testing::TestServer;

// Host[:port] and database of a "host:port@database" login.
std::pair<std::string, std::string> splitLogin(const std::string& dbString) {
  const auto at = dbString.find('@');
  return {dbString.substr(0, at), dbString.substr(at + 1)};
}

// Answers the test connection's result and error text for the library's
// current default connection.
std::pair<int, std::string> testLibraryConnection() {
  pq7_connection_t connection{};
  pq7_get_connection_param(&connection);
  char error[512] = {};
  const int result = pq7_connect_sql_server(&connection, error, sizeof error);
  return {result, error};
}

class MetadataConnectionServerTest : public ::testing::TestWithParam<TestServer> {};

TEST_P(MetadataConnectionServerTest, LoginAndPerDatabaseConnectionsReachTheServer) {
  QUILLMAR_REQUIRE_SERVER(GetParam(), login);
  const auto [host, database] = splitLogin(login.dbString);
  // No script folder is needed for the connection itself: an empty program
  // folder makes the script reading fail after the library is set.
  MetadataConnection connection(std::filesystem::temp_directory_path() / "quillmar-no-program-folder");

  EXPECT_THROW(connection.ConnectMetadata(login.user, login.password, login.client, 0, host, ""),
               quillmar::schema::MetadataScriptError);
  auto [result, error] = testLibraryConnection();
  EXPECT_EQ(result, 0) << error;

  EXPECT_THROW(
      connection.ConnectMetadata(login.user, login.password, login.client, 0, host, host + "@" + database),
      quillmar::schema::MetadataScriptError);
  std::tie(result, error) = testLibraryConnection();
  EXPECT_EQ(result, 0) << error;

  EXPECT_THROW(connection.ConnectMetadata(login.user, login.password + "-wrong", login.client, 0, host, ""),
               quillmar::schema::MetadataScriptError);
  std::tie(result, error) = testLibraryConnection();
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, MetadataConnectionServerTest,
                         ::testing::Values(TestServer::Postgres, TestServer::MySql), [](const auto& info) {
                           return info.param == TestServer::Postgres ? "Postgres" : "MySql";
                         });

}  // namespace
