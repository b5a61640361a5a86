// Test connection, direct SQL and blobs against each test server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "db_env.h"
#include "native_library_support.h"
#include "pq7/pq7_blobs.h"
#include "pq7/pq7_runtime.h"
#include "pq7/pq7_sql.h"
#include "sqlapi/sqlapi.h"

namespace {

namespace fs = std::filesystem;
using namespace quillmar::testing;

// Each test runs once per server, on a table of its own with three rows whose blobs start out
// NULL. Work goes through the library under test, while results are read back with m_login on a
// separate connection, so uncommitted work does not pass for stored work.
class SqlBlobsTest : public ::testing::TestWithParam<TestServer> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(GetParam(), login);
    m_login = login;
    m_connection = connectionOf(login);
    pq7_lib_init_t init{};
    init.connection = m_connection;
    // run passes no connection and relies on the one stored here, so this has to come before the
    // first statement.
    ASSERT_EQ(pq7_init_lib(&init), 0);
    // The process id separates concurrent test processes; tests within one process reuse the name,
    // which is why SetUp drops the table first.
    m_table = "h_rt_blob_" + std::to_string(::getpid());
    m_dir = fs::temp_directory_path() / m_table;
    fs::create_directories(m_dir);
    const char* blobType = GetParam() == TestServer::Postgres ? "bytea"
                           : GetParam() == TestServer::MySql  ? "LONGBLOB"
                                                              : "BLOB";
    // The answer is ignored on purpose: if an old table remains, the CREATE below fails and
    // reports it.
    run("DROP TABLE IF EXISTS " + m_table);
    ASSERT_EQ(
        run("CREATE TABLE " + m_table + " (id INTEGER PRIMARY KEY, name VARCHAR(40), data " + blobType + ")"),
        0)
        << m_error;
    // The answer is the number of rows inserted, so 3 also confirms that the whole list went in.
    ASSERT_EQ(run("INSERT INTO " + m_table + " (id, name) VALUES (1, 'a'), (2, 'b'), (3, 'c')"), 3)
        << m_error;
  }
  void TearDown() override {
    // The name is still empty when SetUp ended early, for example at a failed pq7_init_lib, since
    // gtest runs TearDown even then. The drop must precede the zero block, which takes away the
    // connection run uses.
    if (!m_table.empty()) run("DROP TABLE IF EXISTS " + m_table);
    pq7_lib_init_t zero{};
    pq7_init_lib(&zero);
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }
  // m_error is replaced on each call, so it describes only the latest statement.
  int32_t run(const std::string& sql) {
    char err[512] = {};
    const int32_t answer = pq7_execute_sql(sql.c_str(), err, sizeof err);
    m_error = err;
    return answer;
  }
  // One value read on a connection of its own, so only committed work shows.
  std::string committedValue(const std::string& sql) {
    return quillmar::testing::committedValue(m_login, sql);
  }
  // Reads the blob without pq7_read_blob, so a write is not checked by the reader it is paired
  // with.
  std::string storedBlob(int id) {
    return quillmar::testing::committedValue(
        m_login, "SELECT data FROM " + m_table + " WHERE id = " + std::to_string(id), true);
  }

  ServerLogin m_login{};
  pq7_connection_t m_connection{};
  std::string m_table;
  std::string m_error;
  fs::path m_dir;
};

TEST_P(SqlBlobsTest, TestConnectionSucceeds) {
  char err[64] = "untouched";
  EXPECT_EQ(pq7_connect_sql_server(&m_connection, err, sizeof err), 0);
  // Success leaves the caller's buffer as it was, so the text in it means something only after a
  // failure.
  EXPECT_STREQ(err, "untouched");
}

TEST_P(SqlBlobsTest, ExecuteSqlCommitsAndCountsRows) {
  EXPECT_EQ(run("UPDATE " + m_table + " SET name = 'x'"), 3) << m_error;
  EXPECT_EQ(committedValue("SELECT COUNT(*) FROM " + m_table + " WHERE name = 'x'"), "3");
  // For a query only the absence of an error is checked, not a row count.
  EXPECT_GE(run("SELECT * FROM " + m_table), 0) << m_error;
}

// The object keeps its transaction open between calls: another connection still sees 'a' until
// Commit, and after Rollback it still sees 'y'. Both 2 and 0 as the last argument leave the work
// pending, so the flag is not a plain true or false.
TEST_P(SqlBlobsTest, CommitFlagOtherThanOneLeavesWorkUncommitted) {
  CPq7SQL statement(&m_connection);
  ASSERT_EQ(statement.IsConnected(), 1);
  char err[256] = {};
  EXPECT_EQ(statement.ExecuteSQL(("UPDATE " + m_table + " SET name = 'y' WHERE id = 1").c_str(), err,
                                 sizeof err, 2),
            1)
      << err;
  EXPECT_EQ(committedValue("SELECT name FROM " + m_table + " WHERE id = 1"), "a");
  EXPECT_EQ(statement.Commit(), 0);
  EXPECT_EQ(committedValue("SELECT name FROM " + m_table + " WHERE id = 1"), "y");
  EXPECT_EQ(statement.ExecuteSQL(("UPDATE " + m_table + " SET name = 'z' WHERE id = 1").c_str(), err,
                                 sizeof err, 0),
            1);
  EXPECT_EQ(statement.Rollback(), 0);
  EXPECT_EQ(committedValue("SELECT name FROM " + m_table + " WHERE id = 1"), "y");
}

