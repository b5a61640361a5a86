// Names that a database holds are data wherever they land. A database owner
// who sets the database's string-literal rules and names a table so that it
// would close its literal cannot run SQL through the metadata scripts of a
// more privileged reader; a database named like a server is still read from
// the server it lives on; names that cannot be names are refused.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "admin_fixture.h"
#include "db_env.h"
#include "db_statements.h"
#include "loopback_listener.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"
#include "schema_test_support.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::schema {
namespace {

using namespace quillmar::testing;
using testing::TempProgramFolder;

// The table name that, under standard_conforming_strings off, closes the
// literal of the columns script at its first place, hides the script's text
// up to its second place in a dollar-quoted string, and then runs its own
// statements.
const std::string kBreakOut = "\\',$$;alter role {role} superuser;commit;select where 1=1--";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string serverPart(const ServerLogin& login) {
  return login.dbString.substr(0, login.dbString.find('@'));
}

class SchemaNamesTest : public quillmar::testing::AdminFixture<::testing::TestWithParam<TestServer>> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(GetParam(), found);
    login = found;
    mysql = GetParam() == TestServer::MySql;
    connectAdmin(login);
    folder.copyShippedScripts();
    connection = std::make_unique<MetadataConnection>(folder.path());
    reader = std::make_unique<SchemaReader>(*connection);
  }
  std::string quoted(const std::string& name) const {
    const char q = mysql ? '`' : '"';
    return q + replaced(name, std::string(1, q), std::string(2, q)) + q;
  }
  std::string newDatabase(const std::string& name, const std::string& owner = std::string()) {
    const std::string force = mysql ? "" : " WITH (FORCE)";
    runStatement(admin, "DROP DATABASE IF EXISTS " + quoted(name) + force);
    runStatement(admin, "CREATE DATABASE " + quoted(name) + (owner.empty() ? "" : " OWNER " + quoted(owner)) +
                            (mysql ? " CHARACTER SET utf8mb4" : ""));
    cleanUp.insert(cleanUp.begin(), "DROP DATABASE IF EXISTS " + quoted(name) + force);
    return name;
  }
  void loginWithHost(const std::string& host) {
    connection->ConnectMetadata(login.user, login.password, login.client, 0, host, "");
  }
  std::vector<std::string> tableNames(const std::string& database) {
    ArrayOfTables model;
    reader->GetTablesAndViews(database, model);
    std::vector<std::string> names;
    for (const TableView_record& object : model) names.push_back(object.ObjName);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> columnNames(const std::string& database, const std::string& table) {
    ArrayOfFields fields;
    reader->GetColumnsMD(database, table, fields);
    std::vector<std::string> names;
    for (const Field_record& field : fields) names.push_back(field.FieldName);
    return names;
  }

  ServerLogin login;
  bool mysql = false;
  TempProgramFolder folder;
  std::unique_ptr<MetadataConnection> connection;
  std::unique_ptr<SchemaReader> reader;
};

