// The client layer against a real server: one suite, instantiated for the
// backend this executable is built for (QSA_BACKEND_Postgres, _MySql or
// _OdbcSqlite), with the dialect differences kept in one table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "calendar_time.h"
#include "db_env.h"
#include "loopback_listener.h"
#include "sa_values.h"
#include "sqlapi/sqlapi.h"

// googletest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// SADateTime, outside the unnamed one below. With it, a failed comparison shows the date as text.
void PrintTo(const SADateTime& value, std::ostream* out) { *out << value.toString().str(); }

namespace {

// A derived table with the ten rows 0 to 9. It carries no alias, so each use adds its own, and
// being a string literal it joins the literals around it at compile time.
#define QSA_DIGITS                                                                              \
  "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 " \
  "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9)"

using namespace quillmar::testing;

// One way for Connect to fail. The texts are functions because the login and the silent port are
// known only while the test runs.
struct FailedConnect {
  const char* label;
  // Connect text and password, given the login and the port of a server
  // that accepts connections and never answers.
  std::function<std::string(const ServerLogin&, unsigned silentPort)> dbString;
  std::function<std::string(const ServerLogin&)> password;
};

// What differs between the servers. SA_dtUnknown, 0 and false mean "not
// checked for this backend".
struct Dialect {
  // dialectOf fills this struct by position, so a member added, removed or moved here needs the
  // same change in each of its branches.
  TestServer server;
  const char* doubleType;
  const char* dateType;
  const char* boolType;
  const char* blobType;
  const char* numericType;
  // Expected field types of id, name, amount, created, flag, data.
  std::vector<SADataType_t> fieldTypes;
  // In the same order as fieldTypes. Only the first two entries, id and name, are compared, by
  // FieldDescriptions.
  std::vector<int> nativeTypes;
  // Whether isFieldRequired can be expected to follow NOT NULL.
  bool describesRequired;
  bool describesSizes;  // varchar length, numeric precision and scale
  // A statement on a missing table "qsa_no_such_table": the server's text
  // contains this, and the native code (0: only checked to be non-zero).
  const char* missingTableText;
  int missingTableCode;
  // Many rows in one column; the session's own id; stopping another session;
  // a statement that waits.
  const char* manyRowsSql;
  // This, killSql and sleepSql belong together: the tests that lose the server look only at
  // whether killSql is empty before they use the other two.
  const char* sessionIdSql;
  std::function<std::string(long)> killSql;
  const char* sleepSql;
  std::vector<FailedConnect> failedConnects;
};

std::string databaseOf(const ServerLogin& login) {
  return login.dbString.substr(login.dbString.find('@') + 1);
}

// Shared by the two network backends. Each case spoils one part of a login that is otherwise
// right, so the failure can be put down to that part.
std::vector<FailedConnect> serverFailedConnects() {
  const auto samePassword = [](const ServerLogin& l) { return l.password; };
  return {
      {"closed port",
       [](const ServerLogin& l, unsigned) {
         // The port is asked for when the test calls this function, not when the table is built,
         // which leaves little time for something else to start listening on it.
         return "127.0.0.1:" + std::to_string(quillmar::testing::closedLoopbackPort()) + "@" + databaseOf(l);
       },
       samePassword},
      {"silent server",
       [](const ServerLogin& l, unsigned silentPort) {
         return "127.0.0.1:" + std::to_string(silentPort) + "@" + databaseOf(l);
       },
       samePassword},
      {"wrong password", [](const ServerLogin& l, unsigned) { return l.dbString; },
       [](const ServerLogin& l) { return l.password + "-wrong"; }},
      {"unknown database",
       [](const ServerLogin& l, unsigned) {
         // The + 1 keeps the @, so the host and port stay and only the database name is replaced.
         return l.dbString.substr(0, l.dbString.find('@') + 1) + "qsa_no_such_database";
       },
       samePassword},
  };
}

// Native codes are the numbers of the server's own protocol, and pgCode turns a five-character
// SQLSTATE into the integer that ErrNativeCode returns.
Dialect dialectOf(TestServer server) {
  switch (server) {
    case TestServer::Postgres:
      return {server,
              "DOUBLE PRECISION",
              "TIMESTAMP",
              "BOOLEAN",
              "BYTEA",
              "NUMERIC(10,2)",
              {SA_dtLong, SA_dtString, SA_dtDouble, SA_dtDateTime, SA_dtBool, SA_dtBLob},
              {23, 1043, 701, 1114, 16, 17},  // type OIDs
              true,
              true,
              "relation \"qsa_no_such_table\" does not exist",
              pgCode("42P01"),
              "SELECT g FROM generate_series(1, 300000) g",
              "SELECT pg_backend_pid()",
              [](long id) { return "SELECT pg_terminate_backend(" + std::to_string(id) + ")"; },
              "SELECT pg_sleep(20)",
              serverFailedConnects()};
    case TestServer::MySql:
      // BOOLEAN is a synonym of TINYINT in MySQL, so the flag column cannot be told from a small
      // integer. Its field type is therefore left unchecked, though asBool must still read it.
      return {server,
              "DOUBLE",
              "DATETIME",
              "BOOLEAN",
              "LONGBLOB",
              "DECIMAL(10,2)",
              {SA_dtLong, SA_dtString, SA_dtDouble, SA_dtDateTime, SA_dtUnknown, SA_dtBLob},
              {3, 253, 5, 12, 1, 252},  // MYSQL_TYPE_LONG, VAR_STRING, DOUBLE, DATETIME, TINY, BLOB
              true,
              true,
              "qsa_no_such_table' doesn't exist",
              1146,
              // Digits crossed six times: a recursive query would stop at the
              // server's max_recursive_iterations (1,000 by default).
              "SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d + 100000 * h.d AS g "
              "FROM " QSA_DIGITS " a, " QSA_DIGITS " b, " QSA_DIGITS " c, " QSA_DIGITS " e, " QSA_DIGITS
              " f, " QSA_DIGITS " h LIMIT 300000",
              "SELECT CONNECTION_ID()",
              [](long id) { return "KILL " + std::to_string(id); },
              "SELECT SLEEP(20)",
              serverFailedConnects()};
    // Sharing the branch with default lets the function return a value on every path.
    case TestServer::OdbcSqlite:
    default:
      // Field types, native types and sizes go unchecked for this backend. The null killSql makes
      // the two tests that lose the server skip, and an unknown data source name is the one
      // failing connect.
      return {
          server,
          "DOUBLE",
          "TIMESTAMP",
          "BOOLEAN",
          "BLOB",
          "NUMERIC(10,2)",
          {SA_dtUnknown, SA_dtUnknown, SA_dtUnknown, SA_dtUnknown, SA_dtUnknown, SA_dtUnknown},
          {0, 0, 0, 0, 0, 0},
          false,
          false,
          "no such table: qsa_no_such_table",
          0,
          "WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < 300000) "
          "SELECT g FROM s",
          nullptr,
          nullptr,
          nullptr,
          {{"unknown data source", [](const ServerLogin&, unsigned) { return std::string("QsaNoSuchDsn"); },
            [](const ServerLogin&) { return std::string(); }}}};
  }
}

// Gives each test a fresh table with one column per value kind and an open connection,
// m_connection, with autocommit off. Work done through run and insertRow therefore stays pending
// until the test commits it, and countOnOtherConnection shows what has really been committed.
class ClientSuite : public ::testing::TestWithParam<TestServer> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(GetParam(), login);
    m_login = login;
    m_dialect = dialectOf(GetParam());
    // The process id keeps test programs running at the same time on one database out of each
    // other's tables. Tests within one process reuse the name one after another, which works only
    // because TearDown drops the table.
    m_table = "qsa_t" + std::to_string(::getpid());
    connect(m_connection);
    run("CREATE TABLE " + m_table + " (id INT NOT NULL PRIMARY KEY, name VARCHAR(40), amount " +
        m_dialect.doubleType + ", created " + m_dialect.dateType + ", flag " + m_dialect.boolType +
        ", data " + m_dialect.blobType + ")");
    // PostgreSQL creates tables inside the transaction, so without this commit other connections
    // would not see the table and a Rollback in a test would remove it.
    m_connection.Commit();
    // Set last, so that TearDown tries to drop the table only when it was really created.
    m_created = true;
  }

  void TearDown() override {
    // googletest calls TearDown even when SetUp skipped or failed, and then there may be no login
    // to connect with.
    if (!m_created) return;
    // Ends this connection's transaction, whose locks would block the drop.
    m_connection.Disconnect();
    try {
      // A new connection is used because the test may have left m_connection closed, lost or
      // inside a failed transaction.
      SAConnection cleanup;
      connect(cleanup);
      SACommand drop(&cleanup, SAString("DROP TABLE " + m_table));
      drop.Execute();
      cleanup.Commit();
    } catch (const SAException& e) {
      // Caught here so that the report names the table left behind, which would make a later run
      // with the same process id fail in SetUp.
      ADD_FAILURE() << "dropping " << m_table << ": " << e.ErrText().str();
    }
  }

  // Opens any connection with the login of this test, on this thread or another. It only reads
  // m_login, and a failure leaves as an SAException.
  void connect(SAConnection& connection) {
    connection.Connect(SAString(m_login.dbString), SAString(m_login.user), SAString(m_login.password),
                       static_cast<SAClient_t>(m_login.client));
  }

  // For statements without parameters. It does not commit, so the caller decides when the change
  // becomes visible to others.
  void run(const std::string& sql) {
    SACommand command(&m_connection, SAString(sql));
    command.Execute();
  }

  // One value of the first row of a query on a separate connection.
  long countOnOtherConnection() {
    // A new connection has no part in m_connection's open transaction, so the count covers
    // committed rows only.
    SAConnection other;
    connect(other);
    SACommand command(&other, SAString("SELECT COUNT(*) FROM " + m_table));
    command.Execute();
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
    // cannot be used in a function that returns a long.
    EXPECT_TRUE(command.FetchNext());
    const long count = command.Field(1).asLong();
    // Ends the read transaction that the SELECT opened, so that it holds no lock on the table.
    other.Rollback();
    return count;
  }

  // Fills only id and name; the other columns become NULL. The row stays uncommitted unless
  // autocommit is on.
  void insertRow(long id, const std::string& name) {
    SACommand insert(&m_connection, SAString("INSERT INTO " + m_table + " (id, name) VALUES (:1, :2)"));
    insert.Param(1).setAsLong(id);
    insert.Param(2).setAsString(SAString(name));
    insert.Execute();
  }

  ServerLogin m_login{};
  Dialect m_dialect{};
  std::string m_table;
  SAConnection m_connection;
  bool m_created = false;
};