TEST_P(SqlBlobsTest, RejectedStatementAnswersMinus1WithTheServerText) {
  char err[512] = {};
  EXPECT_EQ(pq7_execute_sql("SELECT * FROM h_rt_no_such_table_at_all", err, sizeof err), -1);
  EXPECT_NE(std::string(err).find("h_rt_no_such_table_at_all"), std::string::npos) << err;
  char tiny[4] = {'x', 'x', 'x', 'x'};
  // A length of 1 has room for the terminator alone, and the byte after it must stay.
  EXPECT_EQ(pq7_execute_sql("SELECT * FROM h_rt_no_such_table_at_all", tiny, 1), -1);
  EXPECT_EQ(tiny[0], '\0');
  EXPECT_EQ(tiny[1], 'x');
  EXPECT_EQ(pq7_execute_sql("SELECT * FROM h_rt_no_such_table_at_all", nullptr, 0), -1);
}

TEST_P(SqlBlobsTest, LongStatementIsNotCut) {
  // A statement longer than the 4095 characters of an SQL member runs whole.
  std::string sql = "UPDATE " + m_table + " SET name = 'long' WHERE id = 2";
  sql += std::string(5000, ' ');
  EXPECT_EQ(run(sql), 1) << m_error;
}

TEST_P(SqlBlobsTest, FailedConnectionGivesItsTextToEveryCall) {
  pq7_connection_t bad{};
  std::snprintf(bad.db_string, sizeof bad.db_string, "127.0.0.1:1@nothing");
  bad.client = PQ7_CLIENT_POSTGRESQL;
  // A failed connect does not stop construction; the object keeps the error and hands it out both
  // from ExecuteSQL and from GetError.
  CPq7SQL statement(&bad, "SELECT 1");
  EXPECT_EQ(statement.IsConnected(), 0);
  char err[256] = {};
  EXPECT_EQ(statement.ExecuteSQL("SELECT 1", err, sizeof err, 1), -1);
  char stored[256] = {};
  statement.GetError(stored, sizeof stored);
  EXPECT_STRNE(err, "");
  EXPECT_STREQ(err, stored);
  // The same object becomes usable again once it is given a working connection.
  EXPECT_EQ(statement.SetConnection(&m_connection), 0);
  EXPECT_EQ(statement.ExecuteSQL(("SELECT * FROM " + m_table).c_str(), err, sizeof err, 1) >= 0, true);
}

TEST_P(SqlBlobsTest, TenByteBlobReplacesAHundredByteFile) {
  const fs::path source = m_dir / "ten.bin";
  // The literal is split because \0 followed by 56 would be read as one octal character. The
  // explicit length of 10 keeps the zero byte, where a plain C string would end after four
  // characters.
  writeFile(source, std::string("0123\0"
                                "56789",
                                10));
  ASSERT_EQ(pq7_write_blob(m_table.c_str(), "data", "id = 1", source.c_str()), 0);
  const fs::path target = m_dir / "hundred.bin";
  // If the file were not truncated, 90 of these bytes would remain after the ten-byte blob.
  writeFile(target, std::string(100, 'q'));
  EXPECT_EQ(pq7_read_blob(m_table.c_str(), "data", "id = 1", target.c_str()), 0);
  EXPECT_EQ(readFile(target), std::string("0123\0"
                                          "56789",
                                          10));
}

// No matching row still answers 0, so that answer alone does not show that a blob was written. The
// file is neither emptied nor created.
TEST_P(SqlBlobsTest, NoMatchingRowLeavesTheFileAlone) {
  const fs::path target = m_dir / "keep.bin";
  writeFile(target, "keep me");
  EXPECT_EQ(pq7_read_blob(m_table.c_str(), "data", "id = 99", target.c_str()), 0);
  EXPECT_EQ(readFile(target), "keep me");
  const fs::path absent = m_dir / "absent.bin";
  EXPECT_EQ(pq7_read_blob(m_table.c_str(), "data", "id = 99", absent.c_str()), 0);
  EXPECT_FALSE(fs::exists(absent));
}

