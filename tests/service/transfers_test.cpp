// Server-address file, multipart upload and download address, against real
// HTTP servers on loopback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "loopback_server.h"
#include "service/kestrin_service.h"
#include "service/ms_multi_part_form_data.h"
#include "service/service_errors.h"
#include "service/transfers.h"

namespace quillmar::service {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// The key that encrypted() uses unless told otherwise, and the one the tests hand to
// LoadServerAddress to read the text back.
constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";
// The two time limits only. The third member, a limit on the size of the reply, keeps its default;
// the test of the endless answer sets it.
const HttpOptions kQuick{2000ms, 3000ms};

// Encryption comes first and escaping second: cipher text is binary and could hold a line break,
// which would split the value in the server-address file.
std::string encrypted(const std::string& text, const char* key = kKey) {
  return cipher::Escape(cipher::EncryptString(text, key));
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, so a test that expects an empty file has to check separately that the file exists.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::filesystem::path& file, const std::string& content) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement and
  // can be read by the next. Earlier content is replaced.
  std::ofstream(file, std::ios::binary) << content;
}

// A folder of its own for each running test, removed with the object. The process id keeps test
// programs running at the same time apart, the test's name the tests within one.
class TempFolder {
 public:
  TempFolder() {
    // current_test_info() is null when no test is running, so the object must be created inside a
    // test or as a member of its fixture. A parameterized test has a slash in its name, which adds
    // a folder level; create_directories makes both.
    m_path = std::filesystem::temp_directory_path() /
             ("quillmar_transfers_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run under the same process id and test name may have left.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// ------------------------------------------------------------ multipart body

local_time<milliseconds> localTimeOf(year_month_day day, hours h, minutes m, seconds s, milliseconds ms) {
  // A local time carries no time zone, so the boundaries expected below do not depend on the
  // machine's zone setting.
  return local_time<milliseconds>{local_days{day} + h + m + s + ms};
}

// The boundary is 27 minus signs followed by month, day, two-digit year, hour, minute, second and
// milliseconds. The date 3 March 2010 cannot tell month from day; 31 December 1999 can, and gives
// 12 31 99 23 59 59 999.
TEST(MultiPartBoundaryTest, MinusSignsAndTheLocalTime) {
  EXPECT_EQ("---------------------------030310140509007",
            MakeBoundary(localTimeOf(2010y / March / 3, 14h, 5min, 9s, 7ms)));
  EXPECT_EQ("---------------------------123199235959999",
            MakeBoundary(localTimeOf(1999y / December / 31, 23h, 59min, 59s, 999ms)));
  EXPECT_EQ("---------------------------010100000000000",
            MakeBoundary(localTimeOf(2000y / January / 1, 0h, 0min, 0s, 0ms)));
  // Each field is padded with zeros, so the length is the same for any time: 27 signs and 15
  // digits make 42. The upload test relies on this when it cuts the boundary out of a header.
  EXPECT_EQ(42u, MakeBoundary(localTimeOf(2026y / December / 17, 8h, 1min, 2s, 3ms)).size());
  // Without an argument the stream takes the current time, so only the length and the agreement
  // with the content type can be checked.
  TMsMultiPartFormDataStream now;
  EXPECT_EQ(42u, now.Boundary().size());
  EXPECT_EQ("multipart/form-data; boundary=" + now.Boundary(), now.RequestContentType());
}

TEST(MultiPartBodyTest, OneFileExactly) {
  TempFolder folder;
  const auto file = folder.path() / "doc.xml";
  writeFile(file, "abc");
  TMsMultiPartFormDataStream stream(localTimeOf(2010y / March / 3, 14h, 5min, 9s, 7ms));
  EXPECT_EQ("", stream.Data());
  stream.AddFile("File1", file, "application/zip");
  // Appends the closing delimiter, so it comes after the last part has been added. Until then the
  // data ends with the last part's content.
  stream.PrepareStreamForDispatch();
  const std::string b = "---------------------------030310140509007";
  // A line break stands before the first delimiter too, and the file name in the header is the
  // whole path, not just doc.xml.
  EXPECT_EQ("\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"" + file.string() +
                "\"\r\nContent-Type: application/zip\r\n\r\nabc\r\n--" + b + "--\r\n",
            stream.Data());
}

TEST(MultiPartBodyTest, TwoStreamsInOrderWithBinaryContent) {
  TMsMultiPartFormDataStream stream(localTimeOf(2010y / March / 3, 14h, 5min, 9s, 7ms));
  // The length is given so that both NUL bytes are kept. The content also holds a line break
  // followed by two minus signs, which looks like the beginning of a delimiter but is not this
  // stream's boundary and has to be accepted.
  const std::string binary("\0\xFF\r\n--x\0", 8);
  std::istringstream first(binary);
  first.get();  // the part is read from the stream's start, wherever it stands
  // A part without content keeps its headers and the blank line, and the next delimiter follows at
  // once.
  std::istringstream second("");
  stream.AddStream("A", "a.bin", first, "application/octet-stream");
  stream.AddStream("B", "b", second, "text/plain");
  stream.PrepareStreamForDispatch();
  const std::string b = stream.Boundary();
  EXPECT_EQ("\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"A\"; filename=\"a.bin\"\r\n" +
                "Content-Type: application/octet-stream\r\n\r\n" + binary + "\r\n--" + b +
                "\r\nContent-Disposition: form-data; name=\"B\"; filename=\"b\"\r\nContent-Type: "
                "text/plain\r\n\r\n" +
                "\r\n--" + b + "--\r\n",
            stream.Data());
}

TEST(MultiPartBodyTest, NamesCannotLeaveTheirHeaderValue) {
  TMsMultiPartFormDataStream stream(localTimeOf(2010y / March / 3, 14h, 5min, 9s, 7ms));
  std::istringstream content("x");
  // The double quote becomes %22, the carriage return %0D and the line feed %0A, so the whole name
  // stays inside its quotes on one header line. Unescaped, the quote would end the value and the
  // line breaks would start new headers.
  stream.AddStream("F\"1", "a\"; name=\"evil\r\nContent-Type: text/html\r\n\r\n.xml", content,
                   "application/zip");
  // PrepareStreamForDispatch has not been called here, so the expected data ends with the content
  // and no closing delimiter.
  EXPECT_EQ("\r\n--" + stream.Boundary() +
                "\r\nContent-Disposition: form-data; name=\"F%221\"; filename=\"a%22; name=%22evil%0D%0A"
                "Content-Type: text/html%0D%0A%0D%0A.xml\"\r\nContent-Type: application/zip\r\n\r\nx",
            stream.Data());
}

TEST(MultiPartBodyTest, RefusesWhatWouldBreakThePartStructure) {
  TMsMultiPartFormDataStream stream(localTimeOf(2010y / March / 3, 14h, 5min, 9s, 7ms));
  std::istringstream plain("x");
  // A content type is refused where a name would be escaped, as it stands outside quotes in its
  // header.
  EXPECT_THROW(stream.AddStream("F", "f", plain, "application/zip\r\nX-Injected: 1"), std::invalid_argument);
  // Content that holds the delimiter would end its part early for any reader of the body.
  std::istringstream holdsDelimiter("before\r\n--" + stream.Boundary() + "--\r\nafter");
  EXPECT_THROW(stream.AddStream("F", "f", holdsDelimiter, "application/zip"), std::invalid_argument);
  // No line break is needed inside the content: the blank line after the headers comes directly
  // before it, and together they would form a delimiter.
  std::istringstream beginsWithBoundary("--" + stream.Boundary() + "\r\n");
  EXPECT_THROW(stream.AddStream("F", "f", beginsWithBoundary, "application/zip"), std::invalid_argument);
  // A refused part leaves nothing behind, not even its headers, so the stream is as empty as
  // before the three attempts.
  EXPECT_EQ("", stream.Data());
  EXPECT_THROW(stream.AddFile("F", "/nonexistent/quillmar/file.xml", "application/zip"), TransferIoError);
}

// ------------------------------------------------------------ upload

TEST(UploadReplyTest, SuccessAtTheStartOfTheFirst2049Bytes) {
  struct Case {
    std::string reply;
    bool confirmed;
  };
  // Leading white space and control characters are skipped, case is ignored and anything may
  // follow the word, but nothing else may precede it. A NUL inside the word breaks it; one after
  // it does not matter. The limit counts the skipped characters: 2042 spaces and the 7 letters
  // make exactly 2049, while with 2043 spaces the last letter falls outside.
  const Case cases[] = {
      {"SUCCESS", true},
      {"  \r\n\tsuccess: project stored", true},
      {"Success", true},
      {"SUCCESSFUL", true},
      {"SUCCES", false},
      {"", false},
      {"FAILURE", false},
      {" \r\n ", false},
      {"ERROR SUCCESS", false},
      {std::string("SUCC\0ESS", 8), false},
      {std::string("SUCCESS\0garbage", 15), true},
      {std::string(2042, ' ') + "SUCCESS", true},
      {std::string(2043, ' ') + "SUCCESS", false},
      {std::string(2049, ' ') + "SUCCESS", false},
      {std::string(1, '\x01') + "SUCCESS" + std::string(5000, 'x'), true},
  };
  for (const auto& c : cases) {
    // Prints only the beginning of the reply along with its size, since some cases run to
    // thousands of characters.
    EXPECT_EQ(c.confirmed, IsUploadConfirmed(c.reply))
        << c.reply.substr(0, 40) << " (" << c.reply.size() << ")";
  }
}

class UploadTest : public ::testing::Test {
 protected:
  TempFolder m_folder;
  test::RawHttpServer m_server;
};

TEST_F(UploadTest, PostsTheExactBodyAndHeaders) {
  const auto file = m_folder.path() / "Sales Service.xml";
  // The explicit length lets the content hold a NUL, at which a plain literal would end. The body
  // has to carry it and the 0xFF byte unchanged.
  const std::string content = std::string("<?xml version=\"1.0\"?>\r\n<VntlClient>\0\xFF</VntlClient>", 46);
  writeFile(file, content);
  // White space, lower case and further text surround the word, so the confirmation rules are
  // exercised on a real answer too.
  m_server.answer("HTTP/1.1 200 OK", " \r\nsuccess\r\n<html>stored</html>");

  EXPECT_TRUE(UploadZip(m_server.url("/ASPUpload/Upload-Base.ASP"), file, kQuick));

  const auto received = m_server.received();
  ASSERT_EQ(1u, received.size());
  const auto& head = received[0].head;
  EXPECT_EQ(0u, head.find("POST /ASPUpload/Upload-Base.ASP HTTP/1.1\r\n")) << head;
  const auto boundaryAt = head.find("Content-Type: multipart/form-data; boundary=");
  ASSERT_NE(std::string::npos, boundaryAt) << head;
  // The boundary depends on the time of the upload, so it is taken from the header: 44 is the
  // length of the text searched for above, 42 the length of a boundary.
  const std::string boundary = head.substr(boundaryAt + 44, 42);
  EXPECT_EQ(std::string(27, '-'), boundary.substr(0, 27));
  EXPECT_NE(std::string::npos, head.find("\r\nAccept: text/html, */*")) << head;
  EXPECT_NE(std::string::npos, head.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)")) << head;
  // With an Expect header the client would wait for an interim answer before it sends the body.
  EXPECT_EQ(std::string::npos, head.find("Expect:")) << head;

  const std::string expected = "\r\n--" + boundary +
                               "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"" +
                               file.string() + "\"\r\nContent-Type: application/zip\r\n\r\n" + content +
                               "\r\n--" + boundary + "--\r\n";
  // The expected body is built with the boundary from the header, so this also shows that header
  // and body use the same one.
  EXPECT_EQ(expected, received[0].body);
  // The length announced has to cover the delimiters and part headers as well as the file's
  // content.
  EXPECT_NE(std::string::npos, head.find("\r\nContent-Length: " + std::to_string(expected.size()))) << head;
}

// An answer with status 200 that does not confirm the upload is an ordinary false. Exceptions are
// kept for error statuses, failed connections and files that cannot be read.
TEST_F(UploadTest, RepliesOtherThanSuccessAnswerFalse) {
  const auto file = m_folder.path() / "doc.xml";
  writeFile(file, "abc");
  m_server.answer("HTTP/1.1 200 OK", "FAILURE: no space");
  EXPECT_FALSE(UploadZip(m_server.url("/u"), file, kQuick));
  m_server.answer("HTTP/1.1 200 OK", "");
  EXPECT_FALSE(UploadZip(m_server.url("/u"), file, kQuick));
  // Only the first 2049 bytes of a long reply are looked at.
  m_server.answer("HTTP/1.1 200 OK", std::string(3000, '\n') + "SUCCESS");
  EXPECT_FALSE(UploadZip(m_server.url("/u"), file, kQuick));
  m_server.answer("HTTP/1.1 200 OK", "SUCCESS" + std::string(100000, 'x'));
  EXPECT_TRUE(UploadZip(m_server.url("/u"), file, kQuick));
}

// Only the first 2049 bytes of the answer are read: an answer that never
// ends does not hold the upload up.
TEST(UploadReplyLengthTest, AnswerThatNeverEndsIsReadOnlyAsFarAsItCounts) {
  test::LoopbackServer server;
  server.http().Post("/u", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [](std::size_t offset, httplib::DataSink& sink) {
      // The confirmation is sent only at offset 0, then filler without end: the provider never
      // calls done(). Once the client has closed the connection the write fails, and that ends the
      // answer on the server's side.
      const std::string chunk = offset == 0 ? "SUCCESS" : std::string(65536, 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  server.start();
  TempFolder folder;
  const auto file = folder.path() / "doc.xml";
  writeFile(file, "abc");
  // The second time limit is much longer than in kQuick, so that running out of time is not what
  // ends the reading.
  EXPECT_TRUE(UploadZip(server.url("/u"), file, {2000ms, 20000ms}));
}

TEST_F(UploadTest, FailuresAreRaised) {
  const auto file = m_folder.path() / "doc.xml";
  writeFile(file, "abc");
  // The body says SUCCESS, but the status decides: an answer of 500 or 404 raises before the text
  // counts.
  m_server.answer("HTTP/1.1 500 Internal Server Error", "SUCCESS");
  try {
    UploadZip(m_server.url("/u"), file, kQuick);
    FAIL() << "no failure";
  } catch (const TransportFailure& failure) {
    EXPECT_EQ(500, failure.httpStatus());
  }
  m_server.answer("HTTP/1.1 404 Not Found", "SUCCESS");
  EXPECT_THROW(UploadZip(m_server.url("/u"), file, kQuick), TransportFailure);

  // The count before and after shows that a missing file, and a folder given in place of a file,
  // are noticed before any request reaches the server.
  const std::size_t before = m_server.received().size();
  EXPECT_THROW(UploadZip(m_server.url("/u"), m_folder.path() / "missing.xml", kQuick), TransferIoError);
  EXPECT_THROW(UploadZip(m_server.url("/u"), m_folder.path(), kQuick), TransferIoError);
  EXPECT_EQ(before, m_server.received().size());

  EXPECT_THROW(UploadZip("http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/u", file, kQuick),
               TransportFailure);
  test::SilentListener silent;
  EXPECT_THROW(UploadZip("http://127.0.0.1:" + std::to_string(silent.port()) + "/u", file, {1000ms, 300ms}),
               TransportFailure);
}

// ------------------------------------------------------------ download

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One handler answers all paths and takes status, content and form of the answer from the
    // members, so a test sets them before its request. It runs on a server thread, hence the lock
    // around the two lists.
    m_server.http().Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(m_mutex);
        m_paths.push_back(request.path);
        m_agents.push_back(request.get_header_value("User-Agent"));
      }
      // The redirect comes after the path has been recorded, so a followed redirect leaves two
      // entries.
      if (request.path == "/moved") {
        response.set_redirect("/ServerUrl.txt");
        return;
      }
      response.status = m_status;
      if (request.path == "/endless") {
        // Never calls done(), so the answer goes on until the client breaks it off.
        response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
          static const std::string chunk(65536, ';');
          return sink.write(chunk.data(), chunk.size());
        });
      } else if (m_chunked) {
        // Without a length: the body arrives in pieces of 1000 bytes.
        const std::string content = m_content;
        // The content is captured by value because the provider is called after the handler has
        // returned.
        response.set_chunked_content_provider("text/plain", [content](std::size_t offset,
                                                                      httplib::DataSink& sink) {
          // The offset is the number of bytes already sent. A body of 2500 bytes goes out as 1000,
          // 1000 and 500, and the call after that finds nothing left and ends the answer.
          if (offset >= content.size()) {
            sink.done();
            return true;
          }
          return sink.write(content.data() + offset, std::min<std::size_t>(1000, content.size() - offset));
        });
      } else {
        response.set_content(m_content, "text/plain");
      }
    });
    m_server.start();
  }

  std::vector<std::string> paths() {
    // Returns a copy made under the lock, as the handler may append while a test is looking at the
    // list.
    std::lock_guard lock(m_mutex);
    return m_paths;
  }

  TempFolder m_folder;
  test::LoopbackServer m_server;
  std::mutex m_mutex;
  std::vector<std::string> m_paths;
  std::vector<std::string> m_agents;
  int m_status = 200;
  std::string m_content;
  // False announces the length in a header; true sends pieces without one, so a client has to
  // count the bytes itself to keep to a limit.
  bool m_chunked = false;
};

