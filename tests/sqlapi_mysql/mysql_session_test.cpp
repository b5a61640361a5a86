// What a MySQL/MariaDB session of the client layer settles for itself: a
// string literal reads the same whatever sql_mode the server gives new
// sessions, a text runs as one statement, and the password is never sent as
// it is (to a server, or a program in its place, that asks for it).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "backend.h"
#include "db_env.h"
#include "loopback_listener.h"
#include "mysql/mysql_backend.h"

namespace quillmar::sqlapi {
namespace {

using testing::TestServer;

std::unique_ptr<ConnectionBackend> connectTo(const testing::ServerLogin& login,
                                             MySqlPlainStatements plain = MySqlPlainStatements::Prepared,
                                             const std::string& password = std::string()) {
  auto connection = makeMySqlBackend(plain);
  connection->connect(login.dbString, login.user, password.empty() ? login.password : password, 5);
  connection->setAutoCommit(true);
  return connection;
}

// The first column of every row, as text.
std::vector<std::string> column(ConnectionBackend& connection, const std::string& sql) {
  auto statement = connection.createStatement();
  std::vector<SAField> fields;
  std::vector<std::string> values;
  if (!statement->execute(sql, {}, fields)) return values;
  while (statement->fetchNext(fields)) values.push_back(fields.at(0).asString().str());
  return values;
}

void run(ConnectionBackend& connection, const std::string& sql) {
  auto statement = connection.createStatement();
  std::vector<SAField> fields;
  statement->execute(sql, {}, fields);
}

// Sets the server's global sql_mode for the sessions opened while it lives.
class GlobalSqlMode {
 public:
  GlobalSqlMode(ConnectionBackend& admin, const std::string& mode) : m_admin(admin) {
    m_saved = column(admin, "SELECT @@GLOBAL.sql_mode").at(0);
    run(admin, "SET GLOBAL sql_mode = '" + mode + "'");
  }
  ~GlobalSqlMode() { run(m_admin, "SET GLOBAL sql_mode = '" + m_saved + "'"); }

 private:
  ConnectionBackend& m_admin;
  std::string m_saved;
};

class MySqlSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(TestServer::MySql, found);
    login = found;
    admin = connectTo(login);
  }
  testing::ServerLogin login;
  std::unique_ptr<ConnectionBackend> admin;
};

TEST_F(MySqlSessionTest, LiteralsReadTheSameWhateverModeTheServerGives) {
  for (const char* mode : {"NO_BACKSLASH_ESCAPES", "ANSI_QUOTES", "ANSI", "ORACLE,NO_BACKSLASH_ESCAPES",
                           "MSSQL", "STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES,ANSI_QUOTES"}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<ConnectionBackend> session;
    {
      GlobalSqlMode global(*admin, mode);
      session = connectTo(login, MySqlPlainStatements::TextProtocol);
    }
    const std::string sessionMode = column(*session, "SELECT @@SESSION.sql_mode").at(0);
    EXPECT_EQ(sessionMode.find("NO_BACKSLASH_ESCAPES"), std::string::npos) << sessionMode;
    EXPECT_EQ(sessionMode.find("ANSI_QUOTES"), std::string::npos) << sessionMode;
    // The rest of the server's choice stays.
    if (std::string(mode).find("STRICT_ALL_TABLES") != std::string::npos) {
      EXPECT_NE(sessionMode.find("STRICT_ALL_TABLES"), std::string::npos) << sessionMode;
    }
    EXPECT_EQ(column(*session, "SELECT 'a\\'b\\\\c'"), std::vector<std::string>{"a'b\\c"});
    EXPECT_EQ(column(*session, "SELECT \"quoted\""), std::vector<std::string>{"quoted"});
  }
}

TEST_F(MySqlSessionTest, ATextWithTwoStatementsRunsNeither) {
  const std::string table = "qm_two_" + std::to_string(getpid());
  run(*admin, "DROP TABLE IF EXISTS " + table);
  for (const MySqlPlainStatements plain :
       {MySqlPlainStatements::Prepared, MySqlPlainStatements::TextProtocol}) {
    auto session = connectTo(login, plain);
    for (const std::string& text :
         {"SELECT 1; CREATE TABLE " + table + " (a int)", "CREATE TABLE " + table + " (a int); SELECT 1"}) {
      SCOPED_TRACE(text);
      EXPECT_THROW(run(*session, text), SAException);
      // The session is still usable, and nothing was created.
      EXPECT_EQ(column(*session,
                       "SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = '" + table + "'"),
                std::vector<std::string>{"0"});
    }
  }
}