TEST_P(SqlBlobsTest, EmptyFileIsStoredAsEmptyBlob) {
  const fs::path source = m_dir / "empty.bin";
  writeFile(source, "");
  ASSERT_EQ(pq7_write_blob(m_table.c_str(), "data", "id = 2", source.c_str()), 0);
  EXPECT_EQ(storedBlob(2), "");
  const fs::path target = m_dir / "out.bin";
  // Unlike a missing row, an empty blob does replace the old content, leaving a file of zero
  // bytes.
  writeFile(target, "old");
  EXPECT_EQ(pq7_read_blob(m_table.c_str(), "data", "id = 2", target.c_str()), 0);
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_P(SqlBlobsTest, FiveMegabyteBlobBothWays) {
  std::string bytes(5 * 1024 * 1024, '\0');
  // The second term changes every 512 bytes, so neighbouring blocks differ: byte 0 is 0 and byte
  // 512 is 1. A chunk that is lost or repeated therefore does not go unnoticed.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
  const fs::path source = m_dir / "big.bin";
  writeFile(source, bytes);
  ASSERT_EQ(pq7_write_blob(m_table.c_str(), "data", "id = 3", source.c_str()), 0);
  const fs::path target = m_dir / "big_back.bin";
  ASSERT_EQ(pq7_read_blob(m_table.c_str(), "data", "id = 3", target.c_str()), 0);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 5 MB strings.
  EXPECT_TRUE(readFile(target) == bytes) << "the 5 MB blob did not come back byte for byte";
}

TEST_P(SqlBlobsTest, FilesThatCannotBeOpenedOrWritten) {
  const fs::path source = m_dir / "one.bin";
  writeFile(source, "abc");
  ASSERT_EQ(pq7_write_blob(m_table.c_str(), "data", "id = 1", source.c_str()), 0);

  // Read: a path in a missing folder cannot be opened; /dev/full takes no bytes.
  EXPECT_EQ(pq7_read_blob(m_table.c_str(), "data", "id = 1", (m_dir / "no" / "x").c_str()), -2);
  // This device opens normally and fails only on writing, which separates -3 from the -2 of a
  // failed open.
  EXPECT_EQ(pq7_read_blob(m_table.c_str(), "data", "id = 1", "/dev/full"), -3);
  // Write: a missing file, and a folder (opened, but every read fails) store nothing.
  EXPECT_EQ(pq7_write_blob(m_table.c_str(), "data", "id = 1", (m_dir / "missing.bin").c_str()), -2);
  EXPECT_EQ(pq7_write_blob(m_table.c_str(), "data", "id = 1", m_dir.c_str()), -2);
  // The old blob must survive both failed writes, so the file has to be read before the row is
  // changed.
  EXPECT_EQ(storedBlob(1), "abc");
  // Client errors.
  EXPECT_EQ(pq7_write_blob("h_rt_no_such_table", "data", "id = 1", source.c_str()), -1);
  // The target is an existing file, so the check below shows that a failed query leaves its
  // content alone.
  EXPECT_EQ(pq7_read_blob("h_rt_no_such_table", "data", "id = 1", source.c_str()), -1);
  EXPECT_EQ(readFile(source), "abc");
}

TEST_P(SqlBlobsTest, BlobObjectKeepsItsClientError) {
  CPq7Blobs blobs(&m_connection, m_table.c_str());
  ASSERT_EQ(blobs.IsConnected(), 1);
  const fs::path target = m_dir / "x.bin";
  // ReadBlob takes no error buffer; the text stays in the object until GetError fetches it.
  EXPECT_EQ(blobs.ReadBlob("no_such_column", "id = 1", target.c_str()), -1);
  char err[256] = {};
  blobs.GetError(err, sizeof err);
  EXPECT_STRNE(err, "");
  EXPECT_FALSE(fs::exists(target));
}

TEST_P(SqlBlobsTest, BlobObjectThatHasReadHoldsNoLocks) {
  if (GetParam() == TestServer::OdbcSqlite) GTEST_SKIP() << "the sample file's locks are not the subject";
  const fs::path source = m_dir / "three.bin";
  writeFile(source, "abc");
  ASSERT_EQ(pq7_write_blob(m_table.c_str(), "data", "id = 1", source.c_str()), 0);
  // The object stays alive to the end of the test, so its connection is still open while the table
  // is altered. A transaction left open by the read would hold a lock on the table and make the
  // ALTER time out.
  CPq7Blobs blobs(&m_connection, m_table.c_str());
  const fs::path target = m_dir / "read.bin";
  ASSERT_EQ(blobs.ReadBlob("data", "id = 1", target.c_str()), 0);
  EXPECT_EQ(readFile(target), "abc");
  // Another session alters the table, waiting for locks at most five seconds
  // (on PostgreSQL in one statement: a text runs as one statement).
  const std::string alter = GetParam() == TestServer::Postgres
                                ? "DO $$BEGIN PERFORM set_config('lock_timeout', '5s', true); ALTER TABLE " +
                                      m_table + " ADD COLUMN extra INTEGER; END$$"
                                : "ALTER TABLE " + m_table + " WAIT 5 ADD COLUMN extra INTEGER";
  EXPECT_GE(run(alter), 0) << m_error;
  // The object must still read after another session has changed the table.
  EXPECT_EQ(blobs.ReadBlob("data", "id = 1", target.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlBlobsTest,
                         ::testing::Values(TestServer::Postgres, TestServer::MySql, TestServer::OdbcSqlite),
                         ::quillmar::testing::ServerParamName());

}  // namespace
