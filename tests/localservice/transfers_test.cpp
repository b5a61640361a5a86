// The plain HTTP pages of kestrin-local: the server-address file, the upload
// page and project downloads.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "service_fixture.h"

namespace quillmar::localservice::testing {
namespace {

using TransferTest = ServiceTest;

// A file that cannot be opened gives an empty string, so a comparison with the expected bytes
// fails without a separate check that the file exists.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The request body the desktop program builds: a CR LF before the first
// delimiter, the part "File1" with the full local path as file name.
std::string programUploadBody(const std::string& boundary, const std::string& fileName,
                              const std::string& bytes) {
  // The name goes in unescaped, so backslashes, an empty name or a control byte reach the service
  // just as a test wrote them. The CR LF after the bytes belongs to the closing delimiter, not to
  // the content; the stored file must not contain it.
  return "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"" + fileName +
         "\"\r\nContent-Type: application/zip\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
}

// 27 dashes and 15 digits. In the body each delimiter adds two more dashes in front, so it starts
// with 29.
const std::string kBoundary = std::string(27, '-') + "121726083015123";

TEST_P(TransferTest, ServerAddressFileDecryptsToHostAndPort) {
  httplib::Client client("127.0.0.1", m_port);
  const auto result = client.Get("/ServerUrl.txt");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  const std::string& text = result->body;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  ASSERT_EQ(text.rfind("[Server]\r\nUrl=", 0), 0u) << text;
  const std::size_t urlStart = text.find("Url=") + 4;
  const std::size_t urlEnd = text.find("\r\n", urlStart);
  const std::size_t portStart = text.find("Port=") + 5;
  const std::size_t portEnd = text.find("\r\n", portStart);
  ASSERT_NE(portEnd, std::string::npos) << text;
  // Unescaping comes first, because the file holds the encrypted value in escaped form.
  EXPECT_EQ(cipher::DecryptString(cipher::Unescape(text.substr(urlStart, urlEnd - urlStart)), kCipherKey),
            "127.0.0.1");
  EXPECT_EQ(cipher::DecryptString(cipher::Unescape(text.substr(portStart, portEnd - portStart)), kCipherKey),
            std::to_string(m_port));
  // Compares the whole text, so anything outside the two values that the searches above skip over
  // is covered as well.
  EXPECT_EQ(text, serverAddressFileText("127.0.0.1", m_port, kCipherKey));
}

TEST_P(TransferTest, UploadStoresTheExactBytesUnderTheLastPartOfTheName) {
  // Bytes that look like the form's own framing (all but a whole delimiter,
  // which no part can hold), and every byte value.
  std::string bytes = "<?xml version=\"1.0\"?>--" + kBoundary + "\r\n\r\n\r\n--" + kBoundary.substr(1) + "X";
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  // Lacks just the last digit of the boundary. The text before the byte values is one dash short
  // instead, so a reader that compares only part of a delimiter cuts the content here or there.
  bytes += "\r\n\r\n--" + kBoundary.substr(0, kBoundary.size() - 1) + "--";
  httplib::Client client("127.0.0.1", m_port);
  const auto result =
      client.Post("/ASPUpload/Upload-Base.ASP",
                  programUploadBody(kBoundary, "C:\\Users\\me\\vordex\\vntlProjects\\shopABC.Xml", bytes),
                  "multipart/form-data; boundary=" + kBoundary);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, "SUCCESS");
  EXPECT_EQ(readFile(m_folder / "uploads" / "shopABC.Xml"), bytes);

  // A second upload under the same name replaces the first.
  const auto again = client.Post("/ASPUpload/Upload-Base.ASP",
                                 programUploadBody(kBoundary, "/home/me/vntlProjects/shopABC.Xml", "second"),
                                 "multipart/form-data; boundary=" + kBoundary);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, "SUCCESS");
  // The second content is far shorter than the first, so equality also shows that no tail of the
  // old bytes remains.
  EXPECT_EQ(readFile(m_folder / "uploads" / "shopABC.Xml"), "second");
}

