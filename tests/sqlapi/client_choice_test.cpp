// Choosing the backend by client number, and the connect text split, without
// a server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend.h"
#include "sqlapi/sqlapi.h"

namespace {

// A refused client leaves the connection object closed and gives a text naming the client: known
// clients by name, an unset one as "Unspecified (0)", other numbers as "Client number 42".
TEST(ClientChoiceTest, ClientsWithoutALinuxClientAreRefused) {
  // The numbers are plain ints so that 42, which has no constant here, fits in the same table; the
  // cast at the Connect call turns them into SAClient_t.
  const std::vector<std::pair<int, std::string>> cases = {
      {SA_Oracle_Client, "Oracle client is not available on this system"},
      {SA_DB2_Client, "DB2 client is not available on this system"},
      {SA_Client_NotSpecified, "Unspecified (0) client is not available on this system"},
      {42, "Client number 42 client is not available on this system"},
  };
  for (const auto& [client, text] : cases) {
    SCOPED_TRACE(client);
    SAConnection connection;
    try {
      connection.Connect("db", "user", "password", static_cast<SAClient_t>(client));
      // ADD_FAILURE does not return, so the remaining cases still run.
      ADD_FAILURE() << "connected";
    } catch (const SAException& e) {
      EXPECT_EQ(e.ErrText().str(), text);
      EXPECT_NE(e.ErrNativeCode(), 0);
    }
    EXPECT_FALSE(connection.isConnected());
  }
}

// Covers a command with no connection at all and one whose connection was never opened. Execute
// throws for both, while isResultSet and FetchNext only answer false, so a fetch loop ends
// quietly.
TEST(ClientChoiceTest, CommandWithoutConnectionThrows) {
  SACommand command;
  command.setCommandText("SELECT 1");
  EXPECT_THROW(command.Execute(), SAException);
  SAConnection connection;
  command.setConnection(&connection);
  EXPECT_THROW(command.Execute(), SAException);
  EXPECT_FALSE(command.isResultSet());
  EXPECT_FALSE(command.FetchNext());
  EXPECT_THROW(connection.Commit(), SAException);
}

// The inner scope destroys the connection first. The command must then hold null, or its next
// Execute would use a dangling pointer.
TEST(ClientChoiceTest, ConnectionDestroyedBeforeItsCommand) {
  SACommand command;
  {
    SAConnection connection;
    command.setConnection(&connection);
  }
  EXPECT_EQ(command.Connection(), nullptr);
  EXPECT_THROW(command.Execute(), SAException);
}

// Param takes the number or name written in the marker, while ParamByIndex counts from 0 in order
// of first appearance. Here :2, :name and :1 get indexes 0, 1 and 2, and :NAME shares index 1
// because case is ignored, hence three parameters.
TEST(ClientChoiceTest, ParametersByNumberNameAndIndex) {
  SACommand command(nullptr, "SELECT :2, :name, :1, :NAME");
  ASSERT_EQ(command.ParamCount(), 3);
  EXPECT_EQ(command.ParamByIndex(0).Name().str(), "2");
  EXPECT_EQ(command.ParamByIndex(1).Name().str(), "name");
  EXPECT_EQ(command.ParamByIndex(2).Name().str(), "1");
  command.Param(1).setAsLong(11);
  command.Param("Name").setAsString("n");
  EXPECT_EQ(command.ParamByIndex(2).asLong(), 11);
  EXPECT_EQ(command.ParamByIndex(1).asString().str(), "n");
  // Three parameters exist, but none is written :3, so the number throws. ParamByIndex(3) below
  // fails for another reason: the last index is 2.
  EXPECT_THROW(command.Param(3), SAException);
  EXPECT_THROW(command.Param("missing"), SAException);
  EXPECT_THROW(command.ParamByIndex(3), SAException);
  command.setCommandText("SELECT 1");
  EXPECT_EQ(command.ParamCount(), 0);
}

// A port of 0 means that the text named none.
struct SplitCase {
  std::string text;
  std::string host;
  unsigned port;
  std::string database;
};

// The first @ ends the host, so "h@db@x" leaves "db@x" as the database. Without brackets, "::1" is
// taken whole as the host; a port can follow an IPv6 address only after the closing bracket.
TEST(HostDatabaseTest, SplitsHostPortAndDatabase) {
  const std::vector<SplitCase> cases = {
      {"sales", "", 0, "sales"},
      {"", "", 0, ""},
      {"dbhost@sales", "dbhost", 0, "sales"},
      {"dbhost:5433@sales", "dbhost", 5433, "sales"},
      {"127.0.0.1:3306@", "127.0.0.1", 3306, ""},
      {"@sales", "", 0, "sales"},
      {"[::1]:5432@sales", "::1", 5432, "sales"},
      {"[::1]@sales", "::1", 0, "sales"},
      {"::1@sales", "::1", 0, "sales"},
      {"h@db@x", "h", 0, "db@x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto split = quillmar::sqlapi::splitHostDatabase(c.text);
    EXPECT_EQ(split.host, c.host);
    EXPECT_EQ(split.port, c.port);
    EXPECT_EQ(split.database, c.database);
  }
}

// Refused are an empty port, 0, 65536 (one above the 16-bit maximum), digits followed by letters,
// and text after the bracket that does not start with a colon.
TEST(HostDatabaseTest, RefusesBadPorts) {
  for (const char* text : {"h:@db", "h:0@db", "h:65536@db", "h:54x@db", "[::1]x@db"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(quillmar::sqlapi::splitHostDatabase(text), SAException);
  }
}

}  // namespace
