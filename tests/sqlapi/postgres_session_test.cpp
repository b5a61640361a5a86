// What a PostgreSQL session of the client layer does and does not do beyond
// the statements it is given: it ends no other session, runs a refused
// statement once, looks column details up only when asked, takes one
// statement per text, and reads string literals the same way on every
// database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "db_env.h"
#include "db_statements.h"
#include "sqlapi/sqlapi.h"

namespace {

using namespace quillmar::testing;

std::string onDatabase(const ServerLogin& login, const std::string& database) {
  return login.dbString.substr(0, login.dbString.find('@') + 1) + database;
}

void connect(SAConnection& connection, const ServerLogin& login, const std::string& dbString) {
  connection.Connect(SAString(dbString), SAString(login.user), SAString(login.password),
                     SA_PostgreSQL_Client);
}

// Every test reads a value that must be there.
std::string scalar(SAConnection& connection, const std::string& sql) {
  const std::string value = quillmar::testing::firstValue(connection, sql);
  EXPECT_NE(value, "<none>") << sql;
  return value;
}

class PostgresSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(TestServer::Postgres, found);
    login = found;
    connect(admin, login, login.dbString);
    admin.setAutoCommit(true);
  }
  void TearDown() override {
    if (!admin.isConnected()) return;
    for (const std::string& name : dropAtEnd) {
      try {
        runStatement(admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
      } catch (const SAException& e) {
        ADD_FAILURE() << e.ErrText().str();
      }
    }
  }

  std::string newDatabase(const std::string& stem) {
    const std::string name = "qpgs_" + stem + "_" + std::to_string(getpid());
    runStatement(admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    runStatement(admin, "CREATE DATABASE " + name);
    dropAtEnd.push_back(name);
    return name;
  }

  ServerLogin login;
  SAConnection admin;
  std::vector<std::string> dropAtEnd;
};

// A session of another program that sits idle on a database keeps it from
// being dropped: the client layer reports the server's refusal once and
// leaves that session alone, whatever it is called.
TEST_F(PostgresSessionTest, DatabaseStatementsEndNoOtherSession) {
  const std::string database = newDatabase("inuse");
  SAConnection other;
  connect(other, login, onDatabase(login, database));
  other.setAutoCommit(true);
  const std::string otherPid = scalar(other, "SELECT pg_backend_pid()");
  for (const char* name : {"quillmar: parked for reuse", "someone else"}) {
    SCOPED_TRACE(name);
    runStatement(other, std::string("SET application_name = '") + name + "'");
    try {
      runStatement(admin, "DROP DATABASE " + database);
      ADD_FAILURE() << "the database was dropped under its other session";
    } catch (const SAException& e) {
      EXPECT_EQ(e.ErrNativeCode(), pgCode("55006")) << e.ErrText().str();
    }
    EXPECT_EQ(scalar(other, "SELECT pg_backend_pid()"), otherPid);
    EXPECT_EQ(scalar(admin, "SELECT count(*) FROM pg_database WHERE datname = '" + database + "'"), "1");
  }
  EXPECT_EQ(scalar(admin, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + otherPid), "1");
}

// NOT NULL is read from the catalog when a field is asked, not with every
// query: a column made NOT NULL after the query ran reads as required.
TEST_F(PostgresSessionTest, NotNullIsLookedUpWhenAsked) {
  const std::string table = "qpgs_notnull_" + std::to_string(getpid());
  runStatement(admin, "DROP TABLE IF EXISTS " + table);
  runStatement(admin, "CREATE TABLE " + table + " (a integer, b integer, c integer NOT NULL)");
  SAConnection reader;
  connect(reader, login, login.dbString);
  reader.setAutoCommit(true);
  SACommand select(&reader, SAString("SELECT a, b, c, a + 1 AS d FROM " + table));
  select.Execute();
  EXPECT_FALSE(select.FetchNext());
  runStatement(admin, "ALTER TABLE " + table + " ALTER COLUMN b SET NOT NULL");
  EXPECT_FALSE(select.Field("a").isFieldRequired());
  EXPECT_TRUE(select.Field("b").isFieldRequired());
  EXPECT_TRUE(select.Field("c").isFieldRequired());
  EXPECT_FALSE(select.Field("d").isFieldRequired());
  // Asked after the table is gone, the catalog holds no such column.
  SACommand again(&reader, SAString("SELECT a FROM " + table));
  again.Execute();
  runStatement(admin, "DROP TABLE " + table);
  EXPECT_FALSE(again.Field("a").isFieldRequired());
}

// One text, one statement: a text that holds a second statement fails whole
// and runs neither.
TEST_F(PostgresSessionTest, ATextWithTwoStatementsRunsNeither) {
  const std::string table = "qpgs_two_" + std::to_string(getpid());
  runStatement(admin, "DROP TABLE IF EXISTS " + table);
  for (const std::string& text : {"SELECT 1; CREATE TABLE " + table + " (a integer)",
                                  "CREATE TABLE " + table + " (a integer); SELECT 1",
                                  "SELECT 'x'';CREATE TABLE " + table + " (a integer);--'"}) {
    SCOPED_TRACE(text);
    SACommand command(&admin, SAString(text));
    const bool quotedText = text.rfind("SELECT 'x'", 0) == 0;
    if (quotedText) {
      command.Execute();  // all one literal
      ASSERT_TRUE(command.FetchNext());
      EXPECT_EQ(command.Field(1).asString().str(), "x';CREATE TABLE " + table + " (a integer);--");
    } else {
      EXPECT_THROW(command.Execute(), SAException);
    }
    EXPECT_EQ(scalar(admin, "SELECT count(*) FROM pg_class WHERE relname = '" + table + "'"), "0");
  }
}

// A database whose owner turned standard_conforming_strings off still reads
// a backslash in a literal as an ordinary character.
TEST_F(PostgresSessionTest, LiteralsReadTheSameOnEveryDatabase) {
  const std::string database = newDatabase("scs");
  runStatement(admin, "ALTER DATABASE " + database + " SET standard_conforming_strings = off");
  SAConnection session;
  connect(session, login, onDatabase(login, database));
  EXPECT_EQ(scalar(session, "SHOW standard_conforming_strings"), "on");
  EXPECT_EQ(scalar(session, "SELECT 'a\\'"), "a\\");
  EXPECT_EQ(scalar(session, "SELECT 'b\\' || 'c'''"), "b\\c'");
}

}  // namespace
