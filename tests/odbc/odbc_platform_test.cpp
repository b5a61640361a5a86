// Owned handles, the one diagnostics reader and the data-source list over
// unixODBC: the driver manager's own failures, a PostgreSQL server's
// multi-line error through its ODBC driver, and an odbc.ini of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "db_env.h"
#include "own_odbc_ini.h"
#include "odbc/data_sources.h"
#include "odbc/handles.h"

namespace quillmar::odbc {
namespace {

using quillmar::testing::OwnOdbcIni;
using quillmar::testing::TestServer;

// Moving must hand over the one raw handle and leave the source empty, otherwise two owners would
// free it. Environment is declared first and so destroyed last, after the connection handles
// allocated from it.
TEST(OdbcHandles, EnvironmentAndConnectionAreAllocatedAndHandedOnByMoving) {
  Environment environment;
  ASSERT_TRUE(succeeded(environment.open()));
  ASSERT_TRUE(environment);
  // Starts at 0, so the ODBC 3 value must come from the environment that open prepared.
  SQLINTEGER version = 0;
  ASSERT_TRUE(succeeded(SQLGetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION, &version, 0, nullptr)));
  EXPECT_EQ(version, SQL_OV_ODBC3);

  Handle first(SQL_HANDLE_DBC);
  ASSERT_TRUE(succeeded(first.allocate(environment.get())));
  // Read before the move, since afterwards first no longer has it.
  const SQLHANDLE raw = first.get();
  Handle second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), raw);
  EXPECT_EQ(second.type(), SQL_HANDLE_DBC);
  // The handle is still a live connection handle of the environment.
  SQLUINTEGER timeout = 0;
  EXPECT_TRUE(succeeded(SQLGetConnectAttr(second.get(), SQL_ATTR_LOGIN_TIMEOUT, &timeout, 0, nullptr)));
  second.reset();
  EXPECT_FALSE(second);
}

// No driver is reached here, so the diagnostic comes from the driver manager itself. The braces
// make the semicolon part of the source name instead of starting a UID attribute.
TEST(OdbcHandles, FailedConnectToAnUnknownSourceCarriesTheDriverManagersDiagnostic) {
  Environment environment;
  ASSERT_TRUE(succeeded(environment.open()));
  Connection connection;
  ASSERT_TRUE(succeeded(connection.allocate(environment.get())));
  // A name that tries to add attributes of its own stays one unknown source.
  EXPECT_FALSE(succeeded(connection.driverConnect("DSN={QuillmarNoSuchSource;UID=x}")));
  EXPECT_FALSE(connection.connected());
  const Diagnostics diagnostics = connection.diagnostics();
  // IM002 is the ODBC state for a data source that is not found when there is no default driver
  // either.
  EXPECT_EQ(diagnostics.state, "IM002");
  EXPECT_NE(diagnostics.text.find("Data source name not found"), std::string::npos) << diagnostics.text;
  EXPECT_EQ(diagnostics.text.find('\n'), std::string::npos);
}

// With no handle to ask, the reader answers an empty record instead of an error of its own.
TEST(OdbcHandles, NullHandleHasNoDiagnostics) {
  const Diagnostics diagnostics = readDiagnostics(SQL_HANDLE_STMT, SQL_NULL_HANDLE);
  EXPECT_EQ(diagnostics.text, "");
  EXPECT_EQ(diagnostics.state, "");
  EXPECT_EQ(diagnostics.nativeCode, 0);
}

TEST(OdbcHandles, ServerErrorIsReadAsOneLineWithItsState) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcPostgres, login);
  Environment environment;
  ASSERT_TRUE(succeeded(environment.open()));
  Connection connection;
  ASSERT_TRUE(succeeded(connection.allocate(environment.get())));
  // The braces keep a semicolon in the password from ending the attribute.
  const std::string text = "DSN=" + login.dbString + ";UID=" + login.user + ";PWD={" + login.password + "}";
  ASSERT_TRUE(succeeded(connection.driverConnect(text))) << connection.diagnostics().text;
  ASSERT_TRUE(connection.connected());

  // Declared after the connection, so a failed assertion that leaves the test early still frees
  // the statement first.
  Handle statement(SQL_HANDLE_STMT);
  ASSERT_TRUE(succeeded(statement.allocate(connection.get())));
  // The server's message of a failed RAISE spans lines; the reader makes it
  // one line and keeps the SQLSTATE the statement raised.
  const std::string sql =
      "DO $$BEGIN RAISE EXCEPTION 'first line' USING DETAIL = E'second\\nthird', "
      "ERRCODE = 'P0042'; END$$";
  // The server turns the \n in the E'' string into a real line break, so the detail reaches the
  // client on two lines. P0042 differs from the P0001 that a plain RAISE EXCEPTION gives, so the
  // state must come from this statement.
  ASSERT_FALSE(succeeded(
      SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS)));
  const Diagnostics diagnostics = statement.diagnostics();
  EXPECT_EQ(diagnostics.state, "P0042");
  EXPECT_NE(diagnostics.text.find("first line"), std::string::npos) << diagnostics.text;
  EXPECT_EQ(diagnostics.text.find_first_of("\r\n"), std::string::npos) << diagnostics.text;
  // Joining the lines must not leave a blank at the end.
  EXPECT_FALSE(diagnostics.text.ends_with(" ")) << diagnostics.text;
  // The statement is freed before its connection is closed. close then both disconnects and gives
  // up the handle, which the two last checks tell apart.
  statement.reset();
  connection.close();
  EXPECT_FALSE(connection.connected());
  EXPECT_FALSE(connection);
}

// Where the test's own odbc.ini goes.
std::filesystem::path ownOdbcIniPath() {
  // The process id keeps test processes that run at the same time from sharing one file.
  return std::filesystem::temp_directory_path() / ("quillmar-odbc-" + std::to_string(::getpid()) + ".ini");
}

TEST(OdbcDataSources, NamesAndValuesComeFromTheUsersOdbcIni) {
  OwnOdbcIni ini(ownOdbcIniPath(),
                 "[QuillmarFirst]\nDriver=SQLite3\nDatabase=/tmp/first.db\n\n"
                 "[QuillmarSecond]\nDriver=SQLite3\nDBQ=/tmp/second;file.mdb\n");
  // The list may hold other sources as well, so the two names are searched for and only their
  // relative order is compared.
  const std::vector<std::string> names = dataSourceNames();
  const auto first = std::find(names.begin(), names.end(), "QuillmarFirst");
  const auto second = std::find(names.begin(), names.end(), "QuillmarSecond");
  ASSERT_NE(first, names.end());
  ASSERT_NE(second, names.end());
  EXPECT_LT(first, second);

  struct Case {
    std::string source, key, value;
  };
  // The DBQ value keeps its semicolon and what follows it, so "/tmp/second;file.mdb" comes back
  // whole. A key the source lacks, an unknown source and an empty source name all answer empty
  // text. The first source has no DBQ, so a value there would have leaked from the second.
  const Case cases[] = {
      {"QuillmarFirst", "Database", "/tmp/first.db"},
      {"QuillmarSecond", "DBQ", "/tmp/second;file.mdb"},
      {"QuillmarFirst", "DBQ", ""},
      {"QuillmarNoSuchSource", "Database", ""},
      {"", "Database", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dataSourceValue(c.source, c.key), c.value) << c.source << " " << c.key;
}

}  // namespace
}  // namespace quillmar::odbc
