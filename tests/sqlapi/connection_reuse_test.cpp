// Reuse of physical connections behind SAConnection, against a real server:
// built once per backend (QCR_BACKEND_Postgres, _MySql or _OdbcPostgres).
// The server's own session number (pg_backend_pid(), CONNECTION_ID()) tells
// whether a Connect got the connection an earlier SAConnection let go of.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "connection_reuse.h"
#include "db_env.h"
#include "sqlapi/sqlapi.h"

namespace {

using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;

const std::string kSuffix = std::to_string(getpid());

// A session state that a connection may be left with, and the query that
// shows it. "{t}" stands for the suite's table name (also used as a lock
// name).
struct LeftState {
  const char* label;
  std::vector<std::string> statements;
  bool committed;  // Commit after the statements (else they stay open)
  std::string probe;
};

struct Dialect {
  TestServer server;
  const char* sessionIdSql;
  const char* killSql;              // prefix, followed by the session number
  const char* sessionExistsSql;     // prefix, followed by the session number
  const char* otherDatabase;        // a second database the test user may open
  const char* currentDatabaseSql;
  const char* createTableSql;       // "{t}" with one int column x
  // All of the session's settings as name and value, for the comparison with
  // a new session; settings that differ between any two sessions are left
  // out.
  const char* settingsSql;
  std::vector<LeftState> leftStates;
};

Dialect dialect() {
#if defined(QCR_BACKEND_Postgres)
  return Dialect{
      TestServer::Postgres,
      "SELECT pg_backend_pid()",
      "SELECT pg_terminate_backend(",
      "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ",
      "postgres",
      "SELECT current_database()",
      "CREATE TABLE {t} (x integer)",
      "SELECT name, setting FROM pg_settings",
      {
          {"temporary table",
           {"CREATE TEMPORARY TABLE {t} (x integer)", "INSERT INTO {t} VALUES (1)"},
           true,
           "SELECT COUNT(*) FROM {t}"},
          {"uncommitted rows", {"INSERT INTO {t} VALUES (5)"}, false, "SELECT COUNT(*) FROM {t}"},
          {"date style", {"SET DateStyle = 'German, DMY'"}, true, "SHOW DateStyle"},
          {"float digits", {"SET extra_float_digits = 0"}, true, "SHOW extra_float_digits"},
          {"client encoding", {"SET client_encoding = 'LATIN1'"}, true, "SHOW client_encoding"},
          {"search path", {"SET search_path = pg_catalog"}, true, "SHOW search_path"},
          {"read-only sessions",
           {"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"},
           true,
           "SHOW default_transaction_read_only"},
          {"prepared statement",
           {"PREPARE qcr_prepared AS SELECT 1"},
           true,
           "SELECT COUNT(*) FROM pg_prepared_statements"},
          {"held cursor",
           {"DECLARE qcr_cursor CURSOR WITH HOLD FOR SELECT 1"},
           true,
           "SELECT COUNT(*) FROM pg_cursors"},
          {"advisory lock",
           {"SELECT pg_advisory_lock(4711)"},
           true,
           "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"},
      }};
#elif defined(QCR_BACKEND_MySql)
  return Dialect{
      TestServer::MySql,
      "SELECT CONNECTION_ID()",
      "KILL ",
      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ",
      "information_schema",
      "SELECT DATABASE()",
      "CREATE TABLE {t} (x INT) ENGINE=InnoDB",
      "SELECT VARIABLE_NAME, VARIABLE_VALUE FROM information_schema.SESSION_VARIABLES "
      "WHERE VARIABLE_NAME NOT IN ('PSEUDO_THREAD_ID', 'TIMESTAMP', 'RAND_SEED1', 'RAND_SEED2')",
      {
          {"temporary table",
           {"CREATE TEMPORARY TABLE {t} (x INT)", "INSERT INTO {t} VALUES (1)"},
           true,
           "SELECT COUNT(*) FROM {t}"},
          {"uncommitted rows", {"INSERT INTO {t} VALUES (5)"}, false, "SELECT COUNT(*) FROM {t}"},
          {"sql mode", {"SET SESSION sql_mode = 'ANSI_QUOTES'"}, true, "SELECT @@SESSION.sql_mode"},
          {"autocommit", {"SET autocommit = 1"}, true, "SELECT @@autocommit"},
          {"character set", {"SET NAMES latin1"}, true, "SELECT @@character_set_client"},
          {"time zone", {"SET time_zone = '+05:00'"}, true, "SELECT @@time_zone"},
          {"isolation level",
           {"SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE"},
           true,
           "SELECT @@tx_isolation"},
          {"user variable",
           {"SET @qcr_variable = 42"},
           true,
           "SELECT COALESCE(@qcr_variable, 'unset')"},
          {"database", {"USE information_schema"}, true, "SELECT DATABASE()"},
          {"named lock",
           {"SELECT GET_LOCK('{t}', 0)"},
           true,
           "SELECT COALESCE(IS_USED_LOCK('{t}'), 0)"},
      }};
#elif defined(QCR_BACKEND_OdbcPostgres)
  return Dialect{TestServer::OdbcPostgres, "SELECT pg_backend_pid()", "", "", "", "", "", "", {}};
#endif
}

std::string withTable(std::string sql, const std::string& table) {
  for (std::size_t at = sql.find("{t}"); at != std::string::npos; at = sql.find("{t}", at))
    sql.replace(at, 3, table);
  return sql;
}

void execute(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
}

// The first column of the first row, as text.
std::string firstValue(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
  if (!command.FetchNext()) throw SAException(SAString("no row from: " + sql), -1);
  return command.Field(1).asString().str();
}

#if !defined(QCR_BACKEND_OdbcPostgres)
using Settings = std::map<std::string, std::string>;

Settings readSettings(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
  Settings settings;
  while (command.FetchNext())
    settings[command.Field(1).asString().str()] = command.Field(2).asString().str();
  return settings;
}

// One line per setting whose value differs: "name: actual (expected)".
std::string differences(const Settings& actual, const Settings& expected) {
  std::string text;
  for (const auto& [name, value] : expected) {
    const auto found = actual.find(name);
    const std::string actualValue = found == actual.end() ? "<missing>" : found->second;
    if (actualValue != value) text += name + ": " + actualValue + " (" + value + ")\n";
  }
  for (const auto& [name, value] : actual)
    if (!expected.count(name)) text += name + ": " + value + " (<missing>)\n";
  return text;
}
#endif

// Sets QUILLMAR_CONNECTION_REUSE for the lifetime of the object.
class ReuseSetting {
 public:
  explicit ReuseSetting(const char* value) {
    if (const char* old = std::getenv(kName)) m_old = old;
    if (value)
      ::setenv(kName, value, 1);
    else
      ::unsetenv(kName);
  }
  ~ReuseSetting() {
    if (m_old)
      ::setenv(kName, m_old->c_str(), 1);
    else
      ::unsetenv(kName);
  }
  ReuseSetting(const ReuseSetting&) = delete;
  ReuseSetting& operator=(const ReuseSetting&) = delete;