TEST_P(ClientSuite, EveryTypeRoundTrips) {
  // Holds all 256 byte values, among them NUL, quotes, the backslash and bytes that are not valid
  // UTF-8, so treating the blob as text anywhere on the way would show.
  std::string blob;
  for (int i = 0; i < 256; ++i) blob.push_back(static_cast<char>(i));
  const SADateTime created(2009, 3, 5, 10, 20, 30);
  {
    SACommand insert(&m_connection,
                     SAString("INSERT INTO " + m_table +
                              " (id, name, amount, created, flag, data) VALUES (:1, :2, :3, :4, :5, :6)"));
    // The largest value of a 32-bit INT.
    insert.Param(1).setAsLong(2147483647);
    insert.Param(2).setAsString("Ann");
    // The fraction .5625 is 9/16, which a binary double holds exactly, so the value read back can
    // be compared with EXPECT_EQ.
    insert.Param(3).setAsDouble(-1234.5625);
    insert.Param(4).setAsDateTime(created);
    insert.Param(5).setAsBool(true);
    insert.Param(6).setAsBLob(SAString(blob));
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);
  }
  m_connection.Commit();

  SACommand select(&m_connection, SAString("SELECT id, name, amount, created, flag, data FROM " + m_table));
  select.Execute();
  ASSERT_TRUE(select.isResultSet());
  ASSERT_EQ(select.FieldCount(), 6);
  ASSERT_TRUE(select.FetchNext());
  EXPECT_EQ(select.Field("id").asLong(), 2147483647);
  EXPECT_EQ(select.Field("name").asString().str(), "Ann");
  EXPECT_EQ(select.Field("amount").asDouble(), -1234.5625);
  EXPECT_EQ(select.Field("created").asDateTime(), created);
  EXPECT_TRUE(select.Field("flag").asBool());
  EXPECT_EQ(select.Field("data").asBLob().str(), blob);
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(select.Field(i).isNull());
    EXPECT_EQ(select.Field(i).Pos(), i);
    // Fields are counted from 1 and the expected types from 0, hence i - 1.
    const SADataType_t expected = m_dialect.fieldTypes[static_cast<std::size_t>(i - 1)];
    if (expected != SA_dtUnknown) {
      EXPECT_EQ(select.Field(i).FieldType(), expected);
      EXPECT_EQ(select.Field(i).DataType(), expected);
    }
  }
  // One row was inserted, so the second fetch has to report the end.
  EXPECT_FALSE(select.FetchNext());
}

