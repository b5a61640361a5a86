// A database of a test program's own on each server (PostgreSQL, MariaDB):
// created by the first test that asks for it, dropped when the program ends,
// so that runs beside each other never share tables.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db_env.h"
#include "db_statements.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::testing {

namespace run_database_detail {

// Per server: the administrator's login and the name of the database made.
inline std::map<TestServer, std::pair<ServerLogin, std::string>>& created() {
  static std::map<TestServer, std::pair<ServerLogin, std::string>> databases;
  return databases;
}

class DropRunDatabases : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const auto& [server, made] : created()) {
      const auto& [admin, name] = made;
      try {
        runStatements(admin,
                      {server == TestServer::Postgres ? "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"
                                                      : "DROP DATABASE IF EXISTS " + name});
      } catch (const SAException& error) {
        ADD_FAILURE() << "dropping " << name << ": " << error.ErrText().c_str();
      }
    }
  }
};

inline ::testing::Environment* const kDropRunDatabases =
    ::testing::AddGlobalTestEnvironment(new DropRunDatabases);

}  // namespace run_database_detail

// The login of the database `name` on the server of `admin` (a login whose
// connect text is host@database); the database is created on the first call
// for that server and dropped at the end of the program.
inline ServerLogin runDatabase(const ServerLogin& admin, const std::string& name) {
  auto& created = run_database_detail::created();
  if (!created.count(admin.server)) {
    runStatements(admin, {"CREATE DATABASE " + name});
    created.emplace(admin.server, std::make_pair(admin, name));
  }
  ServerLogin login = admin;
  login.dbString = admin.dbString.substr(0, admin.dbString.find('@')) + "@" + name;
  return login;
}

// The rows of a query, each as its columns' texts joined by "|" ("NULL" for
// a NULL), read on a connection of their own.
inline std::vector<std::string> queryRows(const ServerLogin& login, const std::string& sql) {
  SAConnection connection;
  connection.Connect(login.dbString.c_str(), login.user.c_str(), login.password.c_str(),
                     static_cast<SAClient_t>(login.client));
  SACommand command(&connection, sql.c_str());
  command.Execute();
  std::vector<std::string> out;
  while (command.FetchNext()) {
    std::string row;
    for (int i = 1; i <= command.FieldCount(); ++i) {
      if (i > 1) row += "|";
      row += command.Field(i).isNull() ? "NULL" : command.Field(i).asString().str();
    }
    out.push_back(row);
  }
  command.Close();
  connection.Disconnect();
  return out;
}

}  // namespace quillmar::testing
