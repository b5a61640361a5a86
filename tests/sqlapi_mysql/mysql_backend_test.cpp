// The MySQL/MariaDB backend driven through the backend interface, against
// the MariaDB test server: what the shared client suite does not cover.
#include "mysql/mysql_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backend.h"
#include "db_env.h"
#include "sa_values.h"

namespace quillmar::sqlapi {
namespace {

using testing::TestServer;

// The suite may run in several processes at once against the same server:
// its table names carry the process id.
std::string sql(std::string text) {
  // Built once per process. With process id 4242, "qm_my_rows" becomes "qm_my4242_rows".
  static const std::string kPrefix = "qm_my" + std::to_string(getpid()) + "_";
  // The search goes on behind the inserted prefix, so replaced text is not scanned again. The 6
  // below is the length of "qm_my_" and must change along with that marker.
  for (std::size_t at = text.find("qm_my_"); at != std::string::npos;
       at = text.find("qm_my_", at + kPrefix.size()))
    text.replace(at, 6, kPrefix);
  return text;
}

// One connection and helpers to run statements on it.
class Session {
 public:
  // The connection is opened in the constructor, so a Session that exists has connected; a failed
  // connect leaves by exception. The session owns the backend and closes nothing explicitly.
  explicit Session(const testing::ServerLogin& login,
                   MySqlPlainStatements plain = MySqlPlainStatements::Prepared)
      : m_connection(makeMySqlBackend(plain)) {
    m_connection->connect(login.dbString, login.user, login.password, 10);
  }

  ConnectionBackend& connection() { return *m_connection; }

  // Runs one statement for its effect and ignores whether it had a result. The values are passed
  // as pointers, so the caller's SAValue objects must live until the call returns. Table names are
  // rewritten here, and callers pass the plain "qm_my_" form.
  void run(const std::string& text, const std::vector<const SAValue*>& values = {}) {
    auto statement = m_connection->createStatement();
    std::vector<SAField> fields;
    statement->execute(quillmar::sqlapi::sql(text), values, fields);
    statement->close();
  }

  // All rows of a query, each value as asString() (NULL as "<null>").
  std::vector<std::vector<std::string>> rows(const std::string& text,
                                             const std::vector<const SAValue*>& values = {}) {
    auto statement = m_connection->createStatement();
    std::vector<SAField> fields;
    // execute() returns true when the statement produced a result set, so this also checks that
    // the text was a query.
    EXPECT_TRUE(statement->execute(quillmar::sqlapi::sql(text), values, fields));
    std::vector<std::vector<std::string>> result;
    while (statement->fetchNext(fields)) {
      std::vector<std::string> row;
      // The same fields are filled again by each fetch, so the values are copied out as strings
      // before the next row is read.
      for (const SAField& field : fields) row.push_back(field.isNull() ? "<null>" : field.asString().str());
      result.push_back(row);
    }
    return result;
  }

  // Reads the first column of the first row and closes the statement without fetching further. It
  // is also used below to show that the connection takes a new statement while another result is
  // still open.
  long scalar(const std::string& text) {
    auto statement = m_connection->createStatement();
    std::vector<SAField> fields;
    EXPECT_TRUE(statement->execute(quillmar::sqlapi::sql(text), {}, fields));
    EXPECT_TRUE(statement->fetchNext(fields));
    const long value = fields.at(0).asLong();
    statement->close();
    return value;
  }

