// Tables whose names try to break out of the generated code: the table
// class of the test template and the four desktop C/C++ samples of the
// snippet tool, generated at build time for each table of sn_names_my.Xml
// (MariaDB, backtick quoting) or sn_names_pg.Xml (PostgreSQL, standard
// quoting), compiled into this test with the data-access runtime and run on
// a table of exactly that name: reading, inserting, updating and deleting
// must work on it, and nothing of the names may run (the first name would
// print INJECTED if it ended the C string it stands in).
//
// The test is built once per server (QUILLMAR_NAMES_POSTGRES or
// QUILLMAR_NAMES_MYSQL): both documents give the same class names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db_env.h"
#include "db_statements.h"
#include "pq7/pq7_runtime.h"
#include "sqlapi/sqlapi.h"

// The samples' functions: their names come from the identifier forms of
// the class name tails.
#define QUILLMAR_SAMPLES(tail)                                                      \
  int Get##tail##Records(const pq7_connection_t* connection);                       \
  int Delete##tail##Records(const pq7_connection_t* connection, const char* where); \
  int Insert##tail##Record(const pq7_connection_t* connection);                     \
  int Update##tail##Record(const pq7_connection_t* connection, const char* where);
QUILLMAR_SAMPLES(___puts__INJECTED___0___c___)
QUILLMAR_SAMPLES(back_slash____it_s)
QUILLMAR_SAMPLES(order_lines)
QUILLMAR_SAMPLES(class)
QUILLMAR_SAMPLES(2010sales)
#undef QUILLMAR_SAMPLES

namespace {

using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;

#if defined(QUILLMAR_NAMES_POSTGRES)
constexpr TestServer kServer = TestServer::Postgres;
#elif defined(QUILLMAR_NAMES_MYSQL)
constexpr TestServer kServer = TestServer::MySql;
#else
#error "QUILLMAR_NAMES_POSTGRES or QUILLMAR_NAMES_MYSQL"
#endif

struct NamedTable {
  const char* name;  // as the database holds it (the document's ObjName)
  int (*get)(const pq7_connection_t*);
  int (*remove)(const pq7_connection_t*, const char*);
  int (*insert)(const pq7_connection_t*);
  int (*update)(const pq7_connection_t*, const char*);
};

#define QUILLMAR_TABLE(name, tail) \
  NamedTable { name, Get##tail##Records, Delete##tail##Records, Insert##tail##Record, Update##tail##Record }
const NamedTable kTables[] = {
    QUILLMAR_TABLE("t\"+(puts(\"INJECTED\")*0)?\"t\":\"", ___puts__INJECTED___0___c___),
    QUILLMAR_TABLE("back\\slash */ it's\nline", back_slash____it_s),
    QUILLMAR_TABLE("order-lines", order_lines),
    QUILLMAR_TABLE("class", class),
    QUILLMAR_TABLE("2010sales", 2010sales),
};
#undef QUILLMAR_TABLE

// The name as the test's own SQL writes it: in the server's quotes, the
// quote doubled inside.
std::string quoted(const std::string& name) {
  const char quote = kServer == TestServer::Postgres ? '"' : '`';
  std::string out(1, quote);
  for (const char c : name) {
    out.push_back(c);
    if (c == quote) out.push_back(c);
  }
  out.push_back(quote);
  return out;
}

std::string runName() { return "h_names_" + std::to_string(::getpid()); }

std::map<TestServer, std::pair<ServerLogin, ServerLogin>>& databases() {
  static std::map<TestServer, std::pair<ServerLogin, ServerLogin>> created;  // admin, test database
  return created;
}

class DropDatabases : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const auto& [server, logins] : databases()) {
      try {
        quillmar::testing::runStatements(
            logins.first,
            {server == TestServer::Postgres ? "DROP DATABASE IF EXISTS " + runName() + " WITH (FORCE)"
                                            : "DROP DATABASE IF EXISTS " + runName()});
      } catch (const SAException& error) {
        ADD_FAILURE() << "dropping " << runName() << ": " << error.ErrText().c_str();
      }
    }
  }
};
const auto* const kDropDatabases = ::testing::AddGlobalTestEnvironment(new DropDatabases);

// The rows of a query, each as its columns' texts joined by "|".
std::vector<std::string> rows(const ServerLogin& login, const std::string& sql) {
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

class NamedTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(kServer, admin);
    const auto found = databases().find(admin.server);
    if (found == databases().end()) {
      quillmar::testing::runStatements(admin, {"CREATE DATABASE " + runName()});
      login = admin;
      login.dbString = admin.dbString.substr(0, admin.dbString.find('@')) + "@" + runName();
      databases().emplace(admin.server, std::make_pair(admin, login));
    } else {
      login = found->second.second;
    }
    const std::string table = quoted(kTables[GetParam()].name);
    quillmar::testing::runStatements(
        login,
        {"DROP TABLE IF EXISTS " + table,
         "CREATE TABLE " + table + " (" +
             (kServer == TestServer::Postgres ? "id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                                              : "id INTEGER AUTO_INCREMENT PRIMARY KEY") +
             ", name VARCHAR(40), qty INTEGER)",
         "INSERT INTO " + table + " (name, qty) VALUES ('Widget', 5), ('Gadget', 1)"});
    std::memset(&connection, 0, sizeof connection);
    std::strncpy(connection.db_string, login.dbString.c_str(), sizeof connection.db_string - 1);
    std::strncpy(connection.user_id, login.user.c_str(), sizeof connection.user_id - 1);
    std::strncpy(connection.password, login.password.c_str(), sizeof connection.password - 1);
    connection.client = login.client;
  }

  std::vector<std::string> tableRows() {
    return rows(login, "SELECT id, name, qty FROM " + quoted(kTables[GetParam()].name) + " ORDER BY id");
  }

  ServerLogin login;
  pq7_connection_t connection{};
};

TEST_P(NamedTables, TheSamplesReadInsertUpdateAndDeleteOnTheTableOfThatName) {
  const NamedTable& table = kTables[GetParam()];
  // Everything the four samples print is kept.
  ::testing::internal::CaptureStdout();
  const int read = table.get(&connection);
  // The insert sample writes a record of empty members (the identity column
  // is the server's); the update sample writes one over row 1.
  const int inserted = table.insert(&connection);
  const int updated = table.update(&connection, "WHERE id = 1");
  const std::vector<std::string> written = tableRows();
  // Deleting takes the rows of the WHERE phrase only.
  const int deleted = table.remove(&connection, "WHERE qty = 0");
  const std::string printed = ::testing::internal::GetCapturedStdout();

  // Reading prints every row; nothing else reaches the output.
  EXPECT_EQ(read, 2);
  EXPECT_EQ(printed, "1,Widget,5,\n2,Gadget,1,\n");
  EXPECT_EQ(printed.find("INJECTED"), std::string::npos);
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(updated, 0);
  EXPECT_EQ(written, (std::vector<std::string>{"1||0", "2|Gadget|1", "3||0"}));
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(tableRows(), std::vector<std::string>{"2|Gadget|1"});
}

INSTANTIATE_TEST_SUITE_P(Tables, NamedTables, ::testing::Range(0, static_cast<int>(std::size(kTables))));

}  // namespace