TEST_F(DownloadTest, WritesTheWholeAnswerOverAnEarlierFile) {
  std::string content;
  // Since 7 and 256 have no common factor, the sequence runs through all 256 byte values,
  // including NUL and both line-end characters.
  for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7 % 256);
  m_content = content;
  const auto file = m_folder.path() / "ServerUrl.ini";
  // The earlier file is longer than the answer, so a write that did not shorten it would leave
  // 200000 letters at the end.
  writeFile(file, std::string(500000, 'z'));
  EXPECT_TRUE(DownloadUrlToFile(m_server.url("/ServerUrl.txt"), file, "vordex", kQuick));
  EXPECT_EQ(content, readFile(file));
  EXPECT_EQ("vordex", m_agents.back());
}

TEST_F(DownloadTest, ErrorPagesAndEmptyAnswersAreStored) {
  const auto file = m_folder.path() / "ServerUrl.ini";
  // The status is not looked at: an error page is stored and counts as success, unlike in
  // UploadZip, which raises for the same status.
  m_status = 404;
  m_content = "<html><body>404 Not Found</body></html>";
  EXPECT_TRUE(DownloadUrlToFile(m_server.url("/missing.txt"), file, "vordex", kQuick));
  EXPECT_EQ(m_content, readFile(file));
  m_status = 200;
  m_content = "";
  EXPECT_TRUE(DownloadUrlToFile(m_server.url("/empty.txt"), file, "vordex", kQuick));
  // Checked on its own because readFile returns an empty string for a missing file too.
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ("", readFile(file));
}

