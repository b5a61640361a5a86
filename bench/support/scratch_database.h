// A database that a benchmark makes on a test server for its run and drops
// again at the end, also when the run fails: the database is dropped by the
// destructor once its CREATE DATABASE has been sent.
//
// For the benchmarks that link the client layer (quillmar::sqlapi) and read
// the test servers' settings (tests/support/db_env.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "db_env.h"
#include "paired_rounds.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::bench {

class ScratchDatabase {
 public:
  // name: letters, digits and "_" only (it goes into statements as it is).
  ScratchDatabase(const testing::ServerLogin& login, std::string name)
      : m_login(login), m_name(std::move(name)) {
    for (const char c : m_name) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      if (!plain) throw BenchFailure("the database name '" + m_name + "' is not plain");
    }
  }
  ~ScratchDatabase() {
    if (!m_sent) return;
    try {
      SAConnection admin;
      connect(admin, m_login.dbString);
      execute(admin, "DROP DATABASE IF EXISTS " + m_name + (isMySql() ? "" : " WITH (FORCE)"));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "clean-up failed: dropping database %s: %s\n", m_name.c_str(), error.what());
    }
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  // Makes the database and runs the statements in it, in order. PostgreSQL
  // commits every 200 statements (a transaction per table would be slow, one
  // for all would run out of locks); MariaDB commits each one itself.
  void create(const std::vector<std::string>& statements) {
    {
      SAConnection admin;
      connect(admin, m_login.dbString);
      m_sent = true;
      execute(admin, "DROP DATABASE IF EXISTS " + m_name + (isMySql() ? "" : " WITH (FORCE)"));
      execute(admin, "CREATE DATABASE " + m_name);
    }
    SAConnection db;
    connect(db, dbString());
    db.setAutoCommit(isMySql());
    std::size_t done = 0;
    for (const std::string& sql : statements) {
      throwIfStopRequested();
      execute(db, sql);
      if (!isMySql() && ++done % 200 == 0) db.Commit();
    }
    if (!isMySql()) db.Commit();
  }

  const std::string& name() const noexcept { return m_name; }
  bool isMySql() const noexcept { return m_login.server == testing::TestServer::MySql; }
  // "host:port" of the server.
  std::string host() const { return m_login.dbString.substr(0, m_login.dbString.find('@')); }
  // The connect text of the database: "host:port@name".
  std::string dbString() const { return host() + "@" + m_name; }

  void connect(SAConnection& connection, const std::string& dbString) const {
    connection.Connect(dbString, m_login.user, m_login.password, static_cast<SAClient_t>(m_login.client));
    connection.setAutoCommit(true);
  }
  static void execute(SAConnection& connection, const std::string& sql) {
    SACommand command(&connection, sql);
    command.Execute();
  }

 private:
  testing::ServerLogin m_login;
  std::string m_name;
  bool m_sent = false;
};

}  // namespace quillmar::bench