 private:
  std::unique_ptr<ConnectionBackend> m_connection;
};

using testing::longValue;
using testing::textValue;

class MySqlBackendTest : public ::testing::TestWithParam<MySqlPlainStatements> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(TestServer::MySql, login);
    m_login = login;
    // The parameter chooses how statements without values are sent, so each TEST_P body runs once
    // per protocol and must expect the same results from both.
    m_session = std::make_unique<Session>(m_login, GetParam());
    // With autocommit on, the helpers' changes need no commit. A test that wants a transaction has
    // to switch it off itself.
    m_session->connection().setAutoCommit(true);
    dropTables();
  }
  void TearDown() override {
    // The session is null when SetUp left before creating it, and then there is nothing to drop.
    if (m_session) dropTables();
  }
  // Runs before and after each test, so leftovers of an aborted one do not disturb the next. A
  // test that adds a table under another name must list it here or drop it itself, as the
  // procedure test does with its procedure.
  void dropTables() {
    for (const char* table : {"qm_my_types", "qm_my_long", "qm_my_rows", "qm_my_shape"})
      m_session->run(std::string("DROP TABLE IF EXISTS ") + table);
  }

  testing::ServerLogin m_login;
  std::unique_ptr<Session> m_session;
};

INSTANTIATE_TEST_SUITE_P(Protocols, MySqlBackendTest,
                         ::testing::Values(MySqlPlainStatements::Prepared,
                                           MySqlPlainStatements::TextProtocol),
                         [](const auto& info) {
                           // The returned text becomes part of the test name, so it may hold only
                           // characters that GoogleTest accepts there.
                           return info.param == MySqlPlainStatements::Prepared ? "Prepared" : "Text";
                         });

// One row of the type table. The literal is SQL source pasted into the INSERT, quotes included,
// while the last field is what the client must read back. The position of a row is also its column
// index, so inserting one in the middle shifts the fixed indexes used after the loop.
struct ColumnCase {
  const char* name;
  const char* sqlType;
  const char* literal;
  // Unsigned columns move to a wider kind when their range needs it: SMALLINT UNSIGNED reads as
  // long, INT UNSIGNED as int64, and BIGINT UNSIGNED as numeric, since 18446744073709551615 does
  // not fit a signed 64-bit integer.
  SADataType_t type;
  int nativeType;
  int size;
  int precision;
  int scale;
  const char* read;  // asString() of the value; bytes are checked apart
};

// Each MySQL column type: its description and the value read back, the same
// for both protocols.
const ColumnCase kColumns[] = {
    {"c_tiny", "TINYINT NOT NULL", "-100", SA_dtShort, 1, 4, 3, 0, "-100"},
    {"c_flag", "TINYINT(1)", "7", SA_dtShort, 1, 1, 3, 0, "7"},
    {"c_utiny", "TINYINT UNSIGNED", "200", SA_dtShort, 1, 3, 3, 0, "200"},
    {"c_small", "SMALLINT", "-32768", SA_dtShort, 2, 6, 5, 0, "-32768"},
    {"c_usmall", "SMALLINT UNSIGNED", "65535", SA_dtLong, 2, 5, 5, 0, "65535"},
    {"c_medium", "MEDIUMINT", "-8388608", SA_dtLong, 9, 9, 7, 0, "-8388608"},
    {"c_int", "INT", "-2147483648", SA_dtLong, 3, 11, 10, 0, "-2147483648"},
    {"c_uint", "INT UNSIGNED", "4294967295", SA_dtInt64, 3, 10, 10, 0, "4294967295"},
    {"c_big", "BIGINT", "-9223372036854775808", SA_dtInt64, 8, 20, 19, 0, "-9223372036854775808"},
    {"c_ubig", "BIGINT UNSIGNED", "18446744073709551615", SA_dtNumeric, 8, 20, 20, 0, "18446744073709551615"},
    {"c_year", "YEAR", "2024", SA_dtShort, 13, 4, 4, 0, "2024"},
    {"c_bit1", "BIT(1)", "b'1'", SA_dtBool, 16, 1, 1, 0, "1"},
    {"c_bit12", "BIT(12)", "b'101000000001'", SA_dtInt64, 16, 12, 12, 0, "2561"},
    {"c_float", "FLOAT", "1.1", SA_dtDouble, 4, 12, 7, 0, "1.1"},
    {"c_double", "DOUBLE", "-2.5e-300", SA_dtDouble, 5, 22, 15, 0, "-2.5e-300"},
    {"c_decimal", "DECIMAL(12,3) NOT NULL", "-123456789.125", SA_dtNumeric, 246, 14, 12, 3, "-123456789.125"},
    {"c_udecimal", "DECIMAL(5,0) UNSIGNED", "99999", SA_dtNumeric, 246, 5, 5, 0, "99999"},
    {"c_date", "DATE", "'2024-02-29'", SA_dtDateTime, 10, 10, 10, 0, "2024-02-29 00:00:00"},
    {"c_datetime", "DATETIME(6)", "'1999-12-31 23:59:58.123456'", SA_dtDateTime, 12, 26, 26, 6,
     "1999-12-31 23:59:58.123456"},
    {"c_stamp", "TIMESTAMP NULL", "'2038-01-19 03:14:07'", SA_dtDateTime, 7, 19, 19, 0,
     "2038-01-19 03:14:07"},
    {"c_time", "TIME", "'13:45:07'", SA_dtDateTime, 11, 10, 10, 0, "1900-01-01 13:45:07"},
    {"c_longtime", "TIME(3)", "'-25:00:00.250'", SA_dtDateTime, 11, 14, 14, 3, "1899-12-30 22:59:59.750000"},
    {"c_char", "CHAR(3)", "'ab'", SA_dtString, 254, 3, 0, 0, "ab"},
    {"c_varchar", "VARCHAR(20)", "'Grüße, 世界'", SA_dtString, 253, 20, 0, 0, "Grüße, 世界"},
    {"c_text", "TEXT", "'text'", SA_dtString, 252, 65535, 0, 0, "text"},
    {"c_enum", "ENUM('red','green')", "'green'", SA_dtString, 254, 5, 0, 0, "green"},
    {"c_binary", "VARBINARY(8)", "X'00FF41'", SA_dtBytes, 253, 8, 0, 0, nullptr},
    {"c_blob", "BLOB", "X'0001'", SA_dtBLob, 252, 65535, 0, 0, nullptr},
};

