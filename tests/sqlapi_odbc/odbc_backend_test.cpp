// The ODBC backend driven through the backend interface, against the
// PostgreSQL and MariaDB servers through their ODBC drivers (the shared client
// suite in tests/sqlapi runs the SQLite data source through the front), and
// its connect failures, FreeTDS included.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "backend.h"
#include "db_env.h"
#include "loopback_listener.h"
#include "sa_values.h"

namespace quillmar::sqlapi {
namespace {

using testing::ServerLogin;
using testing::TestServer;

// Column types of one server and what the backend makes of them.
struct Dialect {
  const char* name;
  TestServer server;
  const char* integerType;
  const char* bigintType;
  const char* doubleType;
  const char* varcharType;  // 40 characters
  const char* textType;
  const char* timestampType;
  const char* boolType;
  const char* blobType;
  const char* decimalType;  // 10 digits, 2 after the point
  SADataType_t boolField;   // how the driver shows a boolean column
};

const Dialect kDialects[] = {
    {"OdbcPostgres", TestServer::OdbcPostgres, "integer", "bigint", "double precision", "varchar(40)", "text",
     "timestamp", "boolean", "bytea", "numeric(10,2)",
     // The PostgreSQL driver shows booleans as text by default.
     SA_dtString},
    {"OdbcMySql", TestServer::OdbcMySql, "int", "bigint", "double", "varchar(40)", "longtext", "datetime(6)",
     "boolean", "longblob", "decimal(10,2)", SA_dtShort},
};

using testing::blobValue;
using testing::boolValue;
using testing::dateValue;
using testing::doubleValue;
using testing::longValue;
using testing::nullValue;
using testing::textValue;

// One connection with one statement.
class Session {
 public:
  explicit Session(const ServerLogin& login) : m_connection(makeOdbcBackend(SA_ODBC_Client)) {
    m_connection->connect(login.dbString, login.user, login.password, 10);
    m_statement = m_connection->createStatement();
  }
  ~Session() {
    m_statement.reset();
    m_connection->disconnect();
  }

  bool run(const std::string& sql, const std::vector<SAValue>& values = {}) {
    std::vector<const SAValue*> pointers;
    for (const SAValue& v : values) pointers.push_back(&v);
    m_statement->close();
    return m_statement->execute(sql, pointers, m_fields);
  }
  bool next() { return m_statement->fetchNext(m_fields); }
  // The first column of the only row of a query.
  SAField single(const std::string& sql, const std::vector<SAValue>& values = {}) {
    EXPECT_TRUE(run(sql, values)) << sql;
    EXPECT_TRUE(next()) << sql;
    SAField first = m_fields.at(0);
    EXPECT_FALSE(next()) << sql;
    return first;
  }
  const SAField& field(int position) const { return m_fields.at(position - 1); }
  int fieldCount() const { return static_cast<int>(m_fields.size()); }
  long rowsAffected() { return m_statement->rowsAffected(); }
  ConnectionBackend& connection() { return *m_connection; }

 private:
  std::unique_ptr<ConnectionBackend> m_connection;
  std::unique_ptr<StatementBackend> m_statement;
  std::vector<SAField> m_fields;
};

class OdbcBackend : public ::testing::TestWithParam<Dialect> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(GetParam().server, login);
    m_login = login;
    m_session = std::make_unique<Session>(m_login);
    m_session->connection().setAutoCommit(true);
    dropTable();
  }
  void TearDown() override {
    if (!m_session) return;
    try {
      m_session = std::make_unique<Session>(m_login);
      m_session->connection().setAutoCommit(true);
      dropTable();
    } catch (const SAException& e) {
      ADD_FAILURE() << "clean-up failed: " << e.ErrText().c_str();
    }
    m_session.reset();
  }

  void dropTable() {
    try {
      m_session->run("DROP TABLE " + kTable);
    } catch (const SAException&) {
      // not there
    }
  }
  void createTable(const std::string& columns) {
    m_session->run("CREATE TABLE " + kTable + " (" + columns + ")");
  }
  Session& session() { return *m_session; }
  const Dialect& dialect() const { return GetParam(); }

  // Names of this process, so that runs from several build folders at once
  // do not meet on the shared servers.
  const std::string kTable = "qm_odbc_h_values" + std::to_string(getpid());
  ServerLogin m_login{};
  std::unique_ptr<Session> m_session;
};