TEST_F(DownloadTest, RedirectsAreFollowed) {
  m_content = "[Server]\n";
  const auto file = m_folder.path() / "ServerUrl.ini";
  EXPECT_TRUE(DownloadUrlToFile(m_server.url("/moved"), file, "vordex", kQuick));
  EXPECT_EQ("[Server]\n", readFile(file));
  EXPECT_EQ((std::vector<std::string>{"/moved", "/ServerUrl.txt"}), paths());
}

TEST_F(DownloadTest, AnAddressThatCannotBeOpenedLeavesTheFileUntouched) {
  const auto file = m_folder.path() / "ServerUrl.ini";
  writeFile(file, "earlier");
  // A download that cannot start answers false and raises nothing. The file is left alone in each
  // of these cases, so it must not be opened for writing before there is an answer. The refusals
  // include a file address and an empty one.
  EXPECT_FALSE(DownloadUrlToFile("http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/ServerUrl.txt",
                                 file, "vordex", kQuick));
  test::SilentListener silent;
  EXPECT_FALSE(DownloadUrlToFile("http://127.0.0.1:" + std::to_string(silent.port()) + "/ServerUrl.txt", file,
                                 "vordex", {1000ms, 300ms}));
  EXPECT_FALSE(DownloadUrlToFile("file:///etc/hostname", file, "vordex", kQuick));
  EXPECT_FALSE(DownloadUrlToFile("", file, "vordex", kQuick));
  EXPECT_EQ("earlier", readFile(file));
}

