// What a MySQL/MariaDB session of the client layer settles for itself: a
// string literal reads the same whatever sql_mode the server gives new
// sessions, and a text runs as one statement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backend.h"
#include "db_env.h"
#include "mysql_backend.h"

namespace quillmar::sqlapi {
namespace {

using testing::TestServer;

std::unique_ptr<ConnectionBackend> connectTo(const testing::ServerLogin& login,
                                             MySqlPlainStatements plain = MySqlPlainStatements::Prepared,
                                             const std::string& password = std::string()) {
  auto connection = makeMySqlBackend(plain);
  connection->connect(login.dbString, login.user, password.empty() ? login.password : password, 5);
  connection->setAutoCommit(true);
  return connection;
}

// The first column of every row, as text.
std::vector<std::string> column(ConnectionBackend& connection, const std::string& sql) {
  auto statement = connection.createStatement();
  std::vector<SAField> fields;
  std::vector<std::string> values;
  if (!statement->execute(sql, {}, fields)) return values;
  while (statement->fetchNext(fields)) values.push_back(fields.at(0).asString().str());
  return values;
}

void run(ConnectionBackend& connection, const std::string& sql) {
  auto statement = connection.createStatement();
  std::vector<SAField> fields;
  statement->execute(sql, {}, fields);
}

// Sets the server's global sql_mode for the sessions opened while it lives.
class GlobalSqlMode {
 public:
  GlobalSqlMode(ConnectionBackend& admin, const std::string& mode) : m_admin(admin) {
    m_saved = column(admin, "SELECT @@GLOBAL.sql_mode").at(0);
    run(admin, "SET GLOBAL sql_mode = '" + mode + "'");
  }
  ~GlobalSqlMode() { run(m_admin, "SET GLOBAL sql_mode = '" + m_saved + "'"); }

 private:
  ConnectionBackend& m_admin;
  std::string m_saved;
};

class MySqlSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(TestServer::MySql, found);
    login = found;
    admin = connectTo(login);
  }
  testing::ServerLogin login;
  std::unique_ptr<ConnectionBackend> admin;
};

TEST_F(MySqlSessionTest, LiteralsReadTheSameWhateverModeTheServerGives) {
  for (const char* mode : {"NO_BACKSLASH_ESCAPES", "ANSI_QUOTES", "ANSI", "ORACLE,NO_BACKSLASH_ESCAPES",
                           "MSSQL", "STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES,ANSI_QUOTES"}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<ConnectionBackend> session;
    {
      GlobalSqlMode global(*admin, mode);
      session = connectTo(login, MySqlPlainStatements::TextProtocol);
    }
    const std::string sessionMode = column(*session, "SELECT @@SESSION.sql_mode").at(0);
    EXPECT_EQ(sessionMode.find("NO_BACKSLASH_ESCAPES"), std::string::npos) << sessionMode;
    EXPECT_EQ(sessionMode.find("ANSI_QUOTES"), std::string::npos) << sessionMode;
    // The rest of the server's choice stays.
    if (std::string(mode).find("STRICT_ALL_TABLES") != std::string::npos) {
      EXPECT_NE(sessionMode.find("STRICT_ALL_TABLES"), std::string::npos) << sessionMode;
    }
    EXPECT_EQ(column(*session, "SELECT 'a\\'b\\\\c'"), std::vector<std::string>{"a'b\\c"});
    EXPECT_EQ(column(*session, "SELECT \"quoted\""), std::vector<std::string>{"quoted"});
  }
}

TEST_F(MySqlSessionTest, ATextWithTwoStatementsRunsNeither) {
  const std::string table = "qm_two_" + std::to_string(getpid());
  run(*admin, "DROP TABLE IF EXISTS " + table);
  for (const MySqlPlainStatements plain : {MySqlPlainStatements::Prepared, MySqlPlainStatements::TextProtocol}) {
    auto session = connectTo(login, plain);
    for (const std::string& text : {"SELECT 1; CREATE TABLE " + table + " (a int)",
                                    "CREATE TABLE " + table + " (a int); SELECT 1"}) {
      SCOPED_TRACE(text);
      EXPECT_THROW(run(*session, text), SAException);
      // The session is still usable, and nothing was created.
      EXPECT_EQ(column(*session, "SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = '" + table + "'"),
                std::vector<std::string>{"0"});
    }
  }
}

}  // namespace
}  // namespace quillmar::sqlapi