TEST_P(OdbcBackend, EveryParameterTypeIsStoredAndReadBack) {
  const Dialect& d = dialect();
  createTable(std::string("id ") + d.integerType + ", i " + d.integerType + ", big " + d.bigintType +
              ", dbl " + d.doubleType + ", vc " + d.varcharType + ", txt " + d.textType + ", ts " +
              d.timestampType + ", flag " + d.boolType + ", bin " + d.blobType + ", amount " + d.decimalType);
  const std::string bytes("\x00\x01\xff\x7f''\\?", 8);
  const SADateTime stamp(2024, 2, 29, 13, 14, 15, 123000000);
  session().run(std::string("INSERT INTO ") + kTable + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {longValue(1), longValue(-2147483647 - 1), longValue(5000000000L), doubleValue(-2.5),
                 textValue("it's ?; \"x\""), textValue("Grüße € 😀"), dateValue(stamp), boolValue(true),
                 blobValue(bytes), textValue("12345678.91")});
  EXPECT_EQ(session().rowsAffected(), 1);

  ASSERT_TRUE(session().run(
      std::string("SELECT i, big, dbl, vc, txt, ts, flag, bin, amount FROM ") + kTable + " WHERE id = ?",
      {longValue(1)}));
  ASSERT_TRUE(session().next());
  EXPECT_EQ(session().field(1).DataType(), SA_dtLong);
  EXPECT_EQ(session().field(1).asLong(), -2147483647L - 1);
  EXPECT_EQ(session().field(2).DataType(), SA_dtInt64);
  EXPECT_EQ(session().field(2).asLong(), 5000000000L);
  EXPECT_EQ(session().field(3).DataType(), SA_dtDouble);
  EXPECT_EQ(session().field(3).asDouble(), -2.5);
  EXPECT_EQ(session().field(4).DataType(), SA_dtString);
  EXPECT_EQ(session().field(4).asString().str(), "it's ?; \"x\"");
  EXPECT_EQ(session().field(5).DataType(), SA_dtLongChar);
  EXPECT_EQ(session().field(5).asString().str(), "Grüße € 😀");
  EXPECT_EQ(session().field(6).DataType(), SA_dtDateTime);
  EXPECT_EQ(session().field(6).asDateTime(), stamp);
  EXPECT_EQ(session().field(7).DataType(), d.boolField);
  EXPECT_TRUE(session().field(7).asBool());
  EXPECT_EQ(session().field(8).DataType(), SA_dtBLob);
  EXPECT_EQ(session().field(8).asBLob().str(), bytes);
  EXPECT_EQ(session().field(9).DataType(), SA_dtNumeric);
  EXPECT_EQ(session().field(9).asString().str(), "12345678.91");
  EXPECT_FALSE(session().next());
}

TEST_P(OdbcBackend, NullParametersAreStoredAsNullAndKeepTheColumnType) {
  const Dialect& d = dialect();
  createTable(std::string("i ") + d.integerType + ", dbl " + d.doubleType + ", vc " + d.varcharType +
              ", ts " + d.timestampType + ", flag " + d.boolType + ", bin " + d.blobType);
  session().run(std::string("INSERT INTO ") + kTable + " VALUES (?, ?, ?, ?, ?, ?)",
                {nullValue(longValue(0)), nullValue(doubleValue(0)), nullValue(textValue("")),
                 nullValue(dateValue(SADateTime())), nullValue(boolValue(false)), nullValue(blobValue(""))});
  ASSERT_TRUE(session().run(std::string("SELECT i, dbl, vc, ts, flag, bin FROM ") + kTable));
  ASSERT_TRUE(session().next());
  ASSERT_EQ(session().fieldCount(), 6);
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(session().field(i).Name().c_str());
    EXPECT_TRUE(session().field(i).isNull());
    EXPECT_EQ(session().field(i).DataType(), session().field(i).FieldType());
  }
}

// Values longer than the first read piece come in several SQLGetData calls;
// multi-byte characters and NUL bytes must survive the piece boundaries.
TEST_P(OdbcBackend, LongTextAndBlobAreReadWhole) {
  const Dialect& d = dialect();
  createTable(std::string("txt ") + d.textType + ", bin " + d.blobType);
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "Grüße €" + std::to_string(i) + "😀 ";
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7) % 256);
  session().run(std::string("INSERT INTO ") + kTable + " VALUES (?, ?)", {textValue(text), blobValue(bytes)});
  ASSERT_TRUE(session().run(std::string("SELECT txt, bin FROM ") + kTable));
  ASSERT_TRUE(session().next());
  EXPECT_EQ(session().field(1).asString().str(), text);
  EXPECT_EQ(session().field(2).asBLob().GetLength(), bytes.size());
  EXPECT_TRUE(session().field(2).asBLob().str() == bytes) << "blob bytes differ";
}