TEST_F(DownloadTest, AFileThatCannotBeWrittenIsAnInputOutputError) {
  m_content = "x";
  // The missing folders are not created. A failure on the local side raises, while a failure on
  // the network side only answers false, so a caller can tell the two apart.
  EXPECT_THROW(DownloadUrlToFile(m_server.url("/ServerUrl.txt"),
                                 m_folder.path() / "no" / "such" / "ServerUrl.ini", "vordex", kQuick),
               TransferIoError);
}

// The proxy variables are honoured: the request for a host that does not
// exist reaches the loopback server acting as the proxy.
TEST_F(DownloadTest, GoesThroughTheConfiguredProxy) {
  m_content = "via proxy";
  ::setenv("http_proxy", m_server.address().c_str(), 1);
  const auto file = m_folder.path() / "ServerUrl.ini";
  // The reserved top-level domain invalid never resolves, so the content can only have come by way
  // of the proxy.
  const bool written =
      DownloadUrlToFile("http://bootstrap.quillmar.invalid/ServerUrl.txt", file, "vordex", kQuick);
  ::setenv("http_proxy", "", 1);
  EXPECT_TRUE(written);
  EXPECT_EQ("via proxy", readFile(file));
  ASSERT_EQ(1u, paths().size());
  // A request sent to a proxy names the whole address and not just the path, so the file name is
  // searched for and not compared.
  EXPECT_NE(std::string::npos, paths()[0].find("ServerUrl.txt")) << paths()[0];
}

