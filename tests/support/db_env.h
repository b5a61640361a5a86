// Connection settings of the test servers, taken from the environment that
// scripts/start-databases.sh writes (source build/db/env.sh). A test whose
// server is not configured is skipped, unless QUILLMAR_REQUIRE_DB=1 is set
// (as in CI), where it fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quillmar::testing {

enum class TestServer { Postgres, MySql, OdbcSqlite, OdbcPostgres, OdbcMySql };

struct ServerLogin {
  TestServer server;
  int client;            // SAClient_t number
  std::string dbString;  // connect text for the client layer
  std::string user;
  std::string password;
  std::string name;  // for test names: "Postgres", "MySql", "OdbcSqlite"...
};

inline std::string envOr(const char* name, const std::string& fallback = std::string()) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

inline bool databasesRequired() { return envOr("QUILLMAR_REQUIRE_DB") == "1"; }

// The login of one test server, or nothing when it is not configured.
inline std::optional<ServerLogin> serverLogin(TestServer server) {
  switch (server) {
    case TestServer::Postgres: {
      if (envOr("QUILLMAR_PG_PORT").empty()) return std::nullopt;
      return ServerLogin{server,
                         10,
                         envOr("QUILLMAR_PG_HOST", "127.0.0.1") + ":" + envOr("QUILLMAR_PG_PORT") + "@" +
                             envOr("QUILLMAR_PG_DB"),
                         envOr("QUILLMAR_PG_USER"),
                         envOr("QUILLMAR_PG_PASSWORD"),
                         "Postgres"};
    }
    case TestServer::MySql: {
      if (envOr("QUILLMAR_MYSQL_PORT").empty()) return std::nullopt;
      return ServerLogin{server,
                         9,
                         envOr("QUILLMAR_MYSQL_HOST", "127.0.0.1") + ":" + envOr("QUILLMAR_MYSQL_PORT") +
                             "@" + envOr("QUILLMAR_MYSQL_DB"),
                         envOr("QUILLMAR_MYSQL_USER"),
                         envOr("QUILLMAR_MYSQL_PASSWORD"),
                         "MySql"};
    }
    case TestServer::OdbcSqlite: {
      if (envOr("QUILLMAR_ODBC_DSN").empty()) return std::nullopt;
      return ServerLogin{server, 1, envOr("QUILLMAR_ODBC_DSN"), "", "", "OdbcSqlite"};
    }
    case TestServer::OdbcPostgres: {
      if (envOr("QUILLMAR_ODBC_PG_DSN").empty()) return std::nullopt;
      return ServerLogin{server,
                         1,
                         envOr("QUILLMAR_ODBC_PG_DSN"),
                         envOr("QUILLMAR_PG_USER"),
                         envOr("QUILLMAR_PG_PASSWORD"),
                         "OdbcPostgres"};
    }
    case TestServer::OdbcMySql: {
      if (envOr("QUILLMAR_ODBC_MYSQL_DSN").empty()) return std::nullopt;
      return ServerLogin{server,
                         1,
                         envOr("QUILLMAR_ODBC_MYSQL_DSN"),
                         envOr("QUILLMAR_MYSQL_USER"),
                         envOr("QUILLMAR_MYSQL_PASSWORD"),
                         "OdbcMySql"};
    }
  }
  return std::nullopt;
}

// PostgreSQL's native codes: the SQLSTATE packed six bits per character.
inline int pgCode(const char* state) {
  int code = 0;
  for (int i = 0; i < 5; ++i) code += ((state[i] - '0') & 0x3F) << (6 * i);
  return code;
}

// Test-name suffix of a server parameter, for INSTANTIATE_TEST_SUITE_P.
inline std::string serverName(TestServer server) {
  switch (server) {
    case TestServer::Postgres:
      return "Postgres";
    case TestServer::MySql:
      return "MySql";
    case TestServer::OdbcSqlite:
      return "OdbcSqlite";
    case TestServer::OdbcPostgres:
      return "OdbcPostgres";
    case TestServer::OdbcMySql:
      return "OdbcMySql";
  }
  return "Unknown";
}

struct ServerParamName {
  std::string operator()(const ::testing::TestParamInfo<TestServer>& info) const {
    return serverName(info.param);
  }
};

}  // namespace quillmar::testing

// In a test body or SetUp: skip (fail in CI) unless the login, read before
// (for a whole suite, say), is there.
#define QUILLMAR_REQUIRE_LOGIN(login)                                                   \
  do {                                                                                  \
    if (!(login)) {                                                                     \
      if (::quillmar::testing::databasesRequired()) FAIL() << "test server not set up"; \
      GTEST_SKIP() << "test server not set up (source build/db/env.sh)";                \
    }                                                                                   \
  } while (false)

// In a test body or SetUp: the login of the server, or skip (fail in CI).
#define QUILLMAR_REQUIRE_SERVER(server, loginVar)                \
  auto loginVar##Opt = ::quillmar::testing::serverLogin(server); \
  QUILLMAR_REQUIRE_LOGIN(loginVar##Opt);                         \
  const ::quillmar::testing::ServerLogin& loginVar = *loginVar##Opt