TEST_P(OdbcBackend, FieldsAreDescribedWithNameTypeAndSize) {
  const Dialect& d = dialect();
  createTable(std::string("Num ") + d.integerType + " NOT NULL, Name " + d.varcharType + ", Price " +
              d.decimalType + ", Picture " + d.blobType);
  ASSERT_TRUE(session().run(std::string("SELECT Num, Name, Price, Picture FROM ") + kTable));
  ASSERT_EQ(session().fieldCount(), 4);
  const SAField& num = session().field(1);
  EXPECT_EQ(num.Pos(), 1);
  EXPECT_EQ(num.FieldType(), SA_dtLong);
  EXPECT_EQ(num.FieldNativeType(), SQL_INTEGER);
  const SAField& name = session().field(2);
  EXPECT_EQ(name.Pos(), 2);
  EXPECT_EQ(name.FieldType(), SA_dtString);
  EXPECT_EQ(name.FieldSize(), 40);
  EXPECT_FALSE(name.isFieldRequired());
  const SAField& price = session().field(3);
  EXPECT_EQ(price.FieldType(), SA_dtNumeric);
  EXPECT_EQ(price.FieldSize(), 10);
  EXPECT_EQ(session().field(4).FieldType(), SA_dtBLob);
  EXPECT_EQ(session().field(4).FieldNativeType(), SQL_LONGVARBINARY);
  EXPECT_TRUE(num.isFieldRequired());
  EXPECT_EQ(price.FieldPrecision(), 10);
  EXPECT_EQ(price.FieldScale(), 2);
  std::vector<std::string> names;
  for (int i = 1; i <= 4; ++i) names.push_back(session().field(i).Name().str());
  // Names as the server gives them (PostgreSQL folds unquoted names).
  if (d.server == TestServer::OdbcPostgres)
    EXPECT_EQ(names, (std::vector<std::string>{"num", "name", "price", "picture"}));
  else EXPECT_EQ(names, (std::vector<std::string>{"Num", "Name", "Price", "Picture"}));
  EXPECT_FALSE(session().next());
}

TEST_P(OdbcBackend, RowsAffectedCountsChangedRows) {
  createTable(std::string("i ") + dialect().integerType);
  session().run(std::string("INSERT INTO ") + kTable + " VALUES (1), (2), (3)");
  EXPECT_EQ(session().rowsAffected(), 3);
  EXPECT_FALSE(
      session().run(std::string("UPDATE ") + kTable + " SET i = i + 10 WHERE i >= ?", {longValue(2)}));
  EXPECT_EQ(session().rowsAffected(), 2);
  session().run(std::string("DELETE FROM ") + kTable + " WHERE i = ?", {longValue(99)});
  EXPECT_EQ(session().rowsAffected(), 0);
  EXPECT_TRUE(session().run(std::string("SELECT i FROM ") + kTable));
  EXPECT_EQ(session().rowsAffected(), -1);
}

TEST_P(OdbcBackend, TransactionsEndByCommitRollbackOrDisconnect) {
  createTable(std::string("i ") + dialect().integerType);
  const std::string count = std::string("SELECT COUNT(*) FROM ") + kTable;
  const std::string insert = std::string("INSERT INTO ") + kTable + " VALUES (?)";
  {
    Session writer(m_login);  // autocommit off: a new connection's default
    writer.run(insert, {longValue(1)});
    writer.connection().rollback();
    writer.run(insert, {longValue(2)});
    writer.connection().commit();
    writer.run(insert, {longValue(3)});
  }  // disconnect rolls back the third row
  EXPECT_EQ(session().single(count).asLong(), 1);
  EXPECT_EQ(session().single(std::string("SELECT i FROM ") + kTable).asLong(), 2);
  {
    Session writer(m_login);
    writer.run(insert, {longValue(4)});
    writer.connection().setAutoCommit(true);  // commits the open transaction
    writer.run(insert, {longValue(5)});       // committed by itself
    writer.connection().rollback();
  }
  EXPECT_EQ(session().single(count).asLong(), 3);
}