TEST_P(MySqlBackendTest, TypesDescriptionsAndValues) {
  std::string create = "CREATE TABLE qm_my_types (";
  std::string insert = "INSERT INTO qm_my_types VALUES (";
  std::string insertNulls = "INSERT INTO qm_my_types VALUES (";
  for (const ColumnCase& c : kColumns) {
    // The loop variable is a reference into the array, so its address equals the array start only
    // for the first column, which gets no comma.
    if (&c != kColumns) {
      create += ", ";
      insert += ", ";
      insertNulls += ", ";
    }
    create += std::string(c.name) + " " + c.sqlType;
    insert += c.literal;
    // A NOT NULL column would refuse NULL, so it gets its ordinary literal in the second row too.
    // "TIMESTAMP NULL" does not contain "NOT NULL" and does receive NULL.
    insertNulls += std::string(c.sqlType).find("NOT NULL") != std::string::npos ? c.literal : "NULL";
  }
  m_session->run(create + ") CHARACTER SET utf8mb4");
  m_session->run(insert + ")");
  m_session->run(insertNulls + ")");

  auto statement = m_session->connection().createStatement();
  std::vector<SAField> fields;
  ASSERT_TRUE(statement->execute(sql("SELECT * FROM qm_my_types"), {}, fields));
  // This check is fatal because the loop uses the same index for the fields and for kColumns.
  ASSERT_EQ(fields.size(), std::size(kColumns));
  ASSERT_TRUE(statement->fetchNext(fields));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ColumnCase& c = kColumns[i];
    const SAField& f = fields[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.Pos(), static_cast<int>(i) + 1);
    EXPECT_EQ(f.Name().str(), c.name);
    EXPECT_EQ(f.FieldType(), c.type);
    EXPECT_EQ(f.FieldNativeType(), c.nativeType);
    EXPECT_EQ(f.isFieldRequired(), std::string(c.sqlType).find("NOT NULL") != std::string::npos);
    EXPECT_EQ(f.FieldSize(), c.size);
    EXPECT_EQ(f.FieldPrecision(), c.precision);
    EXPECT_EQ(f.FieldScale(), c.scale);
    EXPECT_FALSE(f.isNull());
    EXPECT_EQ(f.DataType(), c.type);
    if (c.read) {
      EXPECT_EQ(f.asString().str(), c.read);
    }
  }
  // Indexes 26 and 27 are c_binary and c_blob. The literal is split after \xff because A is a hex
  // digit and would otherwise be taken into the escape. The length 3 keeps the leading NUL.
  EXPECT_EQ(fields[26].asBLob().str(), std::string("\0\xff"
                                                   "A",
                                                   3));
  EXPECT_EQ(fields[27].asBLob().str(), std::string("\0\x01", 2));
  // Index 13 is the FLOAT column. Widening the single-precision value directly would give about
  // 1.10000002, so equality with the double 1.1 requires conversion through the short decimal text
  // or an equal method.
  EXPECT_EQ(fields[13].asDouble(), 1.1);
  EXPECT_EQ(fields[14].asDouble(), -2.5e-300);
  EXPECT_EQ(fields[17].asDateTime(), SADateTime(2024, 2, 29));
  EXPECT_TRUE(fields[11].asBool());

  ASSERT_TRUE(statement->fetchNext(fields));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(kColumns[i].name);
    const bool required = std::string(kColumns[i].sqlType).find("NOT NULL") != std::string::npos;
    EXPECT_EQ(fields[i].isNull(), !required);
    // A null value still reports the type of its column.
    EXPECT_EQ(fields[i].DataType(), kColumns[i].type);
  }
  EXPECT_FALSE(statement->fetchNext(fields));
}