// ------------------------------------------------------------ server address

struct ServerUrlCase {
  // Becomes the end of the test's name; status and content are what the server answers.
  const char* name;
  int status;
  std::string content;
  std::string host;  // expected afterwards
  std::string port;
};

// DownloadTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoadServerAddressTest : public DownloadTest, public ::testing::WithParamInterface<ServerUrlCase> {};

TEST_P(LoadServerAddressTest, StoresWhatDecryptsAndStopsSilentlyAtTheFirstFailure) {
  const auto& c = GetParam();
  m_status = c.status;
  m_content = c.content;
  ServiceSession session;
  // Values that no case's file contains, so an "earlier.host" or "1111" found afterwards means the
  // field was not touched.
  session.SetServerHost("earlier.host");
  session.SetServerPort("1111");
  LoadServerAddress(session, m_server.url("/ServerUrl.txt"), m_folder.path(), kKey, "vordex", kQuick);
  EXPECT_EQ(c.host, session.ServerHost());
  EXPECT_EQ(c.port, session.ServerPort());
  // The file is stored as received whether or not its values decrypt, and error pages are no
  // exception.
  EXPECT_EQ(c.content, readFile(m_folder.path() / kServerUrlFileName));
}

// The host is stored as read and then decrypted. If that fails, the raw text stays and the port is
// never reached: with plain_host_name the port remains 1111 although its own value would decrypt.
// Once the host has decrypted, the port goes the same way, so a plain 8080 stays 8080 and a
// missing port becomes empty. Without a section line the host is read as empty and the port again
// stays 1111; the [Server] inside the HTML line does not count as one.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadServerAddressTest,
    ::testing::Values(
        ServerUrlCase{
            "encrypted", 200,
            "[Server]\r\nUrl=" + encrypted("svc.quillmar.test") + "\r\nPort=" + encrypted("8080") + "\r\n",
            "svc.quillmar.test", "8080"},
        ServerUrlCase{"port_missing", 200, "[Server]\nUrl=" + encrypted("svc.quillmar.test") + "\n",
                      "svc.quillmar.test", ""},
        ServerUrlCase{"port_plain", 200, "[Server]\nUrl=" + encrypted("svc.quillmar.test") + "\nPort=8080\n",
                      "svc.quillmar.test", "8080"},
        ServerUrlCase{"plain_host_name", 200,
                      "[Server]\nUrl=svc.quillmar.test\nPort=" + encrypted("8080") + "\n",
                      "svc.quillmar.test", "1111"},
        ServerUrlCase{"not_escaped_cipher_text", 200, "[Server]\nUrl=%ZZ%41%42\nPort=x\n", "%ZZ%41%42",
                      "1111"},
        ServerUrlCase{"empty_file", 200, "", "", "1111"},
        ServerUrlCase{"no_server_section", 200, "[Other]\nUrl=" + encrypted("x") + "\n", "", "1111"},
        ServerUrlCase{"html_error_page", 404, "<html><head><title>404 Not Found</title></head></html>", "",
                      "1111"},
        ServerUrlCase{"html_answer_200", 200, "<!DOCTYPE html>\n<html><body>[Server]</body></html>", "",
                      "1111"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, UnreachableBootstrapEmptiesHostAndPortAndKeepsTheEarlierFile) {
  writeFile(m_folder.path() / kServerUrlFileName, "[Server]\nUrl=earlier\n");
  ServiceSession session;
  session.SetServerHost("earlier.host");
  session.SetServerPort("1111");
  LoadServerAddress(session, "http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/ServerUrl.txt",
                    m_folder.path(), kKey, "vordex", kQuick);
  // Here both fields are emptied, whereas a file that was loaded but could not be decrypted leaves
  // the port as it was. The earlier file on disk is no substitute: its Url value does not appear
  // in the host.
  EXPECT_EQ("", session.ServerHost());
  EXPECT_EQ("", session.ServerPort());
  EXPECT_EQ("[Server]\nUrl=earlier\n", readFile(m_folder.path() / kServerUrlFileName));
  // With host and port empty there is no usable address, and the call reports that as a transport
  // failure.
  EXPECT_THROW(GetPortType(session.ServiceAddress(), kQuick)->Login("u", "p"), TransportFailure);
}

// The server-address file is a few lines: at most 64 KiB are taken, with or
// without an announced length. One byte more keeps the earlier file, leaves
// no service address and answers a message that names the address.
TEST_F(DownloadTest, ServerAddressFileUpToItsLimitAndOneByteMore) {
  // The padding goes into a section of its own, so the file can grow to any size without changing
  // the Url or Port value.
  const std::string lines = "[Server]\r\nUrl=" + encrypted("svc.quillmar.test") +
                            "\r\nPort=" + encrypted("8080") + "\r\n[Padding]\r\nText=";
  const auto file = m_folder.path() / kServerUrlFileName;
  for (const bool chunked : {false, true}) {
    m_chunked = chunked;
    // Fills the content up to exactly the limit; the assertion below fixes that limit at 65536
    // bytes.
    m_content = lines + std::string(kServerUrlFileLimit - lines.size(), 'p');
    ASSERT_EQ(65536u, m_content.size());
    ServiceSession session;
    // An empty return value means there is nothing to report; a text is a message for the user.
    EXPECT_EQ("", LoadServerAddress(session, m_server.url("/ServerUrl.txt"), m_folder.path(), kKey, "vordex",
                                    kQuick));
    EXPECT_EQ("svc.quillmar.test", session.ServerHost()) << chunked;
    EXPECT_EQ("8080", session.ServerPort()) << chunked;
    EXPECT_EQ(m_content, readFile(file));

    writeFile(file, "earlier");
    m_content += "p";
    // Set again because the successful load has just filled them, and the refused load has to
    // empty both.
    session.SetServerHost("earlier.host");
    session.SetServerPort("1111");
    EXPECT_EQ(
        "The server-address file at " + m_server.url("/ServerUrl.txt") +
            " is larger than 65536 bytes; the address of the Quillmar server was not loaded.",
        LoadServerAddress(session, m_server.url("/ServerUrl.txt"), m_folder.path(), kKey, "vordex", kQuick))
        << chunked;
    EXPECT_EQ("", session.ServerHost());
    EXPECT_EQ("", session.ServerPort());
    EXPECT_EQ("earlier", readFile(file));
  }
}

TEST_F(DownloadTest, AnswerThatNeverEndsIsBrokenOffAtTheLimit) {
  const auto file = m_folder.path() / kServerUrlFileName;
  writeFile(file, "earlier");
  // The third option is the size limit. Going over it raises ReplyTooLarge, unlike the other
  // network failures, which answer false.
  EXPECT_THROW(DownloadUrlToFile(m_server.url("/endless"), file, "vordex", {2000ms, 20000ms, 100000}),
               ReplyTooLarge);
  // The bytes received before the limit do not reach the file either, so an answer must be
  // complete before the earlier content is replaced.
  EXPECT_EQ("earlier", readFile(file));
  ServiceSession session;
  // No size limit is passed here: LoadServerAddress applies its own, and returns the failure as a
  // message instead of raising it.
  EXPECT_NE("", LoadServerAddress(session, m_server.url("/endless"), m_folder.path(), kKey, "vordex",
                                  {2000ms, 20000ms}));
  EXPECT_EQ("earlier", readFile(file));
}

// A file written under another key decrypts to other bytes without any
// error; the address made of them is refused before anything is sent.
TEST_F(DownloadTest, HostUnderAnotherKeyNeverReachesTheNetwork) {
  // The encrypted port is that of this very server, so if the values were read after all, the call
  // would arrive here and be counted.
  m_content = "[Server]\nUrl=" + encrypted("127.0.0.1", "FFEEDDCCBBAA99887766554433221100") +
              "\nPort=" + encrypted(std::to_string(m_server.port()), "FFEEDDCCBBAA99887766554433221100") +
              "\n";
  ServiceSession session;
  LoadServerAddress(session, m_server.url("/ServerUrl.txt"), m_folder.path(), kKey, "vordex", kQuick);
  EXPECT_NE("127.0.0.1", session.ServerHost());
  // Taken after the load, which itself makes one request.
  const auto before = paths().size();
  try {
    GetPortType(session.ServiceAddress(), kQuick)->Login("u", "p");
    FAIL() << "the call went through";
  } catch (const ServiceCallError& failure) {
    // The catch takes the common base type and then asks for the kind, so a failure of another
    // kind is reported with its own text.
    EXPECT_NE(nullptr, dynamic_cast<const TransportFailure*>(&failure)) << failure.what();
  }
  EXPECT_EQ(before, paths().size());
}

// ------------------------------------------------------------ download address

TEST(ProjectDownloadUrlTest, BaseFolderAndTheTwoNamesRunTogether) {
  // The two names are joined with nothing between them, so Sales and 42AB give Sales42AB.zip, and
  // two empty names leave just the extension.
  EXPECT_EQ("http://downloads.quillmar.test/kestrinProjects/Sales42AB.zip",
            ProjectDownloadUrl("http://downloads.quillmar.test", "Sales", "42AB"));
  EXPECT_EQ("http://d.test/kestrinProjects/.zip", ProjectDownloadUrl("http://d.test", "", ""));
  // Each slash becomes %2F while the dots stay, so the name remains a single path segment and
  // cannot lead out of the folder.
  EXPECT_EQ("http://d.test/kestrinProjects/..%2F..%2Fetc%2Fpasswdx.zip",
            ProjectDownloadUrl("http://d.test", "../../etc/passwd", "x"));
  // Escaping works byte by byte, so the two-byte letter gives %C3%A9. The percent sign is escaped
  // as well; otherwise the text %e and what follows it could be taken for an escape.
  EXPECT_EQ("http://d.test/kestrinProjects/a%20b%3Fc%23d%25e%C3%A9O%27B%22%0D%0A.zip",
            ProjectDownloadUrl("http://d.test", "a b?c#d%e\xC3\xA9", "O'B\"\r\n"));
  // Minus sign, full stop, underscore and tilde are unreserved in a URL and stay as they are.
  EXPECT_EQ("http://d.test/kestrinProjects/my_db-1.0~x42.zip",
            ProjectDownloadUrl("http://d.test", "my_db-1.0~x", "42"));
}

}  // namespace
}  // namespace quillmar::service
