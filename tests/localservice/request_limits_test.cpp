// kestrin-local against clients that flood it: slow and idle connections,
// oversized requests, and texts that decode to a NUL character.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "loopback_socket.h"
#include "service_fixture.h"

namespace quillmar::localservice::testing {
namespace {

using RequestLimitTest = ServiceTest;

// A loopback connection whose sends give up after two seconds and whose
// reads after the given time; -1 when it cannot be made.
int connectLoopback(int port, int readSeconds = 2) { return openLoopback(port, 2, readSeconds); }

// Sends the bytes and reads what comes back until the service closes the
// connection (or ten seconds pass).
std::string sendAndRead(int port, const std::string& bytes) {
  const int socket = connectLoopback(port, 10);
  // This text matches no status line, so the caller's comparison fails and prints the reason.
  if (socket < 0) return "<no connection>";
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only a part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a connection closed by the service into an error result; without it
    // SIGPIPE would end the whole test program.
    const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // Not a failure of the helper: the service may refuse a request and close before it has taken
    // all of it. The answer it sent is still read below.
    if (count <= 0) break;
    sent += static_cast<std::size_t>(count);
  }
  std::string answer;
  char buffer[4096];
  for (ssize_t count; (count = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(count));
  ::close(socket);
  // The end of the stream, a timeout and a reset all end the loop above, so the text may be empty
  // or cut short.
  return answer;
}

// True when something (or the end of the stream) arrives on the socket
// within the time.
bool readableWithin(int socket, int milliseconds) {
  // poll also reports a hang-up or an error that was not asked for, so a closed connection counts
  // as readable. 0 means that the time ran out.
  pollfd polled{socket, POLLIN, 0};
  return ::poll(&polled, 1, milliseconds) > 0;
}

// Without a line end find gives npos, and the whole text is returned.
std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// Number of '<' in a text: every tag, comment or declaration opens with one.
std::size_t tagsIn(const std::string& text) { return std::count(text.begin(), text.end(), '<'); }

// The trailer stands outside the Login operation, so padding changes the size or the tag count of
// the request but not the logon. The user id is the same in each variant, so repeated requests
// belong to one account.
std::string loginEnvelope(const std::string& trailer = std::string()) {
  return envelope("Login", textParam("szUserID", "padded") + textParam("szPassword", encrypted("1secret")),
                  trailer);
}

// A Login request padded with blanks after the operation to exactly the size.
std::string loginOfSize(std::size_t size) {
  // One blank is one byte, so the difference is the number of blanks. The size must not be below
  // that of the plain request, or the unsigned subtraction wraps round to a huge count.
  const std::string plain = loginEnvelope();
  return loginEnvelope(std::string(size - plain.size(), ' '));
}

// A Login request padded with empty elements after the operation to exactly
// that many tags.
std::string loginWithTags(std::size_t tags) {
  // Each "<p/>" holds a single '<' and so adds one tag. A request that already has that many tags
  // gets no padding.
  const std::string plain = loginEnvelope();
  std::string padding;
  for (std::size_t at = tagsIn(plain); at < tags; ++at) padding += "<p/>";
  return loginEnvelope(padding);
}

TEST_P(RequestLimitTest, SlowClientsDoNotKeepAnHonestRequestWaiting) {
  // 64 connections that send a request head one byte a second for eight
  // seconds (or until the honest request has its answer), all at once, on
  // loopback.
  constexpr int kSlowClients = 64;
  // Eight rounds send "POST / H", not even a full request line, so none of these heads is ever
  // complete.
  constexpr int kRounds = 8;
  // These flags are shared by the two threads: the first says that the connections are made, the
  // second that the slow clients have stopped sending, the third lets them stop early.
  std::atomic<bool> connected{false};
  std::atomic<bool> slowClientsDone{false};
  std::atomic<bool> honestRequestDone{false};
  std::thread slowClients([&] {
    std::vector<int> sockets;
    for (int i = 0; i < kSlowClients; ++i) {
      const int socket = connectLoopback(m_port);
      if (socket >= 0) sockets.push_back(socket);
    }
    connected = true;
    const std::string head = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int round = 0; round < kRounds && !honestRequestDone; ++round) {
      // MSG_DONTWAIT keeps one blocked socket from delaying the others. The result is ignored
      // because the service may already have closed a connection.
      for (const int socket : sockets) ::send(socket, &head[round], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // Set before the sockets are closed, so an answer that became possible only because the
    // closing freed connections is counted as late.
    slowClientsDone = true;
    for (const int socket : sockets) ::close(socket);
  });
  while (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Let every slow client start its request first.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  httplib::Client client("127.0.0.1", m_port);
  // Thirty seconds is well above the eight that the slow clients last. A request that had to wait
  // for them still gets its answer, and the last check can then name the cause.
  client.set_connection_timeout(30, 0);
  client.set_read_timeout(30, 0);
  const auto result = client.Post("/", loginEnvelope(), "text/xml; charset=utf-8");
  // Must be taken before honestRequestDone is set, as that flag makes the slow clients finish and
  // set slowClientsDone themselves.
  const bool answeredWhileSlowClientsSent = result && !slowClientsDone;
  honestRequestDone = true;
  // Joined before the first ASSERT, which returns from the test when it fails: destroying a thread
  // that is still joinable ends the program. The join takes about a second at most, the rest of
  // the current round.
  slowClients.join();
  ASSERT_TRUE(result) << "the honest request got no answer";
  EXPECT_EQ(result->status, 200) << result->body;
  EXPECT_NE(result->body.find("<return xsi:type=\"xsd:string\">"), std::string::npos) << result->body;
  EXPECT_TRUE(answeredWhileSlowClientsSent) << "the honest request waited for the slow clients to give up";
}

TEST_P(RequestLimitTest, SoapRequestsHaveASmallBodyLimit) {
  // The limit includes its last byte: 65536 bytes are accepted, 65537 are not.
  const std::string atLimit = loginOfSize(64 * 1024);
  ASSERT_EQ(atLimit.size(), 65536u);
  const Reply accepted = post(atLimit);
  EXPECT_FALSE(accepted.isFault()) << accepted.body;
  EXPECT_NE(accepted.returned().find(':'), std::string::npos) << accepted.body;

  const std::string overLimit = loginOfSize(64 * 1024 + 1);
  httplib::Client client("127.0.0.1", m_port);
  const auto refused = client.Post("/", overLimit, "text/xml; charset=utf-8");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 413);
  // The refusal is a SOAP fault with a readable text and not just an HTTP status.
  EXPECT_NE(refused->body.find("<faultstring>The request is larger than 65536 bytes.</faultstring>"),
            std::string::npos)
      << refused->body;
  // Refused before it was read: no second account.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Accounts"), "1");

  // Far over the limit: refused from the announced length alone.
  const auto huge = client.Post("/", std::string(8 * 1024 * 1024, '<'), "text/xml; charset=utf-8");
  // The client must get an answer and not merely a broken connection, although it has eight
  // megabytes to send.
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
}

TEST_P(RequestLimitTest, SoapRequestsHaveATagLimit) {
  // The count takes in all tags of the envelope, closing ones too, since each opens with '<'. 4096
  // is still accepted, 4097 is not.
  const std::string atLimit = loginWithTags(4096);
  ASSERT_EQ(tagsIn(atLimit), 4096u);
  const Reply accepted = post(atLimit);
  EXPECT_FALSE(accepted.isFault()) << accepted.fault();

  const Reply refused = post(loginWithTags(4097));
  EXPECT_EQ(refused.fault(), "The request holds more than 4096 tags.");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Accounts"), "1");
}

TEST_P(RequestLimitTest, UploadsKeepTheirLargeBodyLimit) {
  const std::string boundary = std::string(27, '-') + "121726083015123";
  const auto body = [&](std::size_t size) {
    const std::string head = "\r\n--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"big.Xml\"\r\n"
                             "Content-Type: application/zip\r\n\r\n";
    const std::string tail = "\r\n--" + boundary + "--\r\n";
    // The filler makes up for the part's head and tail, so the size is that of the whole body and
    // not of the file inside it. At the limit that is 67,108,864 bytes.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  };
  httplib::Client client("127.0.0.1", m_port);
  client.set_read_timeout(60, 0);
  client.set_write_timeout(60, 0);
  const auto atLimit = client.Post("/ASPUpload/Upload-Base.ASP", body(64 * 1024 * 1024),
                                   "multipart/form-data; boundary=" + boundary);
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(atLimit->body, "SUCCESS");
  EXPECT_TRUE(fs::exists(m_folder / "uploads" / "big.Xml"));
  // Removed so that the check after the refused upload cannot find the file of the accepted one.
  fs::remove(m_folder / "uploads" / "big.Xml");

  const auto overLimit = client.Post("/ASPUpload/Upload-Base.ASP", body(64 * 1024 * 1024 + 1),
                                     "multipart/form-data; boundary=" + boundary);
  ASSERT_TRUE(overLimit);
  EXPECT_EQ(overLimit->status, 413);
  EXPECT_FALSE(fs::exists(m_folder / "uploads" / "big.Xml"));
}

TEST_P(RequestLimitTest, TextsThatDecodeToANulAreRefused) {
  const std::string alice = registerUser("alice");
  const std::string token = tokenFor(alice);
  const long uid = uidOf(alice);
  // This record is the one that must survive: the deletion text below names it, and the row count
  // at the end shows that no other record came in.
  ASSERT_EQ(insertProject(token, projectRecord(uid, "KEEP", "keep")).returned(), "0");
  // Puts the text into the element as it stands, so that "&#0;" reaches the service as a character
  // reference.
  const auto raw = [](const std::string& name, const std::string& xml) {
    return "<" + name + " xsi:type=\"xsd:string\">" + xml + "</" + name + ">";
  };
  struct Case {
    std::string body;
    const char* why;
  };
  // Each text is cut by a NUL at a point where the part before it could pass by itself: "shop" is
  // a plain database name, the deletion text names a real project, and the session token is a
  // valid one. A service that stopped reading at the NUL would accept them, so only a fault shows
  // that the character was noticed.
  const Case cases[] = {
      {envelope("InsertProjectRecord", textParam("session-token", token) + "<m-RecPtr>" +
                                           intParam("i-UID", uid) + raw("sz-SID", "CUT") +
                                           raw("sz-DatabaseName", "shop&#0;../../evil") + "</m-RecPtr>"),
       "a record text"},
      {envelope("InsertProjectRecord", textParam("session-token", token) + "<m-RecPtr>" +
                                           intParam("i-UID", uid) + raw("sz-SID", "CUT&#x0;tail") +
                                           raw("sz-DatabaseName", "shop") + "</m-RecPtr>"),
       "a record text, hexadecimal reference"},
      {envelope("InsertProjectRecord", textParam("session-token", token) + "<m-RecPtr><i-UID>" +
                                           std::to_string(uid) + "&#00;99</i-UID>" + raw("sz-SID", "CUT") +
                                           "</m-RecPtr>"),
       "an integer"},
      {envelope("DeleteProjectRecords",
                textParam("session-token", token) +
                    raw("sz-sql-stmt", "Delete from Project where SID='KEEP'&#0; OR 1=1")),
       "the deletion text"},
      {envelope("Login", raw("szUserID", "mallory&#0;alice") + textParam("szPassword", encrypted("1secret"))),
       "a user id"},
      {envelope("GetProjectRecordSet", raw("session-token", token + "&#0;") + textParam("sz-sql-stmt", "") +
                                           intParam("start", 1) + intParam("max-rec", 512)),
       "the session token"},
  };
  for (const Case& c : cases) {
    const Reply reply = post(c.body);
    EXPECT_TRUE(reply.isFault()) << c.why << "\n" << reply.body;
  }
  // Faults alone would not show that nothing was stored first. One row and one account mean that
  // no "CUT" record was added, "KEEP" was not deleted and no account was opened for "mallory".
  const std::vector<ProjectRow> rows = projectRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sid, "KEEP");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM Accounts"), "1");
}

TEST_P(RequestLimitTest, RequestHeadsHaveALimit) {
  // GET requests whose head is exactly the limit, and one byte more, made of
  // header lines of a few kilobytes each.
  const auto head = [](std::size_t size) {
    // "Connection: close" makes the service end the connection after its answer, which is what
    // sendAndRead waits for.
    std::string text = "GET /ServerUrl.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (int line = 0; text.size() + 4 < size; ++line) {
      const std::string name = "X-Pad-" + std::to_string(line) + ": ";
      // Leaves out the line's own end and the blank line that ends the head, two bytes each. For
      // 16384 the text starts at 65 bytes, four lines of 4011 bring it to 16109, and the fifth
      // gets 262 filler bytes: 16382, and the closing line end makes 16384.
      const std::size_t room = size - 2 - text.size() - name.size() - 2;
      text += name + std::string(std::min<std::size_t>(room, 4000), 'p') + "\r\n";
    }
    return text + "\r\n";
  };
  // Checks the helper itself, since a head of the wrong length would make the two results below
  // meaningless.
  ASSERT_EQ(head(16 * 1024).size(), 16384u);
  ASSERT_EQ(head(16 * 1024 + 1).size(), 16385u);
  EXPECT_EQ(statusLine(sendAndRead(m_port, head(16 * 1024))), "HTTP/1.1 200 OK");
  EXPECT_EQ(statusLine(sendAndRead(m_port, head(16 * 1024 + 1))),
            "HTTP/1.1 431 Request Header Fields Too Large");
}

TEST_P(RequestLimitTest, AClientThatTricklesLosesItsConnection) {
  stopService();
  // The limits are changed while the service is stopped and take effect with the start that
  // follows.
  m_limits.headTime = std::chrono::seconds(1);
  startService();
  // A head of 300 bytes sent a byte every 100 ms would take 30 seconds.
  const std::string trickle = "GET /ServerUrl.txt HTTP/1.1\r\nX-Slow: " + std::string(300, 's');
  const int socket = connectLoopback(m_port);
  ASSERT_GE(socket, 0);
  bool cut = false;
  std::string answer;
  // The wait for an answer also sets the pace: with nothing to read it lasts 100 ms before the
  // next byte goes out.
  for (std::size_t at = 0; at < trickle.size() && !cut; ++at) {
    if (::send(socket, &trickle[at], 1, MSG_NOSIGNAL) != 1) {
      cut = true;
    } else if (readableWithin(socket, 100)) {
      char buffer[512];
      const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
      // A count of 0 means that the service closed without a word. That is accepted as a cut too,
      // and the answer stays empty.
      if (count > 0) answer.assign(buffer, static_cast<std::size_t>(count));
      cut = true;
    }
  }
  ::close(socket);
  EXPECT_TRUE(cut) << "the service kept reading a request that took 30 seconds";
  // The status is checked only when an answer was read, as the cut may also show as a failed send.
  if (!answer.empty()) {
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 408 Request Timeout");
  }
  // Others are served as before.
  EXPECT_EQ(statusLine(sendAndRead(m_port, "GET /ServerUrl.txt HTTP/1.1\r\nConnection: close\r\n\r\n")),
            "HTTP/1.1 200 OK");
}

TEST_P(RequestLimitTest, ConnectionsBeyondTheLimitWaitForAFreeOne) {
  stopService();
  m_limits.connections = 2;
  // Long enough that the two idle connections are not cut for their missing heads during the test,
  // which would free a place too early.
  m_limits.headTime = std::chrono::seconds(60);
  startService();
  const int first = connectLoopback(m_port);
  const int second = connectLoopback(m_port);
  // The system completes the connection from its listen queue before the service accepts it, so
  // connecting and sending succeed even now. That the service is waiting shows only in the missing
  // answer.
  const int third = connectLoopback(m_port, 10);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_GE(third, 0);
  const std::string request = "GET /ServerUrl.txt HTTP/1.1\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(third, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  // The third connection is not taken while two are open.
  EXPECT_FALSE(readableWithin(third, 1000));
  ::close(first);
  // Closing the first connection frees one of the two places; the second is still open, so one
  // free place must be enough.
  ASSERT_TRUE(readableWithin(third, 10000));
  char buffer[512];
  const ssize_t count = ::recv(third, buffer, sizeof buffer, 0);
  ASSERT_GT(count, 0);
  EXPECT_EQ(statusLine(std::string(buffer, static_cast<std::size_t>(count))), "HTTP/1.1 200 OK");
  ::close(second);
  ::close(third);
}

TEST_P(RequestLimitTest, BodiesHeldAtOnceHaveALimit) {
  stopService();
  // One megabyte is 1024 KiB. With 700 held, 400 more make 1100 and are refused, while 300 more
  // make 1000 and fit.
  m_limits.bufferedBytes = 1024 * 1024;
  startService();
  const std::string boundary = "----limit";
  // Builds the head only. The extra text must consist of whole header lines with their line ends,
  // because the blank line that closes the head follows it directly.
  const auto uploadHead = [&](std::size_t length, const std::string& extra) {
    return "POST /ASPUpload/Upload-Base.ASP HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "multipart/form-data; boundary=" +
           boundary + "\r\nContent-Length: " + std::to_string(length) + "\r\n" + extra + "\r\n";
  };
  // The first upload announces 700 KiB and holds them: the service has
  // taken them on when it answers "100 Continue".
  const int holding = connectLoopback(m_port, 10);
  ASSERT_GE(holding, 0);
  const std::string held = uploadHead(700 * 1024, "Expect: 100-continue\r\n");
  // None of the announced body is sent, so what counts against the limit is the announced length
  // and not the bytes received.
  ASSERT_EQ(::send(holding, held.data(), held.size(), MSG_NOSIGNAL), static_cast<ssize_t>(held.size()));
  char buffer[256];
  const ssize_t count = ::recv(holding, buffer, sizeof buffer, 0);
  ASSERT_GT(count, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(count)), "HTTP/1.1 100 Continue\r\n\r\n");