TEST_P(MySqlBackendTest, ZeroDatesReadAsNullAndTimesFoldIntoDays) {
  // With the zero-date modes on, the server may itself turn such dates into NULL. Emptying
  // sql_mode lets them reach the client, whose own handling is then tested.
  m_session->run("SET SESSION sql_mode = ''");
  const auto rows = m_session->rows(
      "SELECT CAST('0000-00-00' AS DATE), CAST('2020-00-10 10:00:00' AS DATETIME), "
      "TIME'838:59:59', TIME'-00:00:00.5', TIME'24:00:00', NULL");
  ASSERT_EQ(rows.size(), 1u);
  // A TIME counts from 1900-01-01. 838:59:59 is 34 days and 22:59:59, which lands on February 4;
  // minus half a second falls on the last day of 1899; 24:00:00 is midnight of January 2.
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"<null>", "<null>", "1900-02-04 22:59:59", "1899-12-31 23:59:59.500000",
                                      "1900-01-02 00:00:00", "<null>"}));
}

TEST_P(MySqlBackendTest, ValuesLongerThanTheFirstBufferAreReadWhole) {
  m_session->run("CREATE TABLE qm_my_long (id INT PRIMARY KEY, body LONGTEXT, data LONGBLOB)");
  const std::string longText(300000, 'x');
  std::string longBytes(70000, '\0');
  // Since 7 is odd, the products run through all 256 byte values before repeating, so NUL and
  // bytes above 127 occur throughout the blob.
  for (std::size_t i = 0; i < longBytes.size(); ++i) longBytes[i] = static_cast<char>(i * 7);
  SAValue blob;
  blob.setAsBLob(SAString(longBytes));
  // Short and long bodies alternate on purpose. "tiny" after 300000 characters shows whether bytes
  // or a length of the previous row remain, and the last body is one character longer than the
  // longest before it.
  const std::vector<std::pair<long, std::string>> bodies = {
      {1, "short"}, {2, longText}, {3, "tiny"}, {4, longText + "y"}};
  for (const auto& [id, body] : bodies) {
    SAValue idValue = longValue(id), bodyValue = textValue(body);
    m_session->run("INSERT INTO qm_my_long VALUES (?, ?, ?)", {&idValue, &bodyValue, &blob});
  }
  auto statement = m_session->connection().createStatement();
  std::vector<SAField> fields;
  ASSERT_TRUE(statement->execute(sql("SELECT body, data FROM qm_my_long ORDER BY id"), {}, fields));
  for (const auto& [id, body] : bodies) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(statement->fetchNext(fields));
    EXPECT_EQ(fields[0].asString().str(), body);
    EXPECT_EQ(fields[1].DataType(), SA_dtBLob);
    EXPECT_EQ(fields[1].asBLob().str(), longBytes);
  }
  EXPECT_FALSE(statement->fetchNext(fields));
}