// Hostile table names, each with columns of its own, read by the reader
// while the server or database reads literals by other rules than the
// substitution writes them for.
TEST_P(SchemaNamesTest, NamesStayDataWhateverTheLiteralRules) {
  const std::string pid = std::to_string(getpid());
  const std::string role = "qe" + pid;  // short: the whole name stays within 63 bytes
  const std::string database = "qsn_literal_" + pid;
  struct Table {
    std::string name;
    std::string column;
  };
  const std::vector<Table> tables = {
      // (MariaDB names are at most 64 characters long.)
      {replaced(kBreakOut, "{role}", mysql ? "evil" : role), "breakout_col"},
      {"back\\slash'quote", "one_backslash"},
      {"back\\\\slash'quote", "two_backslashes"},
      {"dollar$dot.name", "col.1"},
      {"O'Brien \"q\"", "q_col"},
      {"t01' or '1'='1", "or_col"},
      {"select", "from"},
      {"unicode_Ünï_表", "名前"},
  };

  SAConnection owner;
  if (mysql) {
    newDatabase(database);
    owner.Connect(SAString(serverPart(login) + "@" + database), SAString(login.user),
                  SAString(login.password), SA_MySQL_Client);
  } else {
    // A role without special rights owns the database and sets its rules.
    runStatement(admin, "DROP ROLE IF EXISTS " + role);
    runStatement(admin, "CREATE ROLE " + role + " LOGIN NOSUPERUSER PASSWORD 'owner-pw'");
    cleanUp.push_back("DROP ROLE IF EXISTS " + role);
    newDatabase(database, role);
    owner.Connect(SAString(serverPart(login) + "@" + database), SAString(role), SAString("owner-pw"),
                  SA_PostgreSQL_Client);
    runStatement(owner, "ALTER DATABASE " + database + " SET standard_conforming_strings = off");
  }
  owner.setAutoCommit(true);
  for (const Table& table : tables)
    runStatement(owner, "CREATE TABLE " + quoted(table.name) + " (" + quoted(table.column) +
                            " integer, tail integer)");
  owner.Disconnect();

  // MariaDB has no per-database setting: the server gives every new session
  // the modes.
  std::string savedMode;
  if (mysql) {
    savedMode = firstValue(admin, "SELECT @@GLOBAL.sql_mode");
    runStatement(admin,
                 "SET GLOBAL sql_mode = CONCAT(@@GLOBAL.sql_mode, ',NO_BACKSLASH_ESCAPES,ANSI_QUOTES')");
    cleanUp.insert(cleanUp.begin(), "SET GLOBAL sql_mode = '" + savedMode + "'");
  }

  loginWithHost(serverPart(login));
  std::vector<std::string> expected;
  for (const Table& table : tables) expected.push_back(table.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tableNames(database), expected);
  for (const Table& table : tables)
    EXPECT_EQ(columnNames(database, table.name), (std::vector<std::string>{table.column, "tail"}))
        << table.name;

  if (mysql) {
    runStatement(admin, "SET GLOBAL sql_mode = '" + savedMode + "'");
  } else {
    EXPECT_EQ(firstValue(admin, "SELECT rolsuper::text FROM pg_roles WHERE rolname = '" + role + "'"),
              "false");
  }
}

// A loopback port that counts the connections made to it.
class CountingListener {
 public:
  CountingListener() {
    const quillmar::testing::LoopbackListener listener = quillmar::testing::listenOnLoopback();
    m_socket = listener.socket;
    m_port = listener.port;
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd wait{m_socket, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) continue;
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0) continue;
        ++m_count;
        ::close(client);
      }
    });
  }
  ~CountingListener() {
    m_stop = true;
    m_thread.join();
    ::close(m_socket);
  }
  unsigned port() const { return m_port; }
  int count() const { return m_count; }

 private:
  int m_socket = -1;
  unsigned m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_count{0};
  std::thread m_thread;
};

// MariaDB's client reads the default server's socket from the environment
// once, when the library starts (before the first connection of the
// process): the test server's socket is named before anything connects.
const bool kDefaultMySqlSocket = [] {
  if (const char* socket = std::getenv("QUILLMAR_MYSQL_SOCKET")) ::setenv("MYSQL_UNIX_PORT", socket, 1);
  return true;
}();

// Sets an environment variable while the object lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// Database names that hold "@" reach the database of that name on the
// server of the login, with and without a stored host; nothing connects to
// the port a name mentions.
TEST_P(SchemaNamesTest, DatabaseNamesAreNeverReadAsServers) {
  CountingListener listener;
  const std::string pid = std::to_string(getpid());
  const std::vector<std::string> names = {"127.0.0.1:" + std::to_string(listener.port()) + "@qsn_" + pid,
                                          "@qsn_lead_" + pid, "qsn_" + pid + "@"};
  for (const std::string& name : names) {
    newDatabase(name);
    SAConnection inside;
    inside.Connect(SAString(serverPart(login) + "@" + name), SAString(login.user), SAString(login.password),
                   static_cast<SAClient_t>(login.client));
    inside.setAutoCommit(true);
    runStatement(inside, "CREATE TABLE inside_" + pid + " (id integer)");
  }
  // Without a stored host the client's default server is the test server.
  const std::string host = login.dbString.substr(0, login.dbString.find(':'));
  const std::string port = serverPart(login).substr(serverPart(login).find(':') + 1);
  ScopedEnv pgHost("PGHOST", host);
  ScopedEnv pgPort("PGPORT", port);
  ASSERT_TRUE(kDefaultMySqlSocket);
  for (const std::string& storedHost : {std::string(), serverPart(login)}) {
    SCOPED_TRACE("host \"" + storedHost + "\"");
    loginWithHost(storedHost);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      EXPECT_EQ(tableNames(name), std::vector<std::string>{"inside_" + pid});
      EXPECT_EQ(columnNames(name, "inside_" + pid), std::vector<std::string>{"id"});
    }
  }
  EXPECT_EQ(listener.count(), 0);
}