TEST_P(OdbcBackend, FailedStatementThrowsWithTheDriverText) {
  try {
    session().run("SELECT * FROM qm_odbc_h_no_such_table");
    FAIL() << "no exception";
  } catch (const SAException& e) {
    EXPECT_NE(e.ErrNativeCode(), 0);
    EXPECT_NE(e.ErrText().str().find("qm_odbc_h_no_such_table"), std::string::npos) << e.ErrText().c_str();
    EXPECT_EQ(e.ErrText().str().find('\n'), std::string::npos) << e.ErrText().c_str();
  }
  // The statement and the connection still work.
  EXPECT_EQ(session().single("SELECT 7").asLong(), 7);
}

TEST_P(OdbcBackend, StatementLeftOverFromAClosedConnectionThrows) {
  auto connection = makeOdbcBackend(SA_ODBC_Client);
  connection->connect(m_login.dbString, m_login.user, m_login.password, 10);
  auto statement = connection->createStatement();
  std::vector<SAField> fields;
  ASSERT_TRUE(statement->execute("SELECT 1", {}, fields));
  connection->disconnect();
  EXPECT_FALSE(connection->isConnected());
  EXPECT_THROW(statement->execute("SELECT 1", {}, fields), SAException);
  EXPECT_FALSE(statement->fetchNext(fields));
  statement.reset();
  EXPECT_THROW(connection->createStatement(), SAException);
}

// A login whose password holds ";", "{" and "}" reaches the server intact
// through the data source's driver.
TEST_P(OdbcBackend, PasswordWithSeparatorsAndBracesLogsIn) {
  const Dialect& d = dialect();
  const std::string user = "qm_odbc_h_braced" + std::to_string(getpid());
  const std::string password = "p;w}d{x=1;UID=root";
  const std::string userName = d.server == TestServer::OdbcPostgres ? user : "'" + user + "'@'127.0.0.1'";
  const std::string drop =
      (d.server == TestServer::OdbcPostgres ? "DROP ROLE IF EXISTS " : "DROP USER IF EXISTS ") + userName;
  session().run(drop);
  // The password is fixed text of this test; user input never reaches DDL.
  session().run((d.server == TestServer::OdbcPostgres ? "CREATE ROLE " + userName + " LOGIN PASSWORD"
                                                      : "CREATE USER " + userName + " IDENTIFIED BY") +
                " '" + password + "'");
  if (d.server == TestServer::OdbcMySql)
    session().run("GRANT SELECT ON " + testing::envOr("QUILLMAR_MYSQL_DB") + ".* TO " + userName);
  ServerLogin braced = m_login;
  braced.user = user;
  braced.password = password;
  std::string failure;
  try {
    Session login(braced);
    EXPECT_EQ(login.single("SELECT 5").asLong(), 5);
  } catch (const SAException& e) {
    failure = e.ErrText().str();
  }
  braced.password = "p;w}d{x";  // a prefix of it must not do
  EXPECT_THROW(Session{braced}, SAException);
  session().run(drop);
  EXPECT_EQ(failure, "");
}

// A connection that the server ends makes the next call throw and the
// backend report itself disconnected; disconnect still works.
TEST_P(OdbcBackend, LostConnectionIsReported) {
  const Dialect& d = dialect();
  Session victim(m_login);
  const bool pg = d.server == TestServer::OdbcPostgres;
  const long id = victim.single(pg ? "SELECT pg_backend_pid()" : "SELECT CONNECTION_ID()").asLong();
  if (pg) session().single("SELECT pg_terminate_backend(?)", {longValue(id)});
  else session().run("KILL CONNECTION " + std::to_string(id));
  // The first call after the kill may still find data in flight; the second
  // must fail.
  bool threw = false;
  for (int attempt = 0; attempt < 2 && !threw; ++attempt) {
    try {
      victim.single("SELECT 1");
    } catch (const SAException& e) {
      threw = true;
      EXPECT_NE(e.ErrNativeCode(), 0);
    }
  }
  EXPECT_TRUE(threw);
  EXPECT_FALSE(victim.connection().isConnected());
  EXPECT_NO_THROW(victim.connection().disconnect());
}

void PrintTo(const Dialect& dialect, std::ostream* out) { *out << dialect.name; }