// A streamed result stays readable while other commands use the
// connection; a result closed early does not block the connection.
TEST_P(MySqlBackendTest, StreamedResultSurvivesOtherCommandsOnTheConnection) {
  // Autocommit is off so that the commits below really end transactions while the reader is open.
  m_session->connection().setAutoCommit(false);
  m_session->run("CREATE TABLE qm_my_rows (n INT PRIMARY KEY, label VARCHAR(20))");
  // seq_1_to_3000 is a virtual table of MariaDB's sequence engine, so the rows need no loop of
  // inserts.
  m_session->run("INSERT INTO qm_my_rows SELECT seq, CONCAT('row ', seq) FROM seq_1_to_3000");
  m_session->connection().commit();

  auto reader = m_session->connection().createStatement();
  std::vector<SAField> fields;
  ASSERT_TRUE(reader->execute(sql("SELECT n, label FROM qm_my_rows ORDER BY n"), {}, fields));
  // The counter outlives this loop: it stands at 11 afterwards, and the loop at the end goes on
  // from there, so a lost or repeated row at the switch would show.
  long expected = 1;
  for (; expected <= 10; ++expected) {
    ASSERT_TRUE(reader->fetchNext(fields));
    EXPECT_EQ(fields[0].asLong(), expected);
  }
  // Another statement, and a commit, while the reader has rows left.
  SAValue label = textValue("inserted"), key = longValue(5000);
  m_session->run("INSERT INTO qm_my_rows VALUES (?, ?)", {&key, &label});
  EXPECT_EQ(m_session->scalar("SELECT COUNT(*) FROM qm_my_rows"), 3001);
  m_session->connection().commit();

  auto early = m_session->connection().createStatement();
  std::vector<SAField> earlyFields;
  ASSERT_TRUE(early->execute(sql("SELECT n FROM qm_my_rows"), {}, earlyFields));
  ASSERT_TRUE(early->fetchNext(earlyFields));
  // Only one row was fetched, so the close has to deal with all the remaining ones before the next
  // query can run.
  early->close();
  EXPECT_EQ(m_session->scalar("SELECT MAX(n) FROM qm_my_rows"), 5000);
  early.reset();

  for (; reader->fetchNext(fields); ++expected) {
    ASSERT_EQ(fields[0].asLong(), expected);
    ASSERT_EQ(fields[1].asString().str(), "row " + std::to_string(expected));
  }
  // 3000 rows were read and the counter is one past the last, so the added row stayed out of the
  // reader's result.
  EXPECT_EQ(expected, 3001);
}

