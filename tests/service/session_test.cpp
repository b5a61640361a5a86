// Session state, session token, logon against a real server on loopback, and
// the stored logon in the program ini file.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "canned_replies.h"
#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "ini/ini_file.h"
#include "loopback_server.h"
#include "service/service_errors.h"
#include "service/service_session.h"

namespace quillmar::service {
namespace {

using namespace std::chrono_literals;

// Checks the session's pure text functions first (splitting the login reply, addresses, token,
// flagged password, delete statement), then whole calls, then the saved logon. The call tests run
// against a loopback server whose handler records the operation and its parameters and answers
// with the status and reply text the test has set. They follow a reply into the session: an
// answered logon replaces both ids, while a call that throws leaves them alone. The saved logon
// tests write and read a real ini file in a folder made for each test.
constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";
// Short limits let a call that gets no answer fail within seconds.
const HttpOptions kQuick{2000ms, 3000ms};

// Undoes a parameter in the reverse order of its making: escaping off first, then the cipher.
// DecryptString also trims, so blanks at the ends cannot be checked through this helper.
std::string decrypted(const std::string& escaped) {
  return cipher::DecryptString(cipher::Unescape(escaped), kKey);
}

TEST(SplitLoginReplyTest, SplitsAtTheFirstColon) {
  struct Case {
    std::string reply, sessionId, userId;
  };
  // The text before the first colon is the user id and the rest is the session id, further colons
  // included. Without a colon both stay empty. The session id is cut to 48 characters: 60 become
  // 48, and exactly 48 pass whole.
  const Case cases[] = {
      {"17:9F3AB2", "9F3AB2", "17"},
      {"17:", "", "17"},
      {"refused", "", ""},
      {"", "", ""},
      {":abc", "abc", ""},
      {"17:ab:cd", "ab:cd", "17"},
      {"5:" + std::string(60, 'S'), std::string(48, 'S'), "5"},
      {"5:" + std::string(48, 'S'), std::string(48, 'S'), "5"},
      // 47 one-byte characters and then two-byte ones: the cut counts
      // characters and never splits one.
      {"5:" + std::string(47, 'a') + "\xC3\xA9\xC3\xA9", std::string(47, 'a') + "\xC3\xA9", "5"},
  };
  for (const auto& c : cases) {
    const auto split = SplitLoginReply(c.reply);
    EXPECT_EQ(c.sessionId, split.sessionId) << c.reply;
    EXPECT_EQ(c.userId, split.userId) << c.reply;
  }
}

TEST(ServiceSessionTest, AddressesFromHostAndPort) {
  ServiceSession session;
  // With nothing set, the address is still put together from its empty parts; no error is raised
  // here.
  EXPECT_EQ("http://:", session.ServiceAddress());
  EXPECT_EQ("http:///ASPUpload/Upload-Base.ASP", session.GetUploadUrl());
  session.SetServerHost("svc.example");
  session.SetServerPort("8080");
  EXPECT_EQ("http://svc.example:8080", session.ServiceAddress());
  // The upload address uses the host alone: port 8080 appears in the service address and not in
  // this one.
  EXPECT_EQ("http://svc.example/ASPUpload/Upload-Base.ASP", session.GetUploadUrl());
}

TEST(ServiceSessionTest, TokenIsEmptyWithoutSessionAndEncryptsUserAndSession) {
  ServiceSession session;
  session.SetUID("17");
  // A user id alone makes no session; the session id decides, and without it the token is empty.
  EXPECT_FALSE(session.HasSession());
  EXPECT_EQ("", session.GetSessionToken(kKey));

  session.SetSID("9F3AB2");
  EXPECT_TRUE(session.HasSession());
  const std::string token = session.GetSessionToken(kKey);
  // The expected token is computed afresh, so this also relies on the same text and key giving the
  // same cipher text each time.
  EXPECT_EQ(cipher::Escape(cipher::EncryptString("17:9F3AB2", kKey)), token);
  EXPECT_EQ("17:9F3AB2", decrypted(token));

  // A change of either id must show in the next token. The session id is put back before the user
  // id changes, so that each comparison differs from the first token in one id only.
  session.SetSID("9F3AB3");
  EXPECT_NE(token, session.GetSessionToken(kKey));
  session.SetSID("9F3AB2");
  session.SetUID("18");
  EXPECT_NE(token, session.GetSessionToken(kKey));
}

TEST(ServiceSessionTest, LoginPasswordCarriesTheNewUserFlagAndTheBlanks) {
  // DecryptString trims, so the blanks are checked on the cipher text.
  EXPECT_EQ("1secret", decrypted(LoginPasswordParameter(true, "secret", kKey)));
  EXPECT_EQ("0secret", decrypted(LoginPasswordParameter(false, "secret", kKey)));
  // The flag digit stands directly before the password, so " pw " becomes "0 pw " with both blanks
  // kept.
  EXPECT_EQ(cipher::Escape(cipher::EncryptString("0 pw ", kKey)),
            LoginPasswordParameter(false, " pw ", kKey));
}

TEST(ServiceSessionTest, ListenerHearsWhenASessionIdGivesWayToNone) {
  // The number of calls expected when the session id goes from the first text to the second.
  struct Case {
    std::string before, after;
    int told;
  };
  const Case cases[] = {
      {"S1", "", 1},    // the session ends
      {"", "", 0},      // there was none
      {"", "S1", 0},    // one begins
      {"S1", "S2", 0},  // one replaces another
      {"S1", "S1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    ServiceSession session;
    // The starting id is set before the listener is installed, so that only the second change can
    // be counted.
    session.SetSID(c.before);
    int told = 0;
    // A starting text that no case uses shows whether the listener ran and read the id itself.
    std::string seen = "unset";
    session.OnSessionEnded([&] {
      ++told;
      seen = session.SID();
    });
    session.SetSID(c.after);
    EXPECT_EQ(c.told, told);
    if (told > 0) {
      EXPECT_EQ("", seen);  // told once the new id is stored
    }
  }
  // An empty function removes the listener.
  ServiceSession session;
  int told = 0;
  session.OnSessionEnded([&] { ++told; });
  session.OnSessionEnded({});
  // This pair of changes would call an installed listener once, as the first case above shows.
  session.SetSID("S1");
  session.SetSID("");
  EXPECT_EQ(0, told);
}

TEST(DeleteProjectStatementTest, QuotesTheSessionId) {
  EXPECT_EQ("Delete from Project where SID='42AB'", DeleteProjectStatement("42AB"));
  // Each quote in the id is doubled and the whole is then enclosed: the last quote of O'Brien'
  // becomes two, and the closing one makes three.
  EXPECT_EQ("Delete from Project where SID='O''Brien'''", DeleteProjectStatement("O'Brien'"));
  // With its quotes doubled, the text stays one literal and cannot add a condition to the
  // statement.
  EXPECT_EQ("Delete from Project where SID='x'' OR ''1''=''1'", DeleteProjectStatement("x' OR '1'='1"));
  EXPECT_EQ("Delete from Project where SID=''", DeleteProjectStatement(""));
}

// The logon's server: answers Login with the reply the test sets and keeps
// the parameters it received.
class LogonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler runs on the server's thread, so what it records is written under the mutex.
    m_server.http().Post("/", [this](const httplib::Request& request, httplib::Response& response) {
      pugi::xml_document document;
      document.load_string(request.body.c_str());
      const auto call = document.first_child().child("SOAP-ENV:Body").first_child();
      {
        std::lock_guard lock(m_mutex);
        m_operation = call.name();
        // Only the latest call is kept, so a test reads the parameters of the call it made last.
        m_parameters.clear();
        for (auto parameter : call.children()) m_parameters.push_back(parameter.text().get());
      }
      response.status = m_status;
      response.set_content(m_reply, "text/xml");
    });
    // The handler has to be in place before serving starts, and the port is known only afterwards.
    m_server.start();
    m_session.SetServerHost("127.0.0.1");
    m_session.SetServerPort(std::to_string(m_server.port()));
  }