// A program on loopback that speaks just enough of the server's protocol to
// greet a client and then ask it to authenticate with the clear-text
// password plugin; it keeps every byte the client sends.
class ClearTextAsker {
 public:
  ClearTextAsker() {
    const testing::LoopbackListener listener = testing::listenOnLoopback();
    EXPECT_NE(listener.port, 0u);
    m_listener = listener.socket;
    m_port = listener.port;
    m_thread = std::thread([this] { serveOne(); });
  }
  ~ClearTextAsker() {
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    if (m_thread.joinable()) m_thread.join();
  }
  unsigned port() const { return m_port; }
  // Waits for the client to go, then answers what it sent.
  std::string received() {
    if (m_thread.joinable()) m_thread.join();
    return m_received;
  }
  bool switched() const { return m_switched; }

 private:
  static std::string packet(unsigned char sequence, const std::string& payload) {
    std::string bytes;
    bytes += static_cast<char>(payload.size() & 0xFF);
    bytes += static_cast<char>((payload.size() >> 8) & 0xFF);
    bytes += static_cast<char>((payload.size() >> 16) & 0xFF);
    bytes += static_cast<char>(sequence);
    return bytes + payload;
  }
  static void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  }
  // Reads one whole packet into m_received; false when the client closed.
  bool readPacket(int s) {
    unsigned char header[4];
    std::size_t got = 0;
    while (got < 4) {
      const ssize_t n = ::recv(s, header + got, 4 - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    m_received.append(reinterpret_cast<const char*>(header), 4);
    const std::size_t length = header[0] | (header[1] << 8) | (header[2] << 16);
    std::string body(length, '\0');
    got = 0;
    while (got < length) {
      const ssize_t n = ::recv(s, body.data() + got, length - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    m_received += body;
    return true;
  }
  void serveOne() {
    const int s = ::accept(m_listener, nullptr, nullptr);
    if (s < 0) return;
    timeval timeout{5, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Protocol 10 greeting, as a MySQL 5.7 server without TLS would send it.
    const unsigned capabilities =
        0x00000001 | 0x00000004 | 0x00000008 | 0x00000200 | 0x00002000 | 0x00008000 | 0x00020000 | 0x00080000;
    const std::string scramble = "0123456789abcdefghij";
    std::string greeting;
    greeting += '\x0a';
    greeting += std::string("5.7.99-listener") + '\0';
    greeting += std::string("\x01\x00\x00\x00", 4);
    greeting += scramble.substr(0, 8);
    greeting += '\0';
    put16(greeting, capabilities & 0xFFFF);
    greeting += '\x21';  // utf8_general_ci
    put16(greeting, 0x0002);
    put16(greeting, capabilities >> 16);
    greeting += static_cast<char>(21);
    greeting += std::string(10, '\0');
    greeting += scramble.substr(8) + '\0';
    greeting += std::string("mysql_native_password") + '\0';
    const std::string hello = packet(0, greeting);
    ::send(s, hello.data(), hello.size(), MSG_NOSIGNAL);
    if (readPacket(s)) {
      // Switch the client to the plugin that sends the password itself.
      const std::string ask = packet(2, std::string("\xfe") + "mysql_clear_password" + '\0');
      ::send(s, ask.data(), ask.size(), MSG_NOSIGNAL);
      m_switched = true;
      while (readPacket(s)) {}
    }
    ::close(s);
  }

  int m_listener = -1;
  unsigned m_port = 0;
  std::thread m_thread;
  std::string m_received;
  std::atomic<bool> m_switched{false};
};

TEST_F(MySqlSessionTest, ThePasswordIsNeverSentAsItIs) {
  const std::string password = "Secret-Password-7f3a9";
  ClearTextAsker asker;
  auto connection = makeMySqlBackend(MySqlPlainStatements::Prepared);
  EXPECT_THROW(
      connection->connect("127.0.0.1:" + std::to_string(asker.port()) + "@db", "someone", password, 5),
      SAException);
  const std::string received = asker.received();
  EXPECT_TRUE(asker.switched());
  // The client did log in there (its user name arrived), but not with the
  // password.
  EXPECT_NE(received.find("someone"), std::string::npos);
  EXPECT_EQ(received.find(password), std::string::npos);
  // The plugins the server may choose among still include the usual one: a
  // real login works.
  EXPECT_EQ(column(*connectTo(login), "SELECT 1"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace quillmar::sqlapi