// The first row binds NULL to parameters that never had a value or a type, the second to
// parameters that had a value before.
TEST_P(ClientSuite, NullsInEveryType) {
  SACommand insert(&m_connection,
                   SAString("INSERT INTO " + m_table +
                            " (id, name, amount, created, flag, data) VALUES (:1, :2, :3, :4, :5, :6)"));
  insert.Param(1).setAsLong(1);
  for (int i = 2; i <= 6; ++i) insert.Param(i).setAsNull();
  insert.Execute();
  // A value set and then set to NULL binds NULL of its type.
  insert.Param(1).setAsLong(2);
  insert.Param(2).setAsString("x");
  insert.Param(2).setAsNull();
  insert.Param(6).setAsBLob("y");
  insert.Param(6).setAsNull();
  insert.Execute();

  SACommand select(&m_connection,
                   SAString("SELECT name, amount, created, flag, data FROM " + m_table + " ORDER BY id"));
  select.Execute();
  int rows = 0;
  while (select.FetchNext()) {
    // Counted because the checks in the loop would pass unnoticed if no row came back.
    ++rows;
    for (int i = 1; i <= 5; ++i) {
      SCOPED_TRACE(i);
      quillmar::testing::expectEmptyOfEveryKind(select.Field(i));
    }
  }
  EXPECT_EQ(rows, 2);
}