TEST_P(TransferTest, HostileUploadNamesStayInTheFolder) {
  httplib::Client client("127.0.0.1", m_port);
  // A link planted in the folder is replaced, not written through.
  const fs::path outside = m_folder / "outside.txt";
  { std::ofstream(outside) << "untouched"; }
  fs::create_symlink(outside, m_folder / "uploads" / "link.Xml");

  // The first two names both end in outside.txt, which exists one level above the upload folder
  // too. The third ends in the name of the planted link.
  const std::pair<std::string, std::string> stored[] = {
      {"../../../../outside.txt", "outside.txt"},
      {"..\\..\\outside.txt", "outside.txt"},
      {"/tmp/../link.Xml", "link.Xml"},
  };
  for (const auto& [name, storedName] : stored) {
    const auto result =
        client.Post("/ASPUpload/Upload-Base.ASP", programUploadBody(kBoundary, name, "payload"),
                    "multipart/form-data; boundary=" + kBoundary);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "SUCCESS") << name;
    EXPECT_EQ(readFile(m_folder / "uploads" / storedName), "payload") << name;
  }
  // Covers both ways out of the folder: a climbing name and writing through the link.
  EXPECT_EQ(readFile(outside), "untouched");
  EXPECT_FALSE(fs::is_symlink(m_folder / "uploads" / "link.Xml"));

  // Here the last part is empty, a dot, two dots or holds a control character, so no usable name
  // is left to store under.
  for (const std::string name : {"..", "dir/..", "", "a\\.", "new\x01line.Xml"}) {
    const auto result =
        client.Post("/ASPUpload/Upload-Base.ASP", programUploadBody(kBoundary, name, "payload"),
                    "multipart/form-data; boundary=" + kBoundary);
    ASSERT_TRUE(result);
    // Seven characters are the length of SUCCESS; a reply that starts with the word and goes on
    // would count as accepted.
    EXPECT_NE(result->body.substr(0, 7), "SUCCESS") << name;
  }
  // A form without the part File1.
  const std::string otherField = "\r\n--" + kBoundary +
                                 "\r\nContent-Disposition: form-data; name=\"Other\"; filename=\"x.Xml\"\r\n"
                                 "Content-Type: application/zip\r\n\r\nbytes\r\n--" +
                                 kBoundary + "--\r\n";
  const auto other =
      client.Post("/ASPUpload/Upload-Base.ASP", otherField, "multipart/form-data; boundary=" + kBoundary);
  ASSERT_TRUE(other);
  EXPECT_NE(other->body.substr(0, 7), "SUCCESS");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_folder / "uploads"))
    names.push_back(entry.path().filename());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison. The
  // full list also shows that the refused uploads left nothing behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.Xml", "outside.txt"}));
}

TEST_P(TransferTest, DownloadsServeFilesOfTheDownloadFolderOnly) {
  {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // request is sent.
    std::ofstream(m_folder / "kestrinProjects" / "shopABC123.zip", std::ios::binary)
        << std::string("PK\x03\x04zip", 7);
  }
  { std::ofstream(m_folder / "secret.zip") << "secret"; }
  fs::create_symlink(m_folder / "secret.zip", m_folder / "kestrinProjects" / "linked.zip");
  httplib::Client client("127.0.0.1", m_port);
  const auto found = client.Get("/kestrinProjects/shopABC123.zip");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->status, 200);
  EXPECT_EQ(found->body, std::string("PK\x03\x04zip", 7));
  // %2F is a slash, %5C a backslash and %2E a dot, so the climbing names appear only after the
  // path is decoded. The link has a plain name but leads out of the folder, and the last path
  // names no file at all.
  for (const char* path : {"/kestrinProjects/missing.zip", "/kestrinProjects/..%2Fsecret.zip",
                           "/kestrinProjects/%2E%2E/secret.zip", "/kestrinProjects/linked.zip",
                           "/kestrinProjects/..%5Csecret.zip", "/kestrinProjects/"}) {
    const auto refused = client.Get(path);
    ASSERT_TRUE(refused) << path;
    EXPECT_EQ(refused->status, 404) << path;
    // Checked besides the status, since a 404 could still carry the file's content.
    EXPECT_NE(refused->body, "secret") << path;
  }
}

// Each test above runs once for each value listed here; a further server kind is added to Values.
INSTANTIATE_TEST_SUITE_P(Servers, TransferTest, ::testing::Values(TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());

}  // namespace
}  // namespace quillmar::localservice::testing