// A name with a NUL or broken UTF-8 is not substituted into a script: the
// reader logs why. Such a table name names no object: no columns, as for a
// query without rows. Such a database cannot be connected: a listing answers
// nothing and keeps why, an object's columns fail.
TEST_P(SchemaNamesTest, NamesThatCannotBeNamesAreRefusedAndLogged) {
  const std::string database = newDatabase("qsn_refuse_" + std::to_string(getpid()));
  SAConnection inside;
  inside.Connect(SAString(serverPart(login) + "@" + database), SAString(login.user), SAString(login.password),
                 static_cast<SAClient_t>(login.client));
  inside.setAutoCommit(true);
  runStatement(inside, "CREATE TABLE plain (id integer)");
  loginWithHost(serverPart(login));
  ASSERT_EQ(columnNames(database, "plain"), std::vector<std::string>{"id"});

  struct Case {
    std::string database;
    std::string table;
    std::string logged;
    std::string failure;  // the end of the columns' error; empty: none
  };
  const std::string databaseRefused = "could not be read: the database name cannot be put into a query: ";
  const std::vector<Case> cases = {
      {database, std::string("plain\0' or '1'='1", 17),
       "The table name \"plain\\x00' or '1'='1\" is not read: it holds a NUL character.\n", ""},
      {database, "plain\xC0\xA7", "The table name \"plain\\xC0\\xA7\" is not read: it is not valid UTF-8.\n",
       ""},
      {database + std::string("\0x", 2), "plain",
       "The database name \"" + database + "\\x00x\" is not read: it holds a NUL character.\n",
       databaseRefused + "it holds a NUL character"},
      {database + "\xFF", "plain",
       "The database name \"" + database + "\\xFF\" is not read: it is not valid UTF-8.\n",
       databaseRefused + "it is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    ArrayOfFields fields{{"stale", "int", 1, false, false, ""}};
    std::string failure;
    ::testing::internal::CaptureStdout();
    try {
      reader->GetColumnsMD(c.database, c.table, fields);
    } catch (const SchemaReadError& error) {
      failure = error.what();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.logged);
    EXPECT_TRUE(fields.empty());
    if (c.failure.empty()) {
      EXPECT_EQ(failure, "");
    } else {
      EXPECT_TRUE(failure.size() > c.failure.size() &&
                  failure.compare(failure.size() - c.failure.size(), c.failure.size(), c.failure) == 0)
          << failure;
      // The message shows the database name without its control characters.
      EXPECT_EQ(failure.find('\0'), std::string::npos);
    }
  }
  ::testing::internal::CaptureStdout();
  ArrayOfTables model{TableView_record{}};
  reader->GetTablesAndViews(database + std::string("\0", 1), model);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "The database name \"" + database + "\\x00\" is not read: it holds a NUL character.\n");
  EXPECT_TRUE(model.empty());
  EXPECT_EQ(reader->LastTableCount, 0);
  EXPECT_EQ(reader->LastListingFailure(), "The tables and views of the database \"" + database +
                                              "?\" could not be read: the database name cannot be put into a "
                                              "query: it holds a NUL character");
}

INSTANTIATE_TEST_SUITE_P(Servers, SchemaNamesTest, ::testing::Values(TestServer::Postgres, TestServer::MySql),
                         [](const auto& info) { return quillmar::testing::serverName(info.param); });

TEST(NameRefusalTest, TellsWhyANameCannotBeUsed) {
  struct Case {
    std::string name;
    std::string reason;
  };
  const std::string nul = "it holds a NUL character";
  const std::string utf8 = "it is not valid UTF-8";
  const std::vector<Case> cases = {
      {"Customers", ""},
      {"", ""},
      {"unicode_Ünï_表", ""},
      {"emoji \xF0\x9F\x98\x80", ""},
      {"U+10FFFF \xF4\x8F\xBF\xBF", ""},
      {"back\\slash'quote\"$$;--", ""},
      {std::string("a\0b", 3), nul},
      {std::string("\0", 1), nul},
      {"lone continuation \x80", utf8},
      {"overlong slash \xC0\xAF", utf8},
      {"overlong three \xE0\x80\xAF", utf8},
      {"surrogate \xED\xA0\x80", utf8},
      {"past U+10FFFF \xF4\x90\x80\x80", utf8},
      {"cut short \xE6\x97", utf8},
      {"Latin-1 caf\xE9", utf8},
      {"\xFE\xFF", utf8},
  };
  for (const Case& c : cases) EXPECT_EQ(NameRefusal(c.name), c.reason) << c.name;
}

}  // namespace
}  // namespace quillmar::schema