// A parameter that was given no value is refused, not stored as NULL; the
// values given stay for the next execution of the same text and a new text
// starts over.
TEST_P(ClientSuite, ParameterWithoutAValueIsRefused) {
  SACommand insert(&m_connection, SAString("INSERT INTO " + m_table + " (id, name) VALUES (:1, :2)"));
  // Only :1 gets a value, so the first Execute must stop at :2 and name it as it is written in the
  // text.
  insert.Param(1).setAsLong(1);
  try {
    insert.Execute();
    FAIL() << "executed";
  } catch (const SAException& e) {
    EXPECT_EQ(e.ErrText().str(), "The parameter :2 has been given no value");
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  insert.Param(2).setAsNull();
  insert.Execute();
  // The NULL given to :2 is kept from the execution before, so changing the id is enough to store
  // a second row.
  insert.Param(1).setAsLong(2);
  insert.Execute();
  // The new text also has a :1, but the 2 set for the old one must not carry over to it.
  insert.setCommandText(SAString("INSERT INTO " + m_table + " (id) VALUES (:1)"));
  EXPECT_THROW(insert.Execute(), SAException);
  m_connection.Commit();
  // Two executions succeeded and two were refused. The Commit before this also shows that a
  // refusal does not spoil the open transaction, since PostgreSQL would otherwise have failed it.
  EXPECT_EQ(countOnOtherConnection(), 2);
}

TEST_P(ClientSuite, NumberedAndNamedParametersIncludingARepeatedName) {
  for (long id = 1; id <= 5; ++id) {
    std::string name = "n";
    name += std::to_string(id);
    insertRow(id, name);
  }

  // The markers stand in the order :2, :1. Bound by number, the query looks for the name "n2" or
  // the id 4 and finds rows 2 and 4; bound by position, the values would be swapped.
  SACommand numbered(&m_connection,
                     SAString("SELECT id FROM " + m_table + " WHERE name = :2 OR id = :1 ORDER BY id"));
  numbered.Param(1).setAsLong(4);
  numbered.Param(2).setAsString("n2");
  numbered.Execute();
  std::vector<long> ids;
  while (numbered.FetchNext()) ids.push_back(numbered.Field(1).asLong());
  EXPECT_EQ(ids, (std::vector<long>{2, 4}));

  SACommand named(&m_connection,
                  SAString("SELECT id FROM " + m_table +
                           " WHERE id >= :low AND id <= :high AND id <> :low AND name <> :skip "
                           "ORDER BY id"));
  // :low appears twice but counts once and needs one value. With low 1, high 4 and skip "n3", ids
  // 1 to 4 lose 1 and 3, which leaves 2 and 4.
  ASSERT_EQ(named.ParamCount(), 3);
  named.Param("low").setAsLong(1);
  // "HIGH" here and Field("ID") below differ in case from the SQL text, as neither parameter nor
  // field lookup depends on it.
  named.Param("HIGH").setAsLong(4);
  named.Param("skip").setAsString("n3");
  named.Execute();
  ids.clear();
  while (named.FetchNext()) ids.push_back(named.Field("ID").asLong());
  EXPECT_EQ(ids, (std::vector<long>{2, 4}));

  // Markers inside literals are text, not parameters.
  SACommand literal(&m_connection, SAString("SELECT ':1', 'it''s :x' FROM " + m_table + " WHERE id = :1"));
  // The doubled quote in 'it''s :x' does not end the literal, so :x is still inside it. Only the
  // :1 after the second literal counts.
  ASSERT_EQ(literal.ParamCount(), 1);
  literal.Param(1).setAsLong(5);
  literal.Execute();
  ASSERT_TRUE(literal.FetchNext());
  EXPECT_EQ(literal.Field(1).asString().str(), ":1");
  EXPECT_EQ(literal.Field(2).asString().str(), "it's :x");
}

TEST_P(ClientSuite, TextsWithQuotesBackslashesAndUtf8) {
  // Each text is stored under its index plus 1, and the lookup at the end relies on the fourth
  // text having id 4. The last two fill VARCHAR(40): the one with "ü" is 40 characters but 41
  // bytes in UTF-8, so a limit counted in bytes would cut or refuse it.
  const std::vector<std::string> texts = {
      "it's",
      "say \"hi\"",
      "back\\slash\\",
      "\\'; DROP TABLE x; --",
      "Grüße, €uro",
      "日本語のテキスト",
      "emoji \xF0\x9F\x98\x80",
      ":1 :name",
      "",
      "tab\there\nline",
      std::string(40, 'w'),
      "ü" + std::string(39, 'x'),
  };
  for (std::size_t i = 0; i < texts.size(); ++i) insertRow(static_cast<long>(i + 1), texts[i]);
  SACommand select(&m_connection, SAString("SELECT id, name FROM " + m_table + " ORDER BY id"));
  select.Execute();
  std::size_t count = 0;
  while (select.FetchNext()) {
    const long id = select.Field(1).asLong();
    // Checked with ASSERT because id - 1 is used as an index into texts just below.
    ASSERT_GE(id, 1);
    ASSERT_LE(static_cast<std::size_t>(id), texts.size());
    // The empty text must come back as an empty string, not as NULL.
    EXPECT_FALSE(select.Field(2).isNull()) << id;
    EXPECT_EQ(select.Field(2).asString().str(), texts[static_cast<std::size_t>(id - 1)]);
    ++count;
  }
  EXPECT_EQ(count, texts.size());

  // The same text found again through a parameter.
  SACommand find(&m_connection, SAString("SELECT id FROM " + m_table + " WHERE name = :t"));
  // Storing and reading could hide two escaping errors that cancel out. A comparison made by the
  // server finds the row only if the parameter means the same text in both statements.
  find.Param("t").setAsString("\\'; DROP TABLE x; --");
  find.Execute();
  ASSERT_TRUE(find.FetchNext());
  EXPECT_EQ(find.Field(1).asLong(), 4);
}

TEST_P(ClientSuite, TextWithANulIsRefusedNotShortened) {
  if (GetParam() != TestServer::Postgres) GTEST_SKIP() << "PostgreSQL texts cannot hold NUL";
  try {
    // The length is given because the string constructor would otherwise stop at the NUL: 6
    // characters, the NUL and 5 more make 12.
    insertRow(1, std::string("before\0after", 12));
    FAIL() << "stored";
  } catch (const SAException& e) {
    EXPECT_EQ(e.ErrText().str(), "Parameter 2 holds a NUL character, which a PostgreSQL text cannot");
    EXPECT_EQ(e.ErrNativeCode(), pgCode("22021"));
  }
  // Nothing of the refused row may be left to commit, not even the part before the NUL.
  m_connection.Commit();
  EXPECT_EQ(countOnOtherConnection(), 0);
}

TEST_P(ClientSuite, DatesRoundTripAndConvertToStructTm) {
  // The edges are dates before 1970, the second after the largest 32-bit time_t (2038-01-19
  // 03:14:07), a leap day, and the last second that fits a four-digit year.
  const std::vector<SADateTime> dates = {
      SADateTime(2009, 3, 5, 10, 20, 30), SADateTime(1900, 1, 1),
      SADateTime(2038, 1, 19, 3, 14, 8),  SADateTime(1999, 12, 31, 23, 59, 59),
      SADateTime(2024, 2, 29, 12, 0, 0),  SADateTime(9999, 12, 31, 23, 59, 59),
  };
  SACommand insert(&m_connection, SAString("INSERT INTO " + m_table + " (id, created) VALUES (:1, :2)"));
  for (std::size_t i = 0; i < dates.size(); ++i) {
    // The id is the index into dates, counted from 0, so a row read back leads straight to its
    // expected value.
    insert.Param(1).setAsLong(static_cast<long>(i));
    insert.Param(2).setAsDateTime(dates[i]);
    insert.Execute();
  }
  SACommand select(&m_connection, SAString("SELECT id, created FROM " + m_table + " ORDER BY id"));
  select.Execute();
  std::size_t count = 0;
  while (select.FetchNext()) {
    const SADateTime expected = dates[static_cast<std::size_t>(select.Field(1).asLong())];
    EXPECT_EQ(select.Field(2).asDateTime(), expected);
    ++count;
  }
  EXPECT_EQ(count, dates.size());

  SACommand one(&m_connection, SAString("SELECT created FROM " + m_table + " WHERE id = 0"));
  one.Execute();
  ASSERT_TRUE(one.FetchNext());
  // The conversion must follow the conventions of struct tm, with years counted from 1900 and
  // months from 0: 2009 becomes 109 and March becomes 2.
  const struct tm t = one.Field(1).asDateTime();
  EXPECT_EQ(quillmar::testing::brokenDownFields(t), (std::array<int, 6>{109, 2, 5, 10, 20, 30}));
}

TEST_P(ClientSuite, EmptyAndLargeBlobs) {
  std::string large(1024 * 1024, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
  // is 1, since 256 * 7919 ends in a zero byte and 256 / 251 adds 1. Lost or swapped blocks
  // therefore show.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  SACommand insert(&m_connection, SAString("INSERT INTO " + m_table + " (id, data) VALUES (:1, :2)"));
  insert.Param(1).setAsLong(1);
  // An empty blob is a value, so it must come back with length 0 and not as NULL.
  insert.Param(2).setAsBLob(SAString());
  insert.Execute();
  insert.Param(1).setAsLong(2);
  insert.Param(2).setAsBLob(SAString(large));
  insert.Execute();
  m_connection.Commit();

  SACommand select(&m_connection, SAString("SELECT data FROM " + m_table + " ORDER BY id"));
  select.Execute();
  ASSERT_TRUE(select.FetchNext());
  EXPECT_FALSE(select.Field(1).isNull());
  EXPECT_EQ(select.Field(1).asBLob().GetLength(), 0u);
  ASSERT_TRUE(select.FetchNext());
  const SAString read = select.Field(1).asBLob();
  ASSERT_EQ(read.GetLength(), large.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing two blobs of 1 MB.
  EXPECT_TRUE(read.str() == large) << "the 1 MB blob came back changed";
}

TEST_P(ClientSuite, RowsAffected) {
  for (long id = 1; id <= 3; ++id) insertRow(id, "r");
  SACommand update(&m_connection, SAString("UPDATE " + m_table + " SET name = :1 WHERE id <= :2"));
  // The new name differs from the old "r", so the count is 2 whether a server counts the rows
  // matched or the rows changed.
  update.Param(1).setAsString("s");
  update.Param(2).setAsLong(2);
  update.Execute();
  EXPECT_FALSE(update.isResultSet());
  EXPECT_EQ(update.RowsAffected(), 2);
  // Parameter 1 keeps its "s". No id is 0 or less, and an update that matches nothing succeeds
  // with a count of 0.
  update.Param(2).setAsLong(0);
  update.Execute();
  EXPECT_EQ(update.RowsAffected(), 0);
  SACommand remove(&m_connection, SAString("DELETE FROM " + m_table));
  remove.Execute();
  EXPECT_EQ(remove.RowsAffected(), 3);
}

// The visible count goes 0, 1, 2, 3: the rows with ids 2, 3 and 4 are committed, while 1 and 5 are
// lost.
TEST_P(ClientSuite, CommitRollbackAndAutocommit) {
  EXPECT_FALSE(m_connection.AutoCommit());
  insertRow(1, "rolled back");
  m_connection.Rollback();
  EXPECT_EQ(countOnOtherConnection(), 0);

  insertRow(2, "committed");
  m_connection.Commit();
  EXPECT_EQ(countOnOtherConnection(), 1);

  // Nothing to end: both are harmless.
  m_connection.Commit();
  m_connection.Rollback();

  m_connection.setAutoCommit(true);
  EXPECT_TRUE(m_connection.AutoCommit());
  insertRow(3, "autocommitted");
  EXPECT_EQ(countOnOtherConnection(), 2);
  // Row 3 was committed by its own statement, so this Rollback has nothing to undo.
  m_connection.Rollback();
  EXPECT_EQ(countOnOtherConnection(), 2);

  m_connection.setAutoCommit(false);
  insertRow(4, "pending");
  // Turning autocommit on commits the open transaction.
  m_connection.setAutoCommit(true);
  EXPECT_EQ(countOnOtherConnection(), 3);

  m_connection.setAutoCommit(false);
  // Disconnect drops the open transaction instead of committing it, so the count below stays at 3.
  // It also leaves m_connection closed, and TearDown then disconnects it a second time.
  insertRow(5, "lost at disconnect");
  m_connection.Disconnect();
  EXPECT_FALSE(m_connection.isConnected());
  EXPECT_EQ(countOnOtherConnection(), 3);
}

TEST_P(ClientSuite, IsResultSetFalsePastTheLastRow) {
  insertRow(1, "a");
  insertRow(2, "b");
  SACommand select(&m_connection, SAString("SELECT id, name FROM " + m_table + " ORDER BY id"));
  select.Execute();
  // True from Execute on, before the first fetch, and still true while the last row is current.
  // Only the fetch that finds no further row turns it false.
  EXPECT_TRUE(select.isResultSet());
  EXPECT_TRUE(select.FetchNext());
  EXPECT_TRUE(select.isResultSet());
  EXPECT_TRUE(select.FetchNext());
  EXPECT_EQ(select.Field("name").asString().str(), "b");
  EXPECT_TRUE(select.isResultSet());
  EXPECT_FALSE(select.FetchNext());
  EXPECT_FALSE(select.isResultSet());
  // Fetching again past the end answers false once more and does not throw.
  EXPECT_FALSE(select.FetchNext());
  // The columns stay described after the last row.
  EXPECT_EQ(select.FieldCount(), 2);
  EXPECT_EQ(select.Field(2).Name().str(), "name");

  SACommand empty(&m_connection, SAString("SELECT id FROM " + m_table + " WHERE id > 99"));
  empty.Execute();
  // A query without rows still gives a result set until the first fetch, so isResultSet alone does
  // not tell that there is a row.
  EXPECT_TRUE(empty.isResultSet());
  EXPECT_EQ(empty.FieldCount(), 1);
  EXPECT_FALSE(empty.FetchNext());
  EXPECT_FALSE(empty.isResultSet());

  // Executing again starts over.
  select.Execute();
  EXPECT_TRUE(select.FetchNext());
  EXPECT_EQ(select.Field(1).asLong(), 1);
  // Closed with the second row unread: Close ends the result early, and fetching afterwards
  // answers false.
  select.Close();
  EXPECT_FALSE(select.isResultSet());
  EXPECT_FALSE(select.FetchNext());
}

TEST_P(ClientSuite, FieldsByPositionAndByNameIgnoringCase) {
  insertRow(7, "seven");
  SACommand select(&m_connection, SAString("SELECT id, name FROM " + m_table));
  select.Execute();
  ASSERT_TRUE(select.FetchNext());
  EXPECT_EQ(select.Field("NAME").asString().str(), "seven");
  // The brackets work like Field, with a name or with a position counted from 1.
  EXPECT_EQ(select["Id"].asLong(), 7);
  EXPECT_EQ(select[2].asString().str(), "seven");
  // "id2" and "namex" begin with the name of a real column and would be found by a comparison of
  // prefixes; the empty name must match nothing.
  for (const char* missing : {"nome", "", "id2", "namex"}) {
    SCOPED_TRACE(missing);
    try {
      select.Field(SAString(missing));
      ADD_FAILURE() << "found";
    } catch (const SAException& e) {
      EXPECT_NE(e.ErrText().str().find("is not in the result"), std::string::npos);
    }
  }
  // With two columns, 0 and 3 are the positions just outside the valid range.
  EXPECT_THROW(select.Field(0), SAException);
  EXPECT_THROW(select.Field(3), SAException);
}

TEST_P(ClientSuite, RejectedStatementCarriesTheServerText) {
  SACommand bad(&m_connection, SAString("SELECT * FROM qsa_no_such_table"));
  try {
    bad.Execute();
    FAIL() << "executed";
  } catch (const SAException& e) {
    EXPECT_NE(e.ErrText().str().find(m_dialect.missingTableText), std::string::npos) << e.ErrText().str();
    // The text has to be a single line, although PostgreSQL, for one, can add lines that point
    // into the statement.
    EXPECT_EQ(e.ErrText().str().find('\n'), std::string::npos) << e.ErrText().str();
    EXPECT_NE(e.ErrNativeCode(), 0);
    // A code of 0 in the dialect table means that only the check for a non-zero code above
    // applies.
    if (m_dialect.missingTableCode != 0) {
      EXPECT_EQ(e.ErrNativeCode(), m_dialect.missingTableCode);
    }
  }
  EXPECT_FALSE(bad.isResultSet());
  // Leaves no failed transaction behind, whatever the server does with one after an error, so that
  // the insert below starts afresh.
  m_connection.Rollback();
  // The connection goes on working.
  insertRow(1, "after the error");
  m_connection.Commit();
  EXPECT_EQ(countOnOtherConnection(), 1);

  // A duplicate key is refused by the server too.
  try {
    insertRow(1, "again");
    ADD_FAILURE() << "duplicate key accepted";
  } catch (const SAException& e) {
    EXPECT_FALSE(e.ErrText().IsEmpty());
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  // Ends the transaction of the refused insert before TearDown.
  m_connection.Rollback();
}

TEST_P(ClientSuite, PostgresFailedTransactionIsNotReportedAsCommitted) {
  if (GetParam() != TestServer::Postgres) GTEST_SKIP() << "PostgreSQL aborts the whole transaction";
  SACommand bad(&m_connection, SAString("SELECT * FROM qsa_no_such_table"));
  // A failure in a statement that opened the transaction leaves nothing
  // behind: the next statement works without a Rollback.
  EXPECT_THROW(bad.Execute(), SAException);
  // Works without a Rollback because the failed SELECT was the first statement of its transaction
  // and the client has already ended that one.
  insertRow(1, "kept");
  m_connection.Commit();
  EXPECT_EQ(countOnOtherConnection(), 1);

  // After earlier work, the failure aborts the transaction; COMMIT would
  // silently roll back, so Commit reports it.
  insertRow(2, "lost");
  // This time row 2 is already pending, so the transaction cannot be ended quietly: the caller
  // would not learn that the row was lost.
  EXPECT_THROW(bad.Execute(), SAException);
  try {
    m_connection.Commit();
    ADD_FAILURE() << "committed";
  } catch (const SAException& e) {
    EXPECT_EQ(e.ErrText().str(), "The transaction was rolled back because a statement in it failed");
    EXPECT_EQ(e.ErrNativeCode(), pgCode("25P02"));
  }
  // Row 2 is gone and row 1 stays. The Commit that threw has also ended the transaction, so row 3
  // can be inserted and committed without a Rollback.
  EXPECT_EQ(countOnOtherConnection(), 1);
  insertRow(3, "after");
  m_connection.Commit();
  EXPECT_EQ(countOnOtherConnection(), 2);
}

TEST_P(ClientSuite, FieldDescriptions) {
  // The extra table is not known to TearDown, so this test has to drop it itself.
  const std::string table = m_table + "d";
  run("CREATE TABLE " + table + " (id INT NOT NULL, name VARCHAR(40), price " + m_dialect.numericType +
      " NOT NULL)");
  m_connection.Commit();
  // Drops the table in a destructor because a failed ASSERT returns from the test early. It is
  // declared before select, so select is destroyed first and no longer has a result open on the
  // table.
  struct DropAfterwards {
    std::function<void()> drop;
    ~DropAfterwards() { drop(); }
  } dropAfterwards{[this, table] {
    try {
      // Ends the transaction of the SELECT, or of a failed statement, so that the DROP can run.
      m_connection.Rollback();
      run("DROP TABLE " + table);
      m_connection.Commit();
    } catch (const SAException& e) {
      // The exception must not leave the destructor, which would end the program, so it becomes a
      // test failure.
      ADD_FAILURE() << e.ErrText().str();
    }
  }};

  SACommand select(&m_connection, SAString("SELECT id, name, price, id + 1 AS next_id FROM " + table));
  select.Execute();
  // The table is empty: names, types and sizes must come from the description of the result and
  // not from a row.
  EXPECT_FALSE(select.FetchNext());
  ASSERT_EQ(select.FieldCount(), 4);
  const std::vector<std::string> names = {"id", "name", "price", "next_id"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(select.Field(i).Pos(), i);
    EXPECT_EQ(select.Field(i).Name().str(), names[static_cast<std::size_t>(i - 1)]);
  }
  // The first entry stands for the whole list, since a backend has either all of these types
  // checked or none.
  if (m_dialect.fieldTypes[0] != SA_dtUnknown) {
    EXPECT_EQ(select.Field(1).FieldType(), m_dialect.fieldTypes[0]);
    EXPECT_EQ(select.Field(2).FieldType(), m_dialect.fieldTypes[1]);
    EXPECT_EQ(select.Field(3).FieldType(), SA_dtNumeric);
  }
  if (m_dialect.nativeTypes[0] != 0) {
    EXPECT_EQ(select.Field(1).FieldNativeType(), m_dialect.nativeTypes[0]);
    EXPECT_EQ(select.Field(2).FieldNativeType(), m_dialect.nativeTypes[1]);
  }
  if (m_dialect.describesRequired) {
    EXPECT_TRUE(select.Field("id").isFieldRequired());
    EXPECT_FALSE(select.Field("name").isFieldRequired());
    EXPECT_TRUE(select.Field("price").isFieldRequired());
  }
  if (m_dialect.describesSizes) {
    // The size is the 40 declared for the column. Precision and scale below come from the (10,2)
    // of the numeric type.
    EXPECT_EQ(select.Field("name").FieldSize(), 40);
    EXPECT_EQ(select.Field("price").FieldPrecision(), 10);
    EXPECT_EQ(select.Field("price").FieldScale(), 2);
  }
  if (GetParam() == TestServer::Postgres) {
    // The size of a fixed-length type is its width in bytes, 4 for INT.
    EXPECT_EQ(select.Field("id").FieldSize(), 4);
    EXPECT_EQ(select.Field("price").FieldNativeType(), 1700);
    EXPECT_EQ(select.Field("next_id").FieldType(), SA_dtLong);
    // next_id is computed and belongs to no table column, so no NOT NULL can be found for it, even
    // though id has one.
    EXPECT_FALSE(select.Field("next_id").isFieldRequired());
  }
}

// The timeout comes from the environment, so it is set before the first Connect and removed after
// the loop. The checks in between use EXPECT and ADD_FAILURE, which do not return; an ASSERT could
// leave the variable set for later tests.
TEST_P(ClientSuite, FailedConnectsThrowWithANativeCodeInBoundedTime) {
  ::setenv("QUILLMAR_CONNECT_TIMEOUT", "3", 1);
  // Declared outside the loop so that its port stays open while the "silent server" case waits for
  // an answer.
  SilentServer silent;
  for (const auto& failed : m_dialect.failedConnects) {
    SCOPED_TRACE(failed.label);
    SAConnection connection;
    const auto start = std::chrono::steady_clock::now();
    try {
      connection.Connect(SAString(failed.dbString(m_login, silent.port())), SAString(m_login.user),
                         SAString(failed.password(m_login)), static_cast<SAClient_t>(m_login.client));
      ADD_FAILURE() << "connected";
    } catch (const SAException& e) {
      EXPECT_NE(e.ErrNativeCode(), 0);
      EXPECT_FALSE(e.ErrText().IsEmpty());
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // The limit leaves room above the 3 second timeout but still catches a connect that waits on
    // the silent server without end.
    EXPECT_LT(seconds, 10);
    EXPECT_FALSE(connection.isConnected());
  }
  ::unsetenv("QUILLMAR_CONNECT_TIMEOUT");
}

TEST_P(ClientSuite, EmptyDatabaseConnectsToTheServerDefault) {
  if (GetParam() == TestServer::OdbcSqlite) GTEST_SKIP() << "a data source names its database";
  SAConnection connection;
  // Keeps the host, the port and the @ and leaves the database name empty.
  connection.Connect(SAString(m_login.dbString.substr(0, m_login.dbString.find('@') + 1)),
                     SAString(m_login.user), SAString(m_login.password),
                     static_cast<SAClient_t>(m_login.client));
  SACommand select(&connection, "SELECT 1");
  select.Execute();
  ASSERT_TRUE(select.FetchNext());
  EXPECT_EQ(select.Field(1).asLong(), 1);
  if (GetParam() == TestServer::Postgres) {
    SACommand database(&connection, "SELECT current_database()");
    database.Execute();
    ASSERT_TRUE(database.FetchNext());
    // libpq by itself would take the user's name as the database, so "postgres" has to be chosen
    // by the client layer.
    EXPECT_EQ(database.Field(1).asString().str(), "postgres");
  }
}

TEST_P(ClientSuite, DatesAndDoublesReadRightWhateverTheSessionDefaults) {
  if (GetParam() != TestServer::Postgres) GTEST_SKIP() << "PostgreSQL session settings";
  const char* saved = std::getenv("PGOPTIONS");
  // Copied because the pointer from getenv may no longer be valid after the setenv below.
  const std::string previous = saved ? saved : "";
  ::setenv("PGOPTIONS", "-c DateStyle=SQL,DMY -c extra_float_digits=-3", 1);
  SAConnection connection;
  try {
    connect(connection);
  } catch (...) {
    // Restored on this path too, or the settings would reach the connections of later tests. An
    // unset variable is unset again, not set to an empty text.
    saved ? ::setenv("PGOPTIONS", previous.c_str(), 1) : ::unsetenv("PGOPTIONS");
    throw;
  }
  // libpq reads PGOPTIONS only while connecting, so the variable can go back before the query
  // runs.
  saved ? ::setenv("PGOPTIONS", previous.c_str(), 1) : ::unsetenv("PGOPTIONS");
  SACommand select(&connection, "SELECT TIMESTAMP '2009-03-05 10:20:30', 0.1::float8 + 0.2::float8");
  select.Execute();
  ASSERT_TRUE(select.FetchNext());
  // With the DMY style the server would write 05/03/2009, which could be read as May 3.
  EXPECT_EQ(select.Field(1).asDateTime(), SADateTime(2009, 3, 5, 10, 20, 30));
  // At extra_float_digits=-3 a double is written with 15 - 3 = 12 digits, which gives 0.3, while
  // 0.1 + 0.2 is 0.30000000000000004. The exact comparison passes only if the session setting was
  // overridden.
  EXPECT_EQ(select.Field(2).asDouble(), 0.1 + 0.2);
}

TEST_P(ClientSuite, CommandsSurviveTheirConnectionGoing) {
  insertRow(1, "x");
  m_connection.Commit();
  SACommand select(&m_connection, SAString("SELECT id FROM " + m_table));
  select.Execute();
  // Closes the result of the command but leaves the two objects tied together, so after a
  // reconnect the same command runs again with its old text.
  m_connection.Disconnect();
  EXPECT_FALSE(select.isResultSet());
  EXPECT_FALSE(select.FetchNext());
  EXPECT_THROW(select.Execute(), SAException);
  connect(m_connection);
  select.Execute();
  ASSERT_TRUE(select.FetchNext());
  EXPECT_EQ(select.Field(1).asLong(), 1);
  // Connecting a connected object again starts a fresh connection.
  connect(m_connection);
  EXPECT_TRUE(m_connection.isConnected());
  select.Execute();
  EXPECT_TRUE(select.FetchNext());

  // On the heap so that it can be deleted while the command lives. Unlike Disconnect, this cuts
  // the tie: Connection() becomes null, and the command is later destroyed without one.
  auto* dying = new SAConnection;
  connect(*dying);
  SACommand orphan(dying, SAString("SELECT id FROM " + m_table));
  orphan.Execute();
  delete dying;
  EXPECT_EQ(orphan.Connection(), nullptr);
  EXPECT_FALSE(orphan.FetchNext());
  EXPECT_THROW(orphan.Execute(), SAException);
}

// Returns the first column of the first row, the id under which another connection can stop this
// one.
long sessionId(SAConnection& connection, const char* sql) {
  SACommand command(&connection, SAString(sql));
  command.Execute();
  EXPECT_TRUE(command.FetchNext());
  return command.Field(1).asLong();
}

TEST_P(ClientSuite, ServerGoneDuringAFetch) {
  // killSql is an empty function where there is no server process to stop.
  if (!m_dialect.killSql) GTEST_SKIP() << "a file database has no server to lose";
  SAConnection victim;
  connect(victim);
  victim.setAutoCommit(true);
  const long id = sessionId(victim, m_dialect.sessionIdSql);

  // The result has 300,000 rows, so the server may still be sending them when it is stopped.
  SACommand rows(&victim, SAString(m_dialect.manyRowsSql));
  rows.Execute();
  ASSERT_TRUE(rows.FetchNext());
  {
    SAConnection killer;
    connect(killer);
    killer.setAutoCommit(true);
    SACommand kill(&killer, SAString(m_dialect.killSql(id)));
    kill.Execute();
  }
  // Gives the kill time to reach the victim before the fetch goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The rows already received may still be read; a loss must come as an
  // SAException with text, never as a crash.
  try {
    // Reaching the end normally is fine as well, when the rows had already arrived.
    while (rows.FetchNext()) {}
  } catch (const SAException& e) {
    EXPECT_FALSE(e.ErrText().IsEmpty());
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  EXPECT_FALSE(rows.isResultSet());
  try {
    // However the fetch ended, a new statement needs the server and has to fail.
    rows.Execute();
    ADD_FAILURE() << "executed on a killed connection";
  } catch (const SAException& e) {
    EXPECT_FALSE(e.ErrText().IsEmpty());
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  // The failed Execute has marked the connection as closed. Disconnect must still be harmless on
  // it.
  EXPECT_FALSE(victim.isConnected());
  victim.Disconnect();
}

TEST_P(ClientSuite, ServerGoneDuringAnExecute) {
  if (!m_dialect.killSql) GTEST_SKIP() << "a file database has no server to lose";
  SAConnection victim;
  connect(victim);
  victim.setAutoCommit(true);
  const long id = sessionId(victim, m_dialect.sessionIdSql);

  // The kill has to come from a second thread because Execute blocks this one. The wait of 500 ms
  // lets the sleep start first, and the thread uses a connection of its own.
  std::thread killerThread([this, id] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    SAConnection killer;
    connect(killer);
    killer.setAutoCommit(true);
    SACommand kill(&killer, SAString(m_dialect.killSql(id)));
    kill.Execute();
  });
  const auto start = std::chrono::steady_clock::now();
  SACommand sleeping(&victim, SAString(m_dialect.sleepSql));
  bool threw = false;
  try {
    sleeping.Execute();
    // MySQL answers a killed SLEEP with 1 instead of an error; the next
    // statement then finds the connection gone.
    sleeping.Execute();
  } catch (const SAException& e) {
    threw = true;
    EXPECT_FALSE(e.ErrText().IsEmpty());
    EXPECT_NE(e.ErrNativeCode(), 0);
  }
  // Joined before the checks, because destroying a std::thread that is still joinable ends the
  // program.
  killerThread.join();
  EXPECT_TRUE(threw);
  // The sleep lasts 20 seconds, so finishing within 15 shows that the loss interrupted it and that
  // Execute did not wait it out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

#if defined(QSA_BACKEND_Postgres)
// The first argument becomes the prefix of the test names, as in
// Postgres/ClientSuite.RowsAffected/0, which a test filter has to match.
INSTANTIATE_TEST_SUITE_P(Postgres, ClientSuite, ::testing::Values(TestServer::Postgres));
#elif defined(QSA_BACKEND_MySql)
INSTANTIATE_TEST_SUITE_P(MySql, ClientSuite, ::testing::Values(TestServer::MySql));
#elif defined(QSA_BACKEND_OdbcSqlite)
INSTANTIATE_TEST_SUITE_P(OdbcSqlite, ClientSuite, ::testing::Values(TestServer::OdbcSqlite));
#endif

}  // namespace