// A procedure call sends its result set and then its own status; the
// connection is free afterwards, also when the call's rows are read ahead
// because another statement needs the connection.
TEST_P(MySqlBackendTest, ProcedureResultsLeaveTheConnectionFree) {
  // dropTables() does not cover procedures, so this test removes its own at both ends.
  m_session->run("DROP PROCEDURE IF EXISTS qm_my_numbers");
  m_session->run(
      "CREATE PROCEDURE qm_my_numbers(IN upto INT) "
      "SELECT seq, CONCAT('n', seq) FROM seq_1_to_1000 WHERE seq <= upto");
  SAValue upto = longValue(500);
  // The rows are read to the end, yet the status of the call still follows them. The query on the
  // next line would fail if that status were left on the connection.
  EXPECT_EQ(m_session->rows("CALL qm_my_numbers(500)").size(), 500u);
  EXPECT_EQ(m_session->scalar("SELECT 41 + 1"), 42);

  auto call = m_session->connection().createStatement();
  std::vector<SAField> fields;
  ASSERT_TRUE(call->execute(sql("CALL qm_my_numbers(?)"), {&upto}, fields));
  ASSERT_TRUE(call->fetchNext(fields));
  EXPECT_EQ(m_session->scalar("SELECT 6 * 7"), 42);  // while the call has rows left
  // Starts at 1 because the first row was already fetched before the other query ran.
  long count = 1;
  while (call->fetchNext(fields)) {
    ++count;
    ASSERT_EQ(fields[1].asString().str(), "n" + std::to_string(count));
  }
  EXPECT_EQ(count, 500);
  call.reset();
  m_session->run("DROP PROCEDURE qm_my_numbers");
}

// The same statement text executed again after the table changed shape.
TEST_P(MySqlBackendTest, SameTextAfterTheTableChangedShape) {
  m_session->run("CREATE TABLE qm_my_shape (a INT)");
  m_session->run("INSERT INTO qm_my_shape VALUES (1)");
  // One statement object is used for both executions, with a close between them, so anything it
  // keeps about the old result must be renewed. The field list has to grow from one to two.
  auto statement = m_session->connection().createStatement();
  std::vector<SAField> fields;
  ASSERT_TRUE(statement->execute(sql("SELECT * FROM qm_my_shape"), {}, fields));
  EXPECT_EQ(fields.size(), 1u);
  statement->close();
  // The default fills the existing row, so "bee" can be checked without another insert.
  m_session->run("ALTER TABLE qm_my_shape ADD COLUMN b VARCHAR(5) DEFAULT 'bee'");
  ASSERT_TRUE(statement->execute(sql("SELECT * FROM qm_my_shape"), {}, fields));
  ASSERT_EQ(fields.size(), 2u);
  ASSERT_TRUE(statement->fetchNext(fields));
  EXPECT_EQ(fields[1].asString().str(), "bee");
  EXPECT_FALSE(statement->fetchNext(fields));
}

TEST_P(MySqlBackendTest, UpdateCountsMatchedRows) {
  m_session->run("CREATE TABLE qm_my_rows (n INT PRIMARY KEY, label VARCHAR(20))");
  m_session->run("INSERT INTO qm_my_rows VALUES (1, 'same'), (2, 'same'), (3, 'other')");
  auto statement = m_session->connection().createStatement();
  std::vector<SAField> fields;
  // The new label equals the old one, so no row really changes. A count of changed rows would be
  // 0; the expected 2 is the number of rows that the WHERE clause matched.
  SAValue same = textValue("same");
  EXPECT_FALSE(
      statement->execute(sql("UPDATE qm_my_rows SET label = ? WHERE label = ?"), {&same, &same}, fields));
  EXPECT_EQ(statement->rowsAffected(), 2);
  EXPECT_TRUE(statement->execute(sql("SELECT * FROM qm_my_rows"), {}, fields));
  // A query has no affected rows to report, and -1 keeps that apart from an update that matched
  // none.
  EXPECT_EQ(statement->rowsAffected(), -1);
}

TEST_P(MySqlBackendTest, MarkerCountMustMatchTheValues) {
  auto statement = m_session->connection().createStatement();
  std::vector<SAField> fields;
  SAValue one = longValue(1);
  try {
    // Two markers meet one value. The mismatch must be reported as an SAException with its own
    // text and a nonzero code, under both protocols.
    statement->execute("SELECT ?, ?", {&one}, fields);
    FAIL() << "no exception";
  } catch (const SAException& error) {
    EXPECT_EQ(error.ErrText().str(), "The statement has 2 parameter markers but 1 values were given");
    EXPECT_NE(error.ErrNativeCode(), 0);
  }
}

class MySqlConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(TestServer::MySql, login);
    m_login = login;
  }
  testing::ServerLogin m_login;
};

TEST_F(MySqlConnectionTest, ConnectFailuresCarryTheServerCode) {
  struct Case {
    std::string dbString, user, password;
    int code;
  };
  const std::string server = m_login.dbString.substr(0, m_login.dbString.find('@'));
  // The first two codes are the server's answers to a bad password and an unknown database. The
  // third comes from the client library, since no server is expected on port 1. The part before
  // '@' is the host and port, the part after it the database.
  const Case cases[] = {
      {m_login.dbString, m_login.user, "wrong password", 1045},
      {server + "@qm_no_such_database", m_login.user, m_login.password, 1049},
      {"127.0.0.1:1@x", m_login.user, m_login.password, 2002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbString);
    auto connection = makeMySqlBackend();
    try {
      connection->connect(c.dbString, c.user, c.password, 5);
      ADD_FAILURE() << "connected";
    } catch (const SAException& error) {
      EXPECT_EQ(error.ErrNativeCode(), c.code) << error.ErrText().str();
      EXPECT_FALSE(error.ErrText().IsEmpty());
      // The message must be a single line.
      EXPECT_EQ(error.ErrText().str().find('\n'), std::string::npos);
    }
    // A failed connect must leave the backend in the unconnected state, not half open.
    EXPECT_FALSE(connection->isConnected());
  }
}

// "localhost" alone means the local socket; with a port it means TCP to
// that port.
TEST_F(MySqlConnectionTest, PortWithLocalhostMeansTcp) {
  const std::string server = m_login.dbString.substr(0, m_login.dbString.find('@'));
  // Needs a login of the form host:port@database. Without the colon, the whole server part would
  // be taken for the port.
  const std::string port = server.substr(server.find(':') + 1);
  Session session({m_login.server, m_login.client,
                   "localhost:" + port + m_login.dbString.substr(m_login.dbString.find('@')), m_login.user,
                   m_login.password, m_login.name});
  EXPECT_TRUE(session.connection().isConnected());
  // The server names the port it listens on itself, so this holds only when the test reaches it
  // directly and not through a forwarded port.
  EXPECT_EQ(session.scalar("SELECT @@port"), std::stol(port));
}

// Closing the connection while a statement still streams rows: the rest is
// not read, nothing is committed, and the statement reports the loss.
TEST_F(MySqlConnectionTest, DisconnectWhileStreamingRollsBack) {
  // Autocommit is not switched on here, unlike in MySqlBackendTest, so the insert below stays in
  // an open transaction. The expected count of 0 depends on that.
  Session writer(m_login);
  writer.run("DROP TABLE IF EXISTS qm_my_stream");
  writer.run("CREATE TABLE qm_my_stream (n INT)");
  writer.connection().commit();
  writer.run("INSERT INTO qm_my_stream VALUES (1)");
  auto statement = writer.connection().createStatement();
  std::vector<SAField> fields;
  // The text names no test table, so it needs no prefix. One row out of 100000 is fetched, which
  // leaves the result unfinished when the connection closes.
  ASSERT_TRUE(statement->execute("SELECT seq FROM seq_1_to_100000", {}, fields));
  ASSERT_TRUE(statement->fetchNext(fields));
  writer.connection().disconnect();
  EXPECT_THROW(statement->fetchNext(fields), SAException);
  // The statement is destroyed after its connection was closed, and this must work without a live
  // server link.
  statement.reset();

  // A second connection looks at the table, so only committed rows count: the table itself is
  // there, the inserted row is not.
  Session reader(m_login);
  EXPECT_EQ(reader.scalar("SELECT COUNT(*) FROM qm_my_stream"), 0);
  // This fixture has no TearDown, so the test drops its table itself.
  reader.run("DROP TABLE qm_my_stream");
}

}  // namespace
}  // namespace quillmar::sqlapi
