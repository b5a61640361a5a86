/*
 * Checks how a metadata connection turns a login into the library's connection record and a set of
 * SQL scripts. Most tests write small script files into a temporary program folder, call
 * ConnectMetadata, then compare the object's getters and the record read back from the library.
 * That record belongs to the library and not to the object, so it outlives a test, and each test
 * that reads it connects first. ConnectMetadata sets the record before it reads scripts, and the
 * failure tests pin down what is left after each kind of error. No server is contacted here.
 */
#include "schema/metadata_connection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../ini/temp_folder.h"
#include "pq7/pq7_runtime.h"

namespace {

using quillmar::schema::MetadataConnection;
using quillmar::schema::MetadataScriptError;
using quillmar::testing::TempFolder;

// File names without .sql, and the default set for writeScripts. A folder lacking one of them
// makes ConnectMetadata throw.
const std::vector<std::string> kScripts = {"Databases", "Tables", "Views", "PK", "Columns"};

// Returns a copy of the library's current record, so a value kept by a test does not follow later
// connects.
pq7_connection_t libraryConnection() {
  pq7_connection_t connection{};
  pq7_get_connection_param(&connection);
  return connection;
}

// Each test gets its own empty program folder, and must write the scripts of a client type before
// connecting with it.
class MetadataConnectionTest : public ::testing::Test {
 protected:
  // Writes the five scripts of a type folder; "<Script> of <folder>" on two
  // lines with LF, CR LF or no final line end.
  void writeScripts(const std::string& typeFolder, const std::vector<std::string>& only = kScripts) {
    std::filesystem::create_directories(program.path() / "Metadata" / typeFolder);
    for (const auto& script : only) {
      program.write("Metadata/" + typeFolder + "/" + script + ".sql",
                    "SELECT '" + script + "'\nFROM " + typeFolder + "\r\nWHERE 1=1");
    }
  }
  // The text after loading: whatever line ends the file had, each line ends in CR LF, and the last
  // line gains one.
  static std::string expectedScript(const std::string& script, const std::string& typeFolder) {
    return "SELECT '" + script + "'\r\nFROM " + typeFolder + "\r\nWHERE 1=1\r\n";
  }