  // 400 KiB more would pass the megabyte; 300 KiB do not.
  EXPECT_EQ(statusLine(sendAndRead(m_port, uploadHead(400 * 1024, "Connection: close\r\n"))),
            "HTTP/1.1 503 Service Unavailable");
  const std::string partHead = "--" + boundary +
                               "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"fits.Xml\"\r\n"
                               "Content-Type: application/zip\r\n\r\n";
  const std::string partTail = "\r\n--" + boundary + "--\r\n";
  // The part's head and tail are taken off the filler, so the whole body, and with it the
  // announced length, is exactly 300 KiB.
  const std::string body =
      partHead + std::string(300 * 1024 - partHead.size() - partTail.size(), 'f') + partTail;
  const std::string fits = sendAndRead(m_port, uploadHead(body.size(), "Connection: close\r\n") + body);
  EXPECT_EQ(statusLine(fits), "HTTP/1.1 200 OK");
  // The service's text is the last thing in the answer, so its seven characters are compared at
  // the end, behind the headers.
  EXPECT_EQ(fits.substr(fits.size() - 7), "SUCCESS");
  ::close(holding);
}

TEST_P(RequestLimitTest, KeptAliveAndPipelinedRequestsAreAnsweredInOrder) {
  // All three requests go out on one connection without waiting for answers. The five bytes
  // "<bad>" must be taken as the body of the second; otherwise they would be read as the start of
  // the third. Only the last one asks for the connection to be closed.
  const std::string requests =
      "GET /ServerUrl.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
      "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\n<bad>"
      "GET /kestrinProjects/none.zip HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const std::string answers = sendAndRead(m_port, requests);
  std::vector<std::string> statuses;
  // Collects the status lines in the order in which they arrive by looking for the start of each
  // answer in the joined text.
  for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos;
       at = answers.find("HTTP/1.1 ", at + 1))
    statuses.push_back(answers.substr(at, answers.find("\r\n", at) - at));
  // The fault for the unreadable envelope must not end the connection, or the 404 for the archive
  // that does not exist would be missing.
  EXPECT_EQ(statuses, (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 500 Internal Server Error",
                                                "HTTP/1.1 404 Not Found"}))
      << answers;
}

TEST_P(RequestLimitTest, BodiesWithoutALengthAreRefused) {
  // A well-formed chunked body: five bytes, then the closing chunk of size 0. It is refused for
  // having no announced length, on which the size limits of the other tests rest.
  const std::string chunked =
      "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n<bad>\r\n0\r\n\r\n";
  const std::string answer = sendAndRead(m_port, chunked);
  EXPECT_EQ(statusLine(answer), "HTTP/1.1 411 Length Required");
  EXPECT_NE(answer.find("<faultstring>The request's body must be sent with a Content-Length.</faultstring>"),
            std::string::npos)
      << answer;
}

// Runs on the SQLite store alone, while the tests of the desktop client run on PostgreSQL as well.
INSTANTIATE_TEST_SUITE_P(Servers, RequestLimitTest, ::testing::Values(TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());

}  // namespace
}  // namespace quillmar::localservice::testing