INSTANTIATE_TEST_SUITE_P(Servers, OdbcBackend, ::testing::ValuesIn(kDialects),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes the process has allocated and not freed.
std::size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Each connection through the SQLite driver has the driver read its data
// source's entries; nothing of that may stay behind once the connection is
// closed, or a long session grows with every query.
TEST(OdbcConnect, ClosedSqliteConnectionsLeaveNothingBehind) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, login);
  const auto connectOnce = [&login] {
    auto connection = makeOdbcBackend(SA_ODBC_Client);
    connection->connect(login.dbString, login.user, login.password, 5);
    ASSERT_TRUE(connection->isConnected());
    connection->disconnect();
  };
  connectOnce();  // libraries, driver and first-use state
  const std::size_t before = allocatedBytes();
  constexpr int kConnections = 200;
  for (int i = 0; i < kConnections; ++i) connectOnce();
  const std::size_t after = allocatedBytes();
  // About 1.8 KiB a connection (360 KiB here) stayed behind when the
  // installer library was unloaded with the driver. The allocator's own
  // caches of freed blocks count as allocated too, some tens of KiB.
  EXPECT_LT(after > before ? after - before : 0, 96u * 1024u)
      << "bytes still allocated after " << kConnections << " closed connections";
}

TEST(OdbcConnect, UnknownDataSourceThrowsTheDriverManagerText) {
  auto connection = makeOdbcBackend(SA_ODBC_Client);
  try {
    connection->connect("QuillmarNoSuchDataSource", "", "", 5);
    FAIL() << "no exception";
  } catch (const SAException& e) {
    EXPECT_EQ(e.ErrText().str(),
              "[unixODBC][Driver Manager]Data source name not found and no default driver "
              "specified");
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  EXPECT_FALSE(connection->isConnected());
  EXPECT_NO_THROW(connection->disconnect());
}

TEST(OdbcConnect, WrongPasswordThrowsWithNonZeroCode) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcPostgres, login);
  auto connection = makeOdbcBackend(SA_ODBC_Client);
  try {
    connection->connect(login.dbString, login.user, login.password + "-wrong", 5);
    FAIL() << "no exception";
  } catch (const SAException& e) {
    EXPECT_NE(e.ErrText().str().find("password authentication failed"), std::string::npos)
        << e.ErrText().c_str();
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  EXPECT_FALSE(connection->isConnected());
}

using quillmar::testing::SilentServer;

// The login timeout ends the attempt (the test's own time limit catches a
// hang).
TEST(OdbcConnect, SilentServerFailsByLoginTimeout) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcPostgres, login);
  SilentServer server;
  auto connection = makeOdbcBackend(SA_ODBC_Client);
  try {
    connection->connect(
        "DSN=" + login.dbString + ";Servername=127.0.0.1;Port=" + std::to_string(server.port()), login.user,
        login.password, 2);
    ADD_FAILURE() << "no exception";
  } catch (const SAException& e) {
    EXPECT_NE(e.ErrNativeCode(), 0) << e.ErrText().c_str();
  }
  EXPECT_FALSE(connection->isConnected());
}

// No SQL Server or Sybase server runs here: the connect text must still
// reach the FreeTDS driver, which then fails to log in.
void expectFreeTdsFailure(SAClient_t flavour, const std::string& dbString) {
  auto connection = makeOdbcBackend(flavour);
  try {
    connection->connect(dbString, "sa", "pw", 2);
    ADD_FAILURE() << "no exception";
  } catch (const SAException& e) {
    EXPECT_NE(e.ErrText().str().find("[FreeTDS]"), std::string::npos) << e.ErrText().c_str();
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  EXPECT_FALSE(connection->isConnected());
}

TEST(OdbcConnect, SqlServerGoesThroughFreeTdsWithTheLoginTimeout) {
  SilentServer server;
  expectFreeTdsFailure(SA_SQLServer_Client, "127.0.0.1:" + std::to_string(server.port()) + "@master");
}

// FreeTDS 1.3 ignores the login timeout with TDS 5.0 (it waits for a silent
// server for ever), so Sybase is tried against a port that refuses.
TEST(OdbcConnect, SybaseGoesThroughFreeTds) {
  const unsigned port = quillmar::testing::closedLoopbackPort();
  expectFreeTdsFailure(SA_Sybase_Client, "127.0.0.1:" + std::to_string(port) + "@master");
}

}  // namespace
}  // namespace quillmar::sqlapi