  TempFolder program;
};

TEST_F(MetadataConnectionTest, ScriptFolderPerClient) {
  struct Case {
    int client;
    int is2005;
    std::string folder;  // empty: none
  };
  // The 2005 flag matters only for client 3, which has two folders; 6 and 9 are given 1 and still
  // use their single folder. The clients without a folder stand last, after Postgres, because the
  // check after the loop relies on that order.
  const std::vector<Case> cases = {
      {2, 0, "Oracle"}, {3, 0, "MSSQL"},     {3, 1, "MSSQL2005"}, {6, 1, "DB2"}, {8, 0, "Sybase"},
      {9, 1, "MySQL"},  {10, 0, "Postgres"}, {1, 0, ""},          {0, 0, ""},    {4, 0, ""},
  };
  for (const auto& c : cases) {
    if (!c.folder.empty()) writeScripts(c.folder);
  }
  // One object serves all cases, so each connect must replace the folder, the client and the texts
  // of the case before.
  MetadataConnection connection(program.path());
  for (const auto& c : cases) {
    connection.ConnectMetadata("user", "secret", c.client, c.is2005, "", "db");
    EXPECT_EQ(connection.ScriptFolder(),
              c.folder.empty() ? "" : (program.path() / "Metadata" / c.folder).string() + "/")
        << c.client << "/" << c.is2005;
    EXPECT_EQ(connection.ClientCode(), c.client);
    EXPECT_EQ(connection.Is2005(), c.is2005);
    // Without a folder nothing is loaded, so the getters would still give the previous client's
    // texts.
    if (!c.folder.empty()) {
      EXPECT_EQ(connection.DatabasesScript(), expectedScript("Databases", c.folder));
      EXPECT_EQ(connection.TablesScript(), expectedScript("Tables", c.folder));
      EXPECT_EQ(connection.ViewsScript(), expectedScript("Views", c.folder));
      EXPECT_EQ(connection.PKScript(), expectedScript("PK", c.folder));
      EXPECT_EQ(connection.ColumnsScript(), expectedScript("Columns", c.folder));
    }
  }
  // A client without scripts keeps the texts of the last type (Postgres).
  EXPECT_EQ(connection.TablesScript(), expectedScript("Tables", "Postgres"));
}

TEST_F(MetadataConnectionTest, LibraryBlockAndStoredLogin) {
  // The scripts must be there although this test looks only at the login, since a missing one
  // would make ConnectMetadata throw.
  writeScripts("MySQL");
  MetadataConnection connection(program.path());
  connection.ConnectMetadata("sa", "pw", 9, 0, "db.example:3306", "db.example:3306@sales");
  EXPECT_EQ(connection.DbUserID(), "sa");
  EXPECT_EQ(connection.DbPassword(), "pw");
  // The object keeps the typed host by itself, while the record gets the whole connect text with
  // host and database.
  EXPECT_EQ(connection.DbHost(), "db.example:3306");
  pq7_connection_t block = libraryConnection();
  EXPECT_EQ(std::string(block.db_string), "db.example:3306@sales");
  EXPECT_EQ(std::string(block.user_id), "sa");
  EXPECT_EQ(std::string(block.password), "pw");
  EXPECT_EQ(block.client, 9);
  EXPECT_EQ(block.reserved, 10);

  // The login's own connection (empty connect text) names the typed host.
  connection.ConnectMetadata("sa", "pw", 9, 0, "db.example", "");
  // An empty connect text is built from the host plus "@", with nothing after it for the database.
  EXPECT_EQ(std::string(libraryConnection().db_string), "db.example@");
  // No host: the client's default server.
  connection.ConnectMetadata("sa", "pw", 9, 0, "", "");
  EXPECT_EQ(std::string(libraryConnection().db_string), "");
  // ODBC: the connect text is a data-source name; the host is not used.
  connection.ConnectMetadata("", "", 1, 0, "ignored", "");
  EXPECT_EQ(std::string(libraryConnection().db_string), "");
  connection.ConnectMetadata("", "", 1, 0, "ignored", "QuillmarSample");
  EXPECT_EQ(std::string(libraryConnection().db_string), "QuillmarSample");
}

TEST_F(MetadataConnectionTest, OracleAlwaysGetsTheOracleConnectText) {
  writeScripts("Oracle");
  MetadataConnection connection(program.path());
  connection.ConnectMetadata("scott", "tiger", 2, 0, "orahost", "orahost@XE");
  EXPECT_EQ(std::string(libraryConnection().db_string), "");
  EXPECT_EQ(libraryConnection().client, 2);
}

TEST_F(MetadataConnectionTest, LongTextsAreCutToTheirFields) {
  writeScripts("Postgres");
  MetadataConnection connection(program.path());
  // 70 bytes are well over the limit of 63 and the 64-byte password is just one over; both lose
  // their tail without an error.
  const std::string user(70, 'u');
  const std::string password(64, 'p');
  const std::string connect(255, 'c');
  connection.ConnectMetadata(user, password, 10, 0, "", connect);
  const pq7_connection_t block = libraryConnection();
  EXPECT_EQ(std::string(block.user_id), std::string(63, 'u'));
  EXPECT_EQ(std::string(block.password), std::string(63, 'p'));
  EXPECT_EQ(std::string(block.db_string), connect);  // the longest that fits, whole
  EXPECT_EQ(connection.DbUserID(), user);            // kept whole in the data module
}

// A connect text that does not fit is refused, never cut: a cut text names
// another server or database (a host of 255 bytes loses its "@" and becomes
// a database on the default server). The library is left with no client.
TEST_F(MetadataConnectionTest, ConnectTextsTooLongForTheRecordAreRefused) {
  writeScripts("Postgres");
  writeScripts("MySQL");
  MetadataConnection connection(program.path());
  struct Case {
    int client;
    std::string host;
    std::string connectText;
    std::size_t length;
  };
  // The length is that of the finished text: 255 + 1 for the added "@", then 7 + 249 for "dbhost@"
  // and the name, both one byte over the limit of 255. The last case has no host and counts the
  // connect text alone.
  const std::vector<Case> cases = {
      {10, std::string(255, 'h'), "", 256},                   // the login's own "host@"
      {9, "dbhost", "dbhost@" + std::string(249, 'd'), 256},  // per database
      {10, "", std::string(300, 'c'), 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // A good connect first fills the record, so the empty fields checked below must come from the
    // refusal and not from an earlier state.
    connection.ConnectMetadata("user", "secret", 10, 0, "dbhost", "dbhost@before");
    ASSERT_EQ(std::string(libraryConnection().db_string), "dbhost@before");
    try {
      connection.ConnectMetadata("user", "secret", c.client, 0, c.host, c.connectText);
      // ADD_FAILURE does not leave the test, so the record is still checked and the other cases
      // still run.
      ADD_FAILURE() << "not refused";
    } catch (const quillmar::schema::MetadataConnectTextError& e) {
      EXPECT_EQ(std::string(e.what()), "The server and database text is " + std::to_string(c.length) +
                                           " bytes long; the connection holds at most 255 bytes.");
    }
    const pq7_connection_t block = libraryConnection();
    // The whole record is cleared, not just the text that was too long. Otherwise the library
    // would go on using the previous login.
    EXPECT_EQ(std::string(block.db_string), "");
    EXPECT_EQ(std::string(block.user_id), "");
    EXPECT_EQ(std::string(block.password), "");
    EXPECT_EQ(block.client, 0);
  }
}

TEST(MetadataConnectTextTest, ADatabaseNameIsNeverReadAsAServer) {
  struct Case {
    int client;
    std::string host;
    std::string database;
    std::string text;
  };
  const std::vector<Case> cases = {
      {10, "dbhost:5433", "sales", "dbhost:5433@sales"},
      {10, "", "sales", "@sales"},
      {9, "", "127.0.0.1:33099@x", "@127.0.0.1:33099@x"},
      {9, "dbhost", "a@b", "dbhost@a@b"},
      {3, "", "db", "@db"},
      {8, "", "db", "@db"},
      // ODBC and the clients without a host form keep the name as it is.
      {1, "", "QuillmarSample", "QuillmarSample"},
      {2, "", "XE", "XE"},
      {1, "ignored", "dsn", "ignored@dsn"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MetadataConnection::DatabaseConnectText(c.client, c.host, c.database), c.text)
        << c.client << " " << c.host << " " << c.database;
}

TEST_F(MetadataConnectionTest, MissingScriptFailsAfterTheLibraryIsSet) {
  writeScripts("Postgres");
  // Views, PK and Columns are all missing; the error names Views, the first of them in reading
  // order.
  writeScripts("MySQL", {"Databases", "Tables"});
  MetadataConnection connection(program.path());
  // This complete connect loads the Postgres texts, which makes visible below what the failed one
  // leaves untouched.
  connection.ConnectMetadata("a", "b", 10, 0, "", "first");
  try {
    connection.ConnectMetadata("c", "d", 9, 0, "", "second");
    // FAIL leaves the test at once, because the checks below describe only the state after an
    // error.
    FAIL() << "no error";
  } catch (const MetadataScriptError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (program.path() / "Metadata/MySQL/Views.sql").string() + "\"");
  }
  // The error does not roll anything back: record and login are already the new ones.
  EXPECT_EQ(std::string(libraryConnection().db_string), "second");
  EXPECT_EQ(connection.DbUserID(), "c");
  // The texts are now mixed. Scripts read before the failure come from MySQL, while Views and
  // Columns are still those of Postgres, so a caller that catches the error cannot rely on the
  // set.
  EXPECT_EQ(connection.DatabasesScript(), expectedScript("Databases", "MySQL"));
  EXPECT_EQ(connection.TablesScript(), expectedScript("Tables", "MySQL"));
  EXPECT_EQ(connection.ViewsScript(), expectedScript("Views", "Postgres"));
  EXPECT_EQ(connection.ColumnsScript(), expectedScript("Columns", "Postgres"));
}

TEST_F(MetadataConnectionTest, FixScriptsFolder) {
  // The program folder itself contains the word, in another letter case, to show that the
  // replacement covers the whole path: MetaData-tools/Metadata becomes
  // FixScripts-tools/FixScripts. The temporary path above it must not contain the word, or the
  // expected value would not match.
  const auto odd = program.path() / "MetaData-tools";
  std::filesystem::create_directories(odd / "Metadata" / "MSSQL2005");
  for (const auto& script : kScripts) {
    // The unnamed stream closes at the end of the statement, so each file is complete before
    // ConnectMetadata reads it.
    std::ofstream(odd / "Metadata" / "MSSQL2005" / (script + ".sql")) << script;
  }
  MetadataConnection connection(odd);
  // Nothing is connected yet, so there is no script folder to derive a path from.
  EXPECT_EQ(connection.GetFixScriptsDir(), "");
  connection.ConnectMetadata("", "", 3, 1, "", "");
  EXPECT_EQ(connection.GetFixScriptsDir(),
            (program.path() / "FixScripts-tools/FixScripts/MSSQL2005/").string());
}

TEST(MetadataConnectionLog, OneLineOnStandardOutput) {
  ::testing::internal::CaptureStdout();
  // LogMessage is called without an object and ends each message with one line feed, so the empty
  // message gives the second line feed in the captured text.
  MetadataConnection::LogMessage("Error processing Project.zip");
  MetadataConnection::LogMessage("");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error processing Project.zip\n\n");
}

}  // namespace