 private:
  static constexpr const char* kName = "QUILLMAR_CONNECTION_REUSE";
  std::optional<std::string> m_old;
};

class ConnectionReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(m_dialect.server, login);
    m_login = login;
    quillmar::sqlapi::closeParkedConnections();
  }

  void TearDown() override {
    if (m_tableCreated) {
      SAConnection connection;
      connect(connection);
      execute(connection, "DROP TABLE " + m_table);
      connection.Commit();
    }
    // What the last test parks stays parked until the process exits.
  }

  void connect(SAConnection& connection, const std::string& dbString,
               const std::string& password) {
    connection.Connect(dbString, m_login.user, password, static_cast<SAClient_t>(m_login.client));
  }
  void connect(SAConnection& connection) { connect(connection, m_login.dbString, m_login.password); }

  long sessionId(SAConnection& connection) {
    return std::stol(firstValue(connection, m_dialect.sessionIdSql));
  }

  // The session number a new SAConnection gets, closed again at once.
  long connectAndLeave() {
    SAConnection connection;
    connect(connection);
    return sessionId(connection);
  }

  void connectAndLeaveTo(const std::string& dbString) {
    SAConnection connection;
    connect(connection, dbString, m_login.password);
    execute(connection, "SELECT 1");
  }

  void createTable() {
    SAConnection connection;
    connect(connection);
    execute(connection, withTable(m_dialect.createTableSql, m_table));
    connection.Commit();
    m_tableCreated = true;
  }

  // Ends the session from another connection and waits until the server
  // has let it go.
  void killSession(SAConnection& admin, long id) {
    execute(admin, m_dialect.killSql + std::to_string(id) +
                       (m_dialect.server == TestServer::Postgres ? ")" : ""));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (firstValue(admin, m_dialect.sessionExistsSql + std::to_string(id)) != "0") {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "session " << id << " still there";
      admin.Commit();  // a new snapshot of the activity view
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  Dialect m_dialect = dialect();
  ServerLogin m_login;
  ReuseSetting m_reuseOn{nullptr};
  const std::string m_table = "qcr_reuse_" + kSuffix;
  bool m_tableCreated = false;
};

#if !defined(QCR_BACKEND_OdbcPostgres)

// Constructed before the pool, so destroyed after it was emptied at exit:
// its connection must then be closed, not parked (run under the address
// sanitizer, a pool used after its end or a connection left open shows).
SAConnection g_openAtExit;

TEST_F(ConnectionReuse, AConnectionOpenAtExitIsClosedAfterThePool) {
  connect(g_openAtExit);
  connectAndLeave();  // one parked at exit as well
  EXPECT_TRUE(g_openAtExit.isConnected());
}

TEST_F(ConnectionReuse, ASessionLetGoIsTakenByTheNextConnect) {
  const long first = connectAndLeave();  // let go by destruction
  SAConnection connection;
  connect(connection);
  EXPECT_EQ(sessionId(connection), first);
  connection.Disconnect();  // let go by Disconnect
  connect(connection);
  EXPECT_EQ(sessionId(connection), first);
  // The reused connection works as a new one does.
  EXPECT_EQ(firstValue(connection, "SELECT 6 * 7"), "42");
}

TEST_F(ConnectionReuse, SessionStateDoesNotCarryOver) {
  createTable();
  for (const LeftState& state : m_dialect.leftStates) {
    SCOPED_TRACE(state.label);
    const std::string probe = withTable(state.probe, m_table);
    std::string fresh;
    {
      ReuseSetting off("0");
      SAConnection connection;
      connect(connection);
      fresh = firstValue(connection, probe);
    }
    SAConnection connection;
    connect(connection);
    const long id = sessionId(connection);
    for (const std::string& statement : state.statements)
      execute(connection, withTable(statement, m_table));
    if (state.committed) connection.Commit();
    ASSERT_NE(firstValue(connection, probe), fresh) << "the statements changed nothing";
    connection.Disconnect();

    connect(connection);
    ASSERT_EQ(sessionId(connection), id);
    EXPECT_EQ(firstValue(connection, probe), fresh);
  }
}

TEST_F(ConnectionReuse, ReusedSessionHasTheSettingsOfANewOne) {
  Settings fresh;
  {
    ReuseSetting off("0");
    SAConnection connection;
    connect(connection);
    fresh = readSettings(connection, m_dialect.settingsSql);
  }
  ASSERT_GT(fresh.size(), 100u);
  SAConnection connection;
  connect(connection);
  const long id = sessionId(connection);
  for (const LeftState& state : m_dialect.leftStates) {
    if (state.probe.find("{t}") != std::string::npos || state.statements.size() != 1) continue;
    execute(connection, withTable(state.statements.front(), m_table));
  }
  connection.Commit();
  ASSERT_NE(differences(readSettings(connection, m_dialect.settingsSql), fresh), "");
  connection.Disconnect();
  connect(connection);
  ASSERT_EQ(sessionId(connection), id);
  EXPECT_EQ(differences(readSettings(connection, m_dialect.settingsSql), fresh), "");
}

TEST_F(ConnectionReuse, ReusedSessionStartsWithAutocommitOff) {
  createTable();
  SAConnection connection;
  connection.setAutoCommit(true);
  connect(connection);
  const long id = sessionId(connection);
  connection.Disconnect();

  SAConnection other;  // autocommit off, as every new SAConnection
  connect(other);
  ASSERT_EQ(sessionId(other), id);
  execute(other, "INSERT INTO " + m_table + " VALUES (9)");
  other.Rollback();
  EXPECT_EQ(firstValue(other, "SELECT COUNT(*) FROM " + m_table), "0");
}

TEST_F(ConnectionReuse, ADifferentPasswordOrDatabaseNeverGetsAParkedSession) {
  const long parked = connectAndLeave();
  {
    SAConnection connection;
    EXPECT_THROW(connect(connection, m_login.dbString, m_login.password + "x"), SAException);
  }
  const std::string otherDbString =
      m_login.dbString.substr(0, m_login.dbString.find('@') + 1) + m_dialect.otherDatabase;
  {
    SAConnection connection;
    connect(connection, otherDbString, m_login.password);
    EXPECT_NE(sessionId(connection), parked);
    EXPECT_EQ(firstValue(connection, m_dialect.currentDatabaseSql), m_dialect.otherDatabase);
  }
  // The parked session is still there for its own key, and the session of
  // the other database (parked just now) is not handed to it.
  SAConnection connection;
  connect(connection);
  EXPECT_EQ(sessionId(connection), parked);
  SAConnection second;
  connect(second);
  EXPECT_NE(firstValue(second, m_dialect.currentDatabaseSql), m_dialect.otherDatabase);
}

TEST_F(ConnectionReuse, ASessionKilledWhileParkedIsReplaced) {
  SAConnection admin;  // opened first, so that it is a session of its own
  connect(admin);
  const long parked = connectAndLeave();
  killSession(admin, parked);

  SAConnection connection;
  connect(connection);
  EXPECT_NE(sessionId(connection), parked);
  EXPECT_EQ(firstValue(connection, "SELECT 6 * 7"), "42");
  EXPECT_TRUE(connection.isConnected());
}

TEST_F(ConnectionReuse, AtMostFourSessionsPerKeyAreParkedTheLatestKept) {
  std::vector<long> before;
  {
    std::vector<std::unique_ptr<SAConnection>> open;
    for (int i = 0; i < 6; ++i) {
      open.push_back(std::make_unique<SAConnection>());
      connect(*open.back());
      before.push_back(sessionId(*open.back()));
    }
    for (auto& connection : open) connection.reset();  // let go in opening order
  }
  std::vector<long> after;
  std::vector<std::unique_ptr<SAConnection>> open;
  for (int i = 0; i < 6; ++i) {
    open.push_back(std::make_unique<SAConnection>());
    connect(*open.back());
    after.push_back(sessionId(*open.back()));
  }
  // The latest parked first; the two let go first were closed.
  EXPECT_EQ(std::vector<long>(after.begin(), after.begin() + 4),
            (std::vector<long>{before[5], before[4], before[3], before[2]}));
  const std::set<long> earlier(before.begin(), before.end());
  EXPECT_EQ(earlier.count(after[4]) + earlier.count(after[5]), 0u);
}

TEST_F(ConnectionReuse, AtMostSixteenSessionsAreParkedInAll) {
  // Five keys for the same server: the port written with 0 to 4 leading
  // zeros is a different connect text.
  const std::size_t colon = m_login.dbString.rfind(':', m_login.dbString.find('@'));
  ASSERT_NE(colon, std::string::npos);
  std::vector<std::string> dbStrings;
  for (int zeros = 0; zeros < 5; ++zeros)
    dbStrings.push_back(m_login.dbString.substr(0, colon + 1) + std::string(zeros, '0') +
                        m_login.dbString.substr(colon + 1));
  std::vector<std::vector<long>> before(dbStrings.size());
  {
    std::vector<std::unique_ptr<SAConnection>> open;
    for (std::size_t key = 0; key < dbStrings.size(); ++key) {
      for (int i = 0; i < 4; ++i) {
        open.push_back(std::make_unique<SAConnection>());
        connect(*open.back(), dbStrings[key], m_login.password);
        before[key].push_back(sessionId(*open.back()));
      }
    }
    for (auto& connection : open) connection.reset();
  }
  // The four of the first key were closed to make room for the last key's.
  std::vector<std::unique_ptr<SAConnection>> open;
  for (std::size_t key = 0; key < dbStrings.size(); ++key) {
    SCOPED_TRACE(dbStrings[key]);
    std::set<long> after;
    for (int i = 0; i < 4; ++i) {
      open.push_back(std::make_unique<SAConnection>());
      connect(*open.back(), dbStrings[key], m_login.password);
      after.insert(sessionId(*open.back()));
    }
    const std::set<long> parked(before[key].begin(), before[key].end());
    if (key == 0)
      for (long id : after) EXPECT_EQ(parked.count(id), 0u) << id;
    else
      EXPECT_EQ(after, parked);
  }
}

#if defined(QCR_BACKEND_MySql)
// A session opened without a database cannot leave one it chose with USE:
// it is closed rather than parked.
TEST_F(ConnectionReuse, ASessionThatChoseADatabaseAfterAConnectWithoutOneIsNotReused) {
  const std::string noDatabase = m_login.dbString.substr(0, m_login.dbString.find('@') + 1);
  SAConnection connection;
  connect(connection, noDatabase, m_login.password);
  const long id = sessionId(connection);
  execute(connection, "USE information_schema");
  connection.Disconnect();
  connect(connection, noDatabase, m_login.password);
  EXPECT_NE(sessionId(connection), id);
  SACommand command(&connection, "SELECT DATABASE()");
  command.Execute();
  ASSERT_TRUE(command.FetchNext());
  EXPECT_TRUE(command.Field(1).isNull());
  // Without a USE, such a session is reused.
  const long second = sessionId(connection);
  connection.Disconnect();
  connect(connection, noDatabase, m_login.password);
  EXPECT_EQ(sessionId(connection), second);
}
#endif

// PostgreSQL refuses to drop a database that another session is connected
// to, and a session parked here is one: it must not stand in the way, also
// when the statement does not start with the words DROP DATABASE (the
// refusal is then the sign; PostgreSQL gives it after five seconds).
TEST_F(ConnectionReuse, ADatabaseWithSessionsParkedHereCanBeDropped) {
  const std::string database = "qcr_drop_" + kSuffix;
  const std::string dbString = m_login.dbString.substr(0, m_login.dbString.find('@') + 1) + database;
  SAConnection admin;
  admin.setAutoCommit(true);
  connect(admin);
  for (const std::string drop : {"DROP DATABASE ", "/* a comment first */ DROP DATABASE "}) {
    SCOPED_TRACE(drop);
    execute(admin, "CREATE DATABASE " + database);
    connectAndLeaveTo(dbString);
    EXPECT_NO_THROW(execute(admin, drop + database));
    // The database is gone, and so is the session that was parked for it.
    SAConnection connection;
    EXPECT_THROW(connect(connection, dbString, m_login.password), SAException);
    // Left behind only when the drop above failed.
    quillmar::sqlapi::closeParkedConnections();
    execute(admin, "DROP DATABASE IF EXISTS " + database);
  }
}

#if defined(QCR_BACKEND_Postgres)
// Each shared library that carries the client layer has a pool of its own,
// and other processes have theirs: a session they parked is known to the
// server by its application name alone, and is ended for the drop.
TEST_F(ConnectionReuse, ADatabaseWithSessionsParkedByAnotherPoolCanBeDropped) {
  const std::string database = "qcr_drop_other_" + kSuffix;
  const std::string dbString = m_login.dbString.substr(0, m_login.dbString.find('@') + 1) + database;
  SAConnection admin;
  admin.setAutoCommit(true);
  connect(admin);
  execute(admin, "CREATE DATABASE " + database);
  {
    SAConnection parkedElsewhere;  // what another pool's parked session looks like
    connect(parkedElsewhere, dbString, m_login.password);
    execute(parkedElsewhere, "SET application_name = 'quillmar: parked for reuse'");
    parkedElsewhere.Commit();
    EXPECT_NO_THROW(execute(admin, "DROP DATABASE " + database));
    EXPECT_THROW(execute(parkedElsewhere, "SELECT 1"), SAException);
  }
  execute(admin, "DROP DATABASE IF EXISTS " + database);
}
#endif

TEST_F(ConnectionReuse, ReuseSwitchedOffGivesANewSessionEveryTime) {
  ReuseSetting off("0");
  const long first = connectAndLeave();
  const long second = connectAndLeave();
  EXPECT_NE(first, second);
  SAConnection connection;
  connect(connection);
  EXPECT_NE(sessionId(connection), second);
}

#else

TEST_F(ConnectionReuse, OdbcConnectionsAreNotReused) {
  const long first = connectAndLeave();
  SAConnection connection;
  connect(connection);
  EXPECT_NE(sessionId(connection), first);
  connection.Disconnect();
  connect(connection);
  EXPECT_NE(sessionId(connection), first);
}

#endif

}  // namespace
