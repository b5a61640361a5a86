// The SOAP operations of kestrin-local on loopback, over PostgreSQL and over
// an SQLite file behind the SQLite ODBC driver.
#include <cstdlib>
#include <regex>

#include "localservice/password_hash.h"
#include "service_fixture.h"

namespace quillmar::localservice::testing {
namespace {

using LogonTest = ServiceTest;
using ProjectListTest = ServiceTest;
using ProjectDeleteTest = ServiceTest;
using ProjectInsertTest = ServiceTest;
using PortTypeTest = ServiceTest;

// A user id above zero without leading zeros, a colon and a session id of 32 upper-case hex
// digits. It is used with regex_match, so nothing may stand before or after, and a refusal text
// cannot pass.
const std::regex kLogonReply("([1-9][0-9]*):([0-9A-F]{32})");

// Registers one user, logs on once more and then tries eleven logons that must fail. The password
// starts with a blank on purpose, to show that the service does not trim it.
TEST_P(LogonTest, NewUserExistingUserAndRefusals) {
  const Reply created = login("alice", " pass word", true);
  std::smatch match;
  const std::string first = created.returned();
  ASSERT_TRUE(std::regex_match(first, match, kLogonReply)) << created.body;

  const Reply again = login("alice", " pass word", false);
  const std::string second = again.returned();
  ASSERT_TRUE(std::regex_match(second, kLogonReply)) << again.body;
  EXPECT_EQ(uidOf(second), uidOf(first));
  EXPECT_NE(sidOf(second), sidOf(first));  // a new session per logon

  struct Refusal {
    const char* user;
    std::string secret;  // szPassword as sent
  };
  // Each row changes one thing against the account made above: the flag, the password, the key,
  // the user or the form of the user id. The long id has 38 bytes. These secrets carry their flag
  // in the text, as login() could not send a "2" or an unencrypted value.
  const Refusal refusals[] = {
      {"alice", encrypted("0pass word")},   // wrong password (no leading blank)
      {"alice", encrypted("0 pass wor")},   // wrong password
      {"alice", encrypted("1 pass word")},  // the id is taken
      {"bob", encrypted("0 pass word")},    // no such user
      {"alice", encrypted("0 pass word", "FFEEDDCCBBAA99887766554433221100")},  // other key
      {"alice", "not-encrypted"},
      {"alice", encrypted("2 pass word")},  // neither flag
      {"alice", encrypted("0")},            // no password
      {"", encrypted("1secret")},           // no user id
      {"a-user-id-that-is-longer-than-32-bytes", encrypted("1secret")},
      {"new\x01user", encrypted("1secret")},
  };
  // All refusals must give the same reply, so a caller cannot tell an unknown user from a wrong
  // password. The reply is an ordinary return value, not a fault.
  for (const Refusal& refusal : refusals) {
    const Reply reply = post(
        envelope("Login", textParam("szUserID", refusal.user) + textParam("szPassword", refusal.secret)));
    EXPECT_FALSE(reply.isFault()) << reply.body;
    EXPECT_EQ(reply.returned(), KestrinService::kRefusedLogon) << refusal.user << " " << refusal.secret;
  }
  // One account, and two sessions: one from the registration and one from the logon after it. A
  // refused attempt must leave neither behind.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Accounts"), "1");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Session"), "2");
}

// Two users share a password, so equal stored values would show that no salt is used. Had the
// queries found no row, both texts would be "<no row>" and the inequality would fail as well.
TEST_P(LogonTest, PasswordIsStoredAsASaltedHash) {
  registerUser("carol", "same-password");
  registerUser("dave", "same-password");
  const std::string carol = scalar("SELECT Password FROM Accounts WHERE UserID='carol'");
  const std::string dave = scalar("SELECT Password FROM Accounts WHERE UserID='dave'");
  EXPECT_EQ(carol.find("same-password"), std::string::npos);
  EXPECT_NE(carol, dave);
  // Both values must still accept the password although they differ, so the salt has to be
  // recoverable from the stored text itself.
  EXPECT_TRUE(verifyPassword("same-password", carol));
  EXPECT_TRUE(verifyPassword("same-password", dave));
}

// The ids hold characters with a meaning in SQL and in XML. textParam() escapes the XML, so the
// service receives exactly these texts and has to keep them as data.
TEST_P(LogonTest, UserIdsThatTryToBreakOutAreJustNames) {
  const std::string hostile[] = {"x' OR '1'='1", "a\"b<c>&d", "'; DROP TABLE Accounts; --", "]]><!--"};
  // Three steps per name: it can be registered, found again with its password, and is refused with
  // a wrong one. The last would fail if the quotes in a name could widen the condition of the
  // account query.
  for (const std::string& user : hostile) {
    const std::string reply = registerUser(user, "pw");
    EXPECT_TRUE(std::regex_match(reply, kLogonReply)) << user;
    EXPECT_TRUE(std::regex_match(login(user, "pw", false).returned(), kLogonReply)) << user;
    EXPECT_EQ(login(user, "wrong", false).returned(), KestrinService::kRefusedLogon) << user;
  }
  // Four names, four accounts: the table still exists and no two names were taken for the same
  // user. Only the first name starts with x, so the next query reads back its exact text.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Accounts"), "4");
  EXPECT_EQ(scalar("SELECT UserID FROM Accounts WHERE UserID LIKE 'x%'"), "x' OR '1'='1");
}

// Takes the list through its sizes: empty, one project with every field checked, and 600 to check
// the paging. A second user makes sure that the list is limited to the owner of the token.
TEST_P(ProjectListTest, NoneOneAndMoreThanTheProgramAsksFor) {
  const std::string alice = registerUser("alice");
  const std::string bob = registerUser("bob");
  const std::string token = tokenFor(alice);

  const Reply none = listProjects(token);
  EXPECT_EQ(none.body.find("SOAP-ENC:arrayType=\"NS1:project-t[0]\""), none.body.find("SOAP-ENC:arrayType"));
  EXPECT_TRUE(none.items().empty()) << none.body;

  // Version 2.5 and code type 2 differ from the defaults of projectRecord(), so the checks below
  // show that the values sent were stored.
  ASSERT_EQ(insertProject(token, projectRecord(uidOf(alice), sidOf(alice), "shop", "ShopService", "2.5", 2))
                .returned(),
            "0");
  const Reply one = listProjects(token);
  // Has to be an ASSERT, since the next line takes element 0.
  ASSERT_EQ(one.items().size(), 1u) << one.body;
  const pugi::xml_node item = one.items()[0];
  EXPECT_EQ(std::string(item.attribute("xsi:type").value()), "NS1:project-t");
  EXPECT_EQ(std::to_string(uidOf(alice)), item.child_value("i-UID"));
  EXPECT_EQ(sidOf(alice), item.child_value("sz-SID"));
  EXPECT_EQ(std::string("shop"), item.child_value("sz-DatabaseName"));
  EXPECT_EQ(std::string("ShopService"), item.child_value("sz-ServiceName"));
  EXPECT_EQ(std::string("2.5"), item.child_value("sz-CodeVersion"));
  EXPECT_EQ(std::string("0"), item.child_value("i-Status"));
  EXPECT_EQ(std::string("2"), item.child_value("i-CodeType"));
  // Stamped at insertion; never processed.
  EXPECT_EQ(std::string("1"), item.child("d-DateCreated").child_value("valid"));
  // The year is sent in full, not counted from 1900. A missing element gives an empty text, which
  // atoi turns into 0, and the check fails.
  const int year = std::atoi(item.child("d-DateCreated").child("date-time").child_value("tm-year"));
  EXPECT_GE(year, 2024);
  // A date that is not set comes back with valid -1 and without a date-time element.
  EXPECT_EQ(std::string("-1"), item.child("d-DateProcessed").child_value("valid"));
  EXPECT_FALSE(item.child("d-DateProcessed").child("date-time"));

  // Bob sees none of Alice's projects.
  EXPECT_TRUE(listProjects(tokenFor(bob)).items().empty());

  // 600 projects in all: the program's call gets the first 512.
  std::vector<std::string> rows;
  // Adds S0001 to S0599 to the project inserted above, 600 in all. They are written straight into
  // the table, which spares 599 requests.
  for (int i = 1; i < 600; ++i) {
    char sid[16];
    std::snprintf(sid, sizeof sid, "S%04d", i);
    rows.push_back(
        "INSERT INTO Project (UID, SID, DatabaseName, ServiceName, CodeVersion, Status, CodeType) "
        "VALUES (" +
        std::to_string(uidOf(alice)) + ", '" + sid + "', 'db', 'svc', '1.0', 1, 0)");
  }
  runSql(rows);
  EXPECT_EQ(listProjects(token).items().size(), 512u);
  // Records 513 to 600 are 88. The next two calls show that a larger max-rec is honoured beyond
  // 512, and that 0 means no records rather than no limit.
  EXPECT_EQ(listProjects(token, "", 513, 512).items().size(), 88u);
  EXPECT_EQ(listProjects(token, "", 1, 1000).items().size(), 600u);
  EXPECT_EQ(listProjects(token, "", 1, 0).items().size(), 0u);
}

// Alice owns one project, so a selection that was carried out in spite of everything would have
// something to return.
TEST_P(ProjectListTest, RefusesSelectionsAndBadTokens) {
  const std::string alice = registerUser("alice");
  ASSERT_EQ(insertProject(tokenFor(alice), projectRecord(uidOf(alice), sidOf(alice), "shop")).returned(),
            "0");
  // None of these may run, not even a query on the table the operation reads. A single blank is
  // refused too; the calls that succeed in these tests send an empty selection.
  const std::string selections[] = {"SELECT * FROM Accounts", "SELECT * FROM Project", " ", "UID=1 OR 1=1"};
  for (const std::string& selection : selections) {
    const Reply reply = listProjects(tokenFor(alice), selection);
    EXPECT_TRUE(reply.isFault()) << selection;
    EXPECT_TRUE(reply.items().empty());
  }
  // A negative max-rec is an error, unlike 0, which gives an empty list.
  const Reply negative = listProjects(tokenFor(alice), "", 1, -1);
  EXPECT_TRUE(negative.isFault());
  // An empty token, one that is no encrypted text and one made under another key all get the same
  // fault text. An expired session has a text of its own, checked in the deletion test.
  for (const std::string& token :
       {std::string(), std::string("garbage"), tokenFor(alice, "FFEEDDCCBBAA99887766554433221100")}) {
    const Reply reply = listProjects(token);
    EXPECT_EQ(reply.fault(), "The session token is not valid.") << token;
  }
}

// Sets up four projects of two users, sends deletions that must all fail, and then two that must
// succeed. The row count is compared after every attempt, so the first one that deletes something
// is named.
TEST_P(ProjectDeleteTest, OwnProjectsOnlyAndOnlyTheProgramsStatement) {
  const std::string alice = registerUser("alice");
  const std::string bob = registerUser("bob");
  const std::string aliceToken = tokenFor(alice);
  const std::string bobToken = tokenFor(bob);
  const long aliceUid = uidOf(alice);
  // The SIDs of these projects are free texts, not the session ids in the tokens. So a deletion is
  // checked against the user of the token, and a project may stem from another session.
  ASSERT_EQ(insertProject(aliceToken, projectRecord(aliceUid, "A-KEEP", "keep")).returned(), "0");
  ASSERT_EQ(insertProject(aliceToken, projectRecord(aliceUid, "A-GONE", "gone")).returned(), "0");
  ASSERT_EQ(insertProject(aliceToken, projectRecord(aliceUid, "O'Brien", "quoted")).returned(), "0");
  ASSERT_EQ(insertProject(bobToken, projectRecord(uidOf(bob), "B-1", "bobs")).returned(), "0");
  const std::vector<ProjectRow> before = projectRows();
  ASSERT_EQ(before.size(), 4u);

  // The reason is only printed when a check fails.
  struct Refused {
    std::string token;
    std::string statement;
    const char* why;
  };
  // A session of Alice's that has expired: stamped two hours ago (the
  // lifetime is one hour), and one marked expired.
  const std::string oldSid = "0123456789ABCDEF0123456789ABCDEF";
  const std::string endedSid = "FEDCBA9876543210FEDCBA9876543210";
  // Written directly, since a session cannot be aged over the wire. Both stamps are in UTC on
  // either server. The ended session is stamped with the current time, so only its Expired flag
  // can be what refuses it.
  runSql({"INSERT INTO Session (UID, SID, DateCreated, Expired) VALUES (" + std::to_string(aliceUid) + ", '" +
              oldSid + "', " +
              (GetParam() == TestServer::Postgres ? "(now() AT TIME ZONE 'UTC') - interval '2 hours'"
                                                  : "datetime('now', '-2 hours')") +
              ", false)",
          "INSERT INTO Session (UID, SID, DateCreated, Expired) VALUES (" + std::to_string(aliceUid) + ", '" +
              endedSid + "', " +
              (GetParam() == TestServer::Postgres ? "(now() AT TIME ZONE 'UTC')" : "datetime('now')") +
              ", true)"});
  // The first part varies the statement under a valid token, the second varies the token with a
  // statement that would be valid for Alice. The quoted injection arrives as SID='A-GONE'' OR
  // ''1''=''1', a proper statement naming a SID that no project has. The tokens that mix ids show
  // that the user and the session must belong together, not merely both exist.
  const Refused refused[] = {
      {bobToken, deleteText("A-GONE"), "another user's project"},
      {aliceToken, deleteText("B-1"), "another user's session id"},
      {aliceToken, deleteText("A-GONE' OR '1'='1"), "an injection, quoted as the program quotes"},
      {aliceToken, "Delete from Project where SID='A-GONE' OR '1'='1'", "an injection"},
      {aliceToken, "Delete from Project where SID='A-GONE'; DELETE FROM Accounts; --'", "a second statement"},
      {aliceToken, "DELETE FROM Project WHERE UID=" + std::to_string(aliceUid), "another statement"},
      {aliceToken, "Delete from Project", "no condition"},
      {aliceToken, "Delete from Project where SID='O'Brien'", "a quote that is not doubled"},
      {aliceToken, deleteText("NO-SUCH"), "no such project"},
      {"", deleteText("A-GONE"), "no token"},
      {"%00%11", deleteText("A-GONE"), "a forged token"},
      {tokenFor(std::to_string(aliceUid) + ":00000000000000000000000000000000"), deleteText("A-GONE"),
       "a token of no session"},
      {tokenFor(std::to_string(uidOf(bob)) + ":" + sidOf(alice)), deleteText("A-GONE"),
       "Alice's session under Bob's id"},
      {tokenFor(std::to_string(aliceUid) + ":" + sidOf(bob)), deleteText("A-GONE"),
       "Bob's session under Alice's id"},
      {tokenFor(alice, "FFEEDDCCBBAA99887766554433221100"), deleteText("A-GONE"),
       "a token under another key"},
      {tokenFor(std::to_string(aliceUid) + ":" + oldSid), deleteText("A-GONE"), "an expired session"},
      {tokenFor(std::to_string(aliceUid) + ":" + endedSid), deleteText("A-GONE"), "a session marked expired"},
  };
  for (const Refused& attempt : refused) {
    const Reply reply = deleteProjects(attempt.token, attempt.statement);
    EXPECT_TRUE(reply.isFault()) << attempt.why << "\n" << reply.body;
    // Stops at the first lost row, because every later comparison with the original count would
    // fail as well.
    ASSERT_EQ(projectRows().size(), before.size()) << attempt.why;
  }
  // The loop only asks for some fault; this checks that an expired session is told apart from an
  // invalid token.
  EXPECT_EQ(deleteProjects(tokenFor(std::to_string(aliceUid) + ":" + oldSid), deleteText("A-GONE")).fault(),
            "The session has expired.");

  // The same statement that failed with every bad token now works with the good one, so the
  // refusals above were not caused by its text. The reply is the number of projects deleted.
  const Reply own = deleteProjects(aliceToken, deleteText("A-GONE"));
  EXPECT_EQ(own.returned(), "1") << own.body;
  // The doubled quote must be read back as a single one to match the stored O'Brien.
  const Reply quoted = deleteProjects(aliceToken, deleteText("O'Brien"));
  EXPECT_EQ(quoted.returned(), "1") << quoted.body;
  const std::vector<ProjectRow> after = projectRows();
  ASSERT_EQ(after.size(), 2u);
  // The rows are sorted by user id first, so the expected order depends on which user got the
  // smaller id: with Alice 1 and Bob 2 it is "A-KEEP,B-1".
  EXPECT_EQ(after[0].sid + "," + after[1].sid,
            aliceUid < uidOf(bob) ? std::string("A-KEEP,B-1") : std::string("B-1,A-KEEP"));
  // Both accounts are left, so the DELETE FROM Accounts behind the semicolon was not executed.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Accounts"), "2");
}

// Texts that are merely awkward must come back byte for byte; texts that are too long, malformed
// or not the user's own must be refused without leaving a row.
TEST_P(ProjectInsertTest, HostileTextsAreStoredUnchangedOrRefused) {
  const std::string alice = registerUser("alice");
  const std::string token = tokenFor(alice);
  const long uid = uidOf(alice);
  // "<tag>&amp;" already holds an entity: it is escaped once more on the way and must return with
  // its five characters &amp; intact, not as a lone ampersand. The fifth text has two-byte UTF-8
  // characters.
  const std::string stored[] = {
      "O'Brien", "a\"b", "<tag>&amp;", "x]]>y", "\xC3\xA9t\xC3\xA9", "'; DROP TABLE Project; --"};
  for (const std::string& text : stored) {
    // One text fills the SID, the database name and the service name, so three columns are tested
    // with each record.
    const Reply reply = insertProject(token, projectRecord(uid, text, text, text));
    EXPECT_EQ(reply.returned(), "0") << text << "\n" << reply.body;
  }
  const Reply list = listProjects(token);
  ASSERT_EQ(list.items().size(), std::size(stored)) << list.body;
  std::vector<std::string> names;
  for (const pugi::xml_node item : list.items()) {
    // The three fields are compared with each other here and the SID with the original text below,
    // which together covers all of them.
    EXPECT_EQ(std::string(item.child_value("sz-SID")), item.child_value("sz-DatabaseName"));
    EXPECT_EQ(std::string(item.child_value("sz-SID")), item.child_value("sz-ServiceName"));
    names.push_back(item.child_value("sz-SID"));
  }
  // Searches instead of comparing positions, so the test does not depend on the order of the list.
  for (const std::string& text : stored)
    EXPECT_NE(std::find(names.begin(), names.end(), text), names.end()) << text;

  struct Refusal {
    std::string record;
    const char* why;
  };
  // The database name may have 64 bytes and the code version 8, so 65 and 9 are the first lengths
  // that fail. The reference &#8; is written as raw XML because textParam() would escape its
  // ampersand. The byte FF never occurs in UTF-8. The record with another user's id is well-formed
  // and fails only because the token belongs to Alice.
  const Refusal refusals[] = {
      {projectRecord(uid, "S", std::string(10000, 'x')), "10,000 characters"},
      {projectRecord(uid, "S", std::string(65, 'x')), "one byte over the member"},
      {projectRecord(uid, "S", "ctl\x01"), "a control character"},
      {"<m-RecPtr>" + intParam("i-UID", uid) + "<sz-DatabaseName>ctl&#8;</sz-DatabaseName></m-RecPtr>",
       "a control character as a reference"},
      {projectRecord(uid, "S", "bad\xFFutf"), "bytes that are no UTF-8"},
      {projectRecord(uid, "S", "db", "svc", "123456789"), "a code version over 8 bytes"},
      {projectRecord(uid + 1000, "S", "db"), "another user's id"},
      {"<m-RecPtr><i-UID>" + std::to_string(uid) +
           "</i-UID><d-DateCreated><valid>1</valid><date-time>"
           "<tm-year>2023</tm-year><tm-mon>13</tm-mon><tm-mday>1</tm-mday></date-time></d-DateCreated></"
           "m-RecPtr>",
       "month 13"},
      {"", "no record"},
  };
  for (const Refusal& refusal : refusals) {
    const Reply reply = insertProject(token, refusal.record);
    EXPECT_TRUE(reply.isFault()) << refusal.why << "\n" << reply.body;
  }
  // Still the six texts stored above: no refused record was saved, not even in part or cut to
  // length.
  EXPECT_EQ(projectRows().size(), std::size(stored));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Project WHERE UID=" + std::to_string(uid + 1000)), "0");
}

// Sends the record in SOAP's multi-reference form, where the parameter is an empty element that
// points to another one by id. The record is #1, its creation date #2, whose time is in turn #4,
// and its processing date #3, so references have to be followed through several levels.
TEST_P(ProjectInsertTest, RecordByReferenceWithGivenDates) {
  const std::string alice = registerUser("alice");
  // Built with envelope() and posted directly, because insertProject() has no way to place
  // elements beside the operation. They use the prefix NS2, so the service cannot depend on NS1.
  const std::string body = envelope(
      "InsertProjectRecord", textParam("session-token", tokenFor(alice)) + "<m-RecPtr href=\"#1\"/>",
      "<NS2:project-t id=\"1\" xsi:type=\"NS2:project-t\" xmlns:NS2=\"urn:KestrinService\">" +
          intParam("i-UID", uidOf(alice)) + textParam("sz-SID", sidOf(alice)) +
          textParam("sz-DatabaseName", "ref") +
          "<d-DateCreated href=\"#2\"/><d-DateProcessed href=\"#3\"/></NS2:project-t>"
          "<NS2:date-t id=\"2\" xmlns:NS2=\"urn:KestrinService\"><valid>1</valid><date-time "
          "href=\"#4\"/></NS2:date-t>"
          "<NS2:date-t id=\"3\" xmlns:NS2=\"urn:KestrinService\"><valid>-1</valid></NS2:date-t>"
          "<NS2:tm id=\"4\" "
          "xmlns:NS2=\"urn:KestrinService\"><tm-sec>30</tm-sec><tm-min>20</tm-min><tm-hour>10</tm-hour>"
          "<tm-mday>5</tm-mday><tm-mon>3</tm-mon><tm-year>2009</tm-year></NS2:tm>");
  ASSERT_EQ(post(body).returned(), "0");
  const Reply list = listProjects(tokenFor(alice));
  ASSERT_EQ(list.items().size(), 1u);
  // The node points into the document of list, which stays alive to the end of the test.
  const pugi::xml_node created = list.items()[0].child("d-DateCreated").child("date-time");
  // With valid 1 the given time is stored, whereas a record with valid 0 is stamped at insertion.
  // The numbers come without leading zeros, hence "2009-3-5".
  EXPECT_EQ(std::string(created.child_value("tm-year")) + "-" + created.child_value("tm-mon") + "-" +
                created.child_value("tm-mday") + " " + created.child_value("tm-hour") + ":" +
                created.child_value("tm-min") + ":" + created.child_value("tm-sec"),
            "2009-3-5 10:20:30");
  // The -1 that was sent for the processing date is returned as it came.
  EXPECT_EQ(std::string(list.items()[0].child("d-DateProcessed").child_value("valid")), "-1");
}

// The token is valid throughout, so these calls are turned away for the operation they name and
// not for the logon.
TEST_P(PortTypeTest, OperationsTheProgramDoesNotCallAreNotOffered) {
  const std::string alice = registerUser("alice");
  const std::string token = textParam("session-token", tokenFor(alice));
  const char* operations[] = {"ExecuteSQL",
                              "Helper3",
                              "iHelper1",
                              "iHelper2",
                              "iHelper3",
                              "GetAccountsRecordSet",
                              "UpdateAccountsRecords",
                              "DeleteAccountsRecords",
                              "InsertAccountsRecord",
                              "GetSessionRecordSet",
                              "UpdateSessionRecords",
                              "DeleteSessionRecords",
                              "InsertSessionRecord",
                              "UpdateProjectRecords",
                              "GetUserProjectRecordSet"};
  // The deletion is sent under both parameter names, so an operation that did run a statement from
  // either one would empty the table, and the count after the loop would show it.
  for (const char* operation : operations) {
    const Reply reply = post(envelope(operation, token + textParam("szCommand", "DELETE FROM Accounts") +
                                                     textParam("sz-sql-stmt", "DELETE FROM Accounts")));
    EXPECT_EQ(reply.fault(), "not offered") << operation;
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Accounts"), "1");
  // For an unknown name and for XML that does not parse, any fault will do. post() still demands a
  // well-formed answer with status 500, so the service must reply properly even to a broken
  // request.
  const Reply unknown = post(envelope("DropEverything", token));
  EXPECT_TRUE(unknown.isFault());
  const Reply broken = post("<SOAP-ENV:Envelope><unclosed>");
  EXPECT_TRUE(broken.isFault());
}

// The suites are aliases of one class, but GoogleTest keeps them apart by name, so each needs its
// own line; a suite without one would not run its tests. Every test runs once per server listed,
// and ServerParamName supplies the server's part of the test name.
INSTANTIATE_TEST_SUITE_P(Servers, LogonTest, ::testing::Values(TestServer::Postgres, TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());
INSTANTIATE_TEST_SUITE_P(Servers, ProjectListTest,
                         ::testing::Values(TestServer::Postgres, TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());
INSTANTIATE_TEST_SUITE_P(Servers, ProjectDeleteTest,
                         ::testing::Values(TestServer::Postgres, TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());
INSTANTIATE_TEST_SUITE_P(Servers, ProjectInsertTest,
                         ::testing::Values(TestServer::Postgres, TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());
INSTANTIATE_TEST_SUITE_P(Servers, PortTypeTest,
                         ::testing::Values(TestServer::Postgres, TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());

}  // namespace
}  // namespace quillmar::localservice::testing