  void replyWith(const std::string& loginReply) {
    // Puts the status back to 200, so a test can go on to a good answer after a failing one.
    m_status = 200;
    m_reply = test::scalarReply("Login", "<return xsi:type=\"xsd:string\">" + loginReply + "</return>");
  }

  // Returns a copy made under the lock, which the test can inspect while the server goes on
  // running.
  std::vector<std::string> parameters() {
    std::lock_guard lock(m_mutex);
    return m_parameters;
  }

  test::LoopbackServer m_server;
  ServiceSession m_session;
  std::mutex m_mutex;
  std::string m_operation;
  std::vector<std::string> m_parameters;
  int m_status = 200;
  std::string m_reply;
};

TEST_F(LogonTest, StoresUserAndSessionAndSendsTheFlaggedPassword) {
  // A session id of 60 characters comes back cut to 48, both in the returned reply and in the
  // session.
  replyWith("17:" + std::string(60, 'K'));
  const auto reply = Logon(m_session, " user@example.com", " pw ", true, kKey, kQuick);
  EXPECT_EQ(std::string(48, 'K'), reply.sessionId);
  EXPECT_EQ(std::string(48, 'K'), m_session.SID());
  EXPECT_EQ("17", m_session.UID());

  EXPECT_EQ("NS1:Login", m_operation);
  const auto sent = parameters();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(" user@example.com", sent[0]);
  EXPECT_EQ(LoginPasswordParameter(true, " pw ", kKey), sent[1]);
  // The blank after the flag survives, while the trailing one is lost to the trimming in
  // DecryptString; the line above compares the untrimmed form.
  EXPECT_EQ("1 pw", decrypted(sent[1]));
}

TEST_F(LogonTest, ARefusedLogonForgetsThePreviousSession) {
  m_session.SetSID("OLD");
  m_session.SetUID("3");
  // This answer has no colon, so it splits into two empty ids, and storing them wipes out the old
  // ones. The call itself does not throw.
  replyWith("Invalid user or password");
  Logon(m_session, "u", "p", false, kKey, kQuick);
  EXPECT_EQ("", m_session.SID());
  EXPECT_EQ("", m_session.UID());
  EXPECT_FALSE(m_session.HasSession());
}

TEST_F(LogonTest, ARefusedLogonEndsTheSessionAndAFailedOneDoesNot) {
  int ended = 0;
  m_session.OnSessionEnded([&] { ++ended; });
  m_session.SetSID("OLD");
  m_status = 500;
  m_reply = test::faultReply("Login failed", "");
  // The fault is thrown before the session changes, so the listener hears nothing and "OLD" is
  // still there for the next step to end.
  EXPECT_THROW(Logon(m_session, "u", "p", false, kKey, kQuick), ServiceFault);
  EXPECT_EQ(0, ended);
  replyWith("17:");  // a user id and no session id
  Logon(m_session, "u", "p", false, kKey, kQuick);
  EXPECT_EQ(1, ended);
}

TEST_F(LogonTest, AFailedCallKeepsThePreviousSession) {
  m_session.SetSID("OLD");
  m_session.SetUID("3");
  m_status = 500;
  m_reply = test::faultReply("Login failed", "");
  // Four failures follow one another: a fault, a page that is no SOAP reply, a port where nothing
  // listens, and an address without host and port. The ids are checked once at the end, so none of
  // the four may touch them.
  EXPECT_THROW(Logon(m_session, "u", "p", false, kKey, kQuick), ServiceFault);
  m_status = 200;
  m_reply = "<html>maintenance</html>";
  EXPECT_THROW(Logon(m_session, "u", "p", false, kKey, kQuick), ConversionFailure);
  m_session.SetServerPort(std::to_string(test::refusedPort()));
  EXPECT_THROW(Logon(m_session, "u", "p", false, kKey, kQuick), TransportFailure);
  m_session.SetServerHost("");
  m_session.SetServerPort("");
  EXPECT_THROW(Logon(m_session, "u", "p", false, kKey, kQuick), TransportFailure);
  EXPECT_EQ("OLD", m_session.SID());
  EXPECT_EQ("3", m_session.UID());
}

TEST_F(LogonTest, ProjectListCallCarriesTheTokenAndTheFixedArguments) {
  m_session.SetUID("17");
  m_session.SetSID("9F3A");
  m_status = 200;
  m_reply = test::projectListReplies()[0].text;
  // Beyond the token, the caller passes no arguments for the call; the empty statement, the start
  // 1 and the limit 512 checked below come from GetProjects.
  EXPECT_EQ(test::expectedProjects(), GetProjects(m_session, kKey, kQuick));
  EXPECT_EQ("NS1:GetProjectRecordSet", m_operation);
  const auto sent = parameters();
  ASSERT_EQ(4u, sent.size());
  EXPECT_EQ("17:9F3A", decrypted(sent[0]));
  EXPECT_EQ("", sent[1]);
  EXPECT_EQ("1", sent[2]);
  EXPECT_EQ("512", sent[3]);
}

// Delete Project's call: the session's token and the statement that names the
// project's session id, its quotes doubled; the service's answer comes back.
TEST_F(LogonTest, DeleteCallCarriesTheTokenAndTheQuotedSessionId) {
  m_session.SetUID("17");
  m_session.SetSID("9F3A");
  m_reply = test::scalarReply("DeleteProjectRecords", "<return xsi:type=\"xsd:int\">3</return>");
  // The number in the service's answer is handed back as it is.
  EXPECT_EQ(3, DeleteProject(m_session, kKey, "O'Brien", kQuick));
  EXPECT_EQ("NS1:DeleteProjectRecords", m_operation);
  const auto sent = parameters();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ("17:9F3A", decrypted(sent[0]));
  EXPECT_EQ("Delete from Project where SID='O''Brien'", sent[1]);

  m_status = 500;
  m_reply = test::faultReply("Session expired", "");
  EXPECT_THROW(DeleteProject(m_session, kKey, "S1", kQuick), ServiceFault);
}

class StoredLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test a folder of its own, also when tests run in
    // parallel processes.
    m_folder = std::filesystem::temp_directory_path() /
               ("quillmar_login_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    // Only the path is set; the file does not exist until a test writes it.
    m_ini = m_folder / "vordex.ini";
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::filesystem::path m_folder;
  std::filesystem::path m_ini;
};

TEST_F(StoredLoginTest, SavedLogonComesBackDecrypted) {
  SaveLogin(m_ini, {"user@example.com", "pa ss%"}, kKey);
  const ini::IniFile file(m_ini);
  EXPECT_EQ("user@example.com", file.ReadString("DnmrLogin", "UID", "?"));
  // The user id is stored as plain text and the password encrypted and escaped. The default "?"
  // would show up if a key were missing.
  EXPECT_EQ(cipher::Escape(cipher::EncryptString("pa ss%", kKey)), file.ReadString("DnmrLogin", "PWD", "?"));

  // The texts passed in are only fallbacks, and the stored ones win over them.
  const auto loaded = LoadLogin(m_ini, {"typed", "typed"}, kKey);
  EXPECT_EQ("user@example.com", loaded.userId);
  EXPECT_EQ("pa ss%", loaded.password);
}

TEST_F(StoredLoginTest, MissingFileKeepsTheCurrentTexts) {
  const auto loaded = LoadLogin(m_folder / "absent.ini", {"current", "secret"}, kKey);
  EXPECT_EQ("current", loaded.userId);
  // The current password text is itself no encrypted string and stays.
  EXPECT_EQ("secret", loaded.password);
}

TEST_F(StoredLoginTest, PasswordThatDoesNotDecryptIsShownAsStored) {
  // The %ZZ is no valid hexadecimal escape. The temporary stream closes at the end of the
  // statement, so the text is in the file before it is read.
  std::ofstream(m_ini) << "[DnmrLogin]\nUID=u\nPWD=plain%ZZtext\n";
  EXPECT_EQ("plain%ZZtext", LoadLogin(m_ini, {}, kKey).password);
  // Opening the file again empties it, so the password key is gone and the current text is used
  // instead.
  std::ofstream(m_ini) << "[DnmrLogin]\nUID=u\n";
  EXPECT_EQ("kept", LoadLogin(m_ini, {"x", "kept"}, kKey).password);
}

TEST_F(StoredLoginTest, LogonIdWithALineBreakIsRefused) {
  // Written as it stands, this id would run on into further lines of the file and open a section
  // of its own there.
  EXPECT_THROW(SaveLogin(m_ini, {"u\n[LOGIN]\nPassword=x", "p"}, kKey), std::invalid_argument);
  EXPECT_THROW(SaveLogin(m_ini, {"u\rx", "p"}, kKey), std::invalid_argument);
  // The refusal comes before anything is written, so not even an empty file appears.
  EXPECT_FALSE(std::filesystem::exists(m_ini));
}

}  // namespace
}  // namespace quillmar::service
