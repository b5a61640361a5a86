// kestrin-local's real memory against what it counts: it holds at most
// HttpLimits::bufferedBytes of requests and answers at once, and its resident
// memory must follow that count, with no further copies of an upload while it
// is answered, none of a download while its answer is made, and no large
// buffer left on a connection once its answer is written.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <fstream>
#include <regex>
#include <string_view>
#include <thread>

#include "kestrin_program.h"
#include "loopback_socket.h"
#include "service_fixture.h"

namespace quillmar::localservice::testing {
namespace {

// Requests and answers the service holds at once, by its own count.
constexpr std::size_t kHold = HttpLimits{}.bufferedBytes;
// The file of one upload; the request's body is a few hundred bytes more.
constexpr std::size_t kFileBytes = 60 * 1024 * 1024;
constexpr int kUploads = 8;
constexpr std::string_view kBoundary = "----memory-boundary";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// A field of /proc/<pid>/status in bytes ("VmHWM", "VmRSS"), or 0 when the
// process has no such field.
std::size_t statusBytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  return 0;
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

// A loopback connection whose sends and reads give up after 60 seconds; -1
// when it cannot be made.
int connectLoopback(int port) { return openLoopback(port, 60, 60); }

bool sendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Sends the pieces a megabyte at a time and stops early once an answer
// arrives (a refusal comes before the body is read).
void sendUntilAnswered(int socket, const std::vector<std::string_view>& pieces) {
  constexpr std::size_t kStep = 1024 * 1024;
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      pollfd polled{socket, POLLIN, 0};
      if (::poll(&polled, 1, 0) > 0) return;
      const std::string_view step = piece.substr(0, kStep);
      if (!sendAll(socket, step)) return;
      piece.remove_prefix(step.size());
    }
  }
}

// One answer: its head and as many body bytes as its Content-Length says;
// empty when the connection ends or times out before.
std::string readAnswer(int socket) {
  std::string answer;
  std::size_t headEnd = std::string::npos;
  std::size_t length = 0;
  char buffer[4096];
  for (;;) {
    if (headEnd == std::string::npos && (headEnd = answer.find("\r\n\r\n")) != std::string::npos) {
      headEnd += 4;
      std::smatch found;
      const std::string head = answer.substr(0, headEnd);
      if (std::regex_search(head, found, std::regex("\r\nContent-Length: ([0-9]+)\r\n", std::regex::icase)))
        length = std::stoull(found[1]);
    }
    if (headEnd != std::string::npos && answer.size() >= headEnd + length) return answer;
    const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
    if (count <= 0) return std::string();
    answer.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// An upload request in three pieces: the head with the part's head, the
// file's bytes (a prefix of one text shared by every upload), the end of
// the form.
struct Upload {
  std::string head;
  std::size_t fileBytes;
  std::string tail;

  Upload(const std::string& fileName, std::size_t bytes) : fileBytes(bytes) {
    const std::string partHead = "--" + std::string(kBoundary) +
                                 "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"" +
                                 fileName + "\"\r\nContent-Type: application/zip\r\n\r\n";
    tail = "\r\n--" + std::string(kBoundary) + "--\r\n";
    head =
        "POST /ASPUpload/Upload-Base.ASP HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: multipart/form-data; boundary=" +
        std::string(kBoundary) +
        "\r\nContent-Length: " + std::to_string(partHead.size() + fileBytes + tail.size()) + "\r\n\r\n" +
        partHead;
  }
};

// Loopback connections, closed when it ends.
struct Connections {
  std::vector<int> sockets;
  ~Connections() {
    for (const int socket : sockets) ::close(socket);
  }
};

bool isStored(const std::string& answer) {
  return statusLine(answer) == "HTTP/1.1 200 OK" && answer.ends_with("\r\n\r\nSUCCESS");
}

class ServiceMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kUnderAddressSanitizer)
      GTEST_SKIP() << "the address sanitizer's shadow memory and quarantine make resident sizes meaningless";
    m_folder = fs::temp_directory_path() / ("kestrin_memory_" + std::to_string(::getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    { std::ofstream(m_folder / "Quillmar.settings") << "[Settings]\r\nCipherKey=" << kCipherKey << "\r\n"; }
    m_program = std::make_unique<Program>(
        std::vector<std::string>{"--port", "0", "--storage", (m_folder / "data").string(), "--settings",
                                 (m_folder / "Quillmar.settings").string()},
        childEnvironment());
    const std::string line = m_program->firstLine();
    std::smatch match;
    ASSERT_TRUE(
        std::regex_match(line, match, std::regex("kestrin-local: listening on http://[0-9.]+:([0-9]+)/")))
        << line;
    m_port = std::stoi(match[1]);
    m_file.assign(kFileBytes, 'u');
  }

  void TearDown() override {
    if (m_program) {
      EXPECT_EQ(m_program->stop(), 0);
    }
    m_program.reset();
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }

  std::size_t status(const std::string& field) const { return statusBytes(m_program->pid(), field); }

  // Uploads files <prefix>0.Xml ... at once, each on a connection of its
  // own, and answers the answers. Every head is sent before any body, so
  // the service takes on as many uploads as its hold allows and refuses the
  // rest at once.
  std::vector<std::string> uploadAtOnce(int count, std::size_t fileBytes, const std::string& prefix) {
    Connections connections;
    std::vector<Upload> uploads;
    for (int i = 0; i < count; ++i) {
      uploads.emplace_back(prefix + std::to_string(i) + ".Xml", fileBytes);
      const int socket = connectLoopback(m_port);
      if (socket < 0) ADD_FAILURE() << "no connection to the service";
      connections.sockets.push_back(socket);
    }
    for (int i = 0; i < count; ++i) EXPECT_TRUE(sendAll(connections.sockets[i], uploads[i].head));
    std::vector<std::string> answers(count);
    std::vector<std::thread> senders;
    for (int i = 0; i < count; ++i)
      senders.emplace_back([&, i] {
        const int socket = connections.sockets[i];
        sendUntilAnswered(socket, {std::string_view(m_file).substr(0, fileBytes), uploads[i].tail});
        answers[i] = readAnswer(socket);
      });
    for (std::thread& sender : senders) sender.join();
    return answers;
  }

  fs::path m_folder;
  std::unique_ptr<Program> m_program;
  int m_port = 0;
  std::string m_file;
};

TEST_F(ServiceMemoryTest, ConcurrentUploadsPeakUnderTwiceTheHold) {
  const std::vector<std::string> answers = uploadAtOnce(kUploads, kFileBytes, "upload");
  int stored = 0;
  int refused = 0;
  for (int i = 0; i < kUploads; ++i) {
    if (isStored(answers[i])) {
      ++stored;
      EXPECT_EQ(fs::file_size(m_folder / "data" / "uploads" / ("upload" + std::to_string(i) + ".Xml")),
                kFileBytes);
    } else if (statusLine(answers[i]) == "HTTP/1.1 503 Service Unavailable") {
      ++refused;
    } else {
      ADD_FAILURE() << "unexpected answer: " << answers[i].substr(0, 200);
    }
  }
  const int fit = static_cast<int>(kHold / (kFileBytes + 1024));
  EXPECT_EQ(stored, fit);
  EXPECT_EQ(refused, kUploads - fit);

  const std::size_t peak = status("VmHWM");
  ASSERT_GT(peak, 0u);
  EXPECT_LT(peak, 2 * kHold) << "peak resident memory " << megabytes(peak) << " for a hold of "
                             << megabytes(kHold);
}

TEST_F(ServiceMemoryTest, IdleKeptAliveConnectionsHoldNoLargeBuffer) {
  constexpr std::size_t kIdleLimit = 300 * 1024 * 1024;
  const std::string smallRequest = "GET /ServerUrl.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // Each connection sends one upload, then stays open; the earlier ones send
  // a small request after every upload, so that none reaches its idle time.
  Connections connections;
  std::vector<int>& sockets = connections.sockets;
  for (int i = 0; i < kUploads; ++i) {
    const int socket = connectLoopback(m_port);
    ASSERT_GE(socket, 0);
    sockets.push_back(socket);
    const Upload upload("idle" + std::to_string(i) + ".Xml", kFileBytes);
    ASSERT_TRUE(sendAll(socket, upload.head) && sendAll(socket, m_file) && sendAll(socket, upload.tail));
    const std::string answer = readAnswer(socket);
    ASSERT_TRUE(isStored(answer)) << answer.substr(0, 200);
    for (std::size_t earlier = 0; earlier + 1 < sockets.size(); ++earlier) {
      ASSERT_TRUE(sendAll(sockets[earlier], smallRequest));
      ASSERT_EQ(statusLine(readAnswer(sockets[earlier])), "HTTP/1.1 200 OK");
    }
  }
  // All of them are still open and answer.
  for (const int socket : sockets) {
    ASSERT_TRUE(sendAll(socket, smallRequest));
    ASSERT_EQ(statusLine(readAnswer(socket)), "HTTP/1.1 200 OK");
  }
  const std::size_t resident = status("VmRSS");
  ASSERT_GT(resident, 0u);
  EXPECT_LT(resident, kIdleLimit) << "resident memory " << megabytes(resident) << " with " << kUploads
                                  << " idle connections";
}

TEST_F(ServiceMemoryTest, SmallerUploadsAfterALargeOneGiveTheirMemoryBack) {
  // The allocator must not keep serving bodies from its heap once a larger
  // one was freed: eight uploads of 30 MiB at once, all taken, after one of
  // 31 MiB, leave the service as large as it was before them.
  constexpr std::size_t kLarger = 31 * 1024 * 1024;
  constexpr std::size_t kSmaller = 30 * 1024 * 1024;
  constexpr std::size_t kTolerance = 32 * 1024 * 1024;
  ASSERT_TRUE(isStored(uploadAtOnce(1, kLarger, "larger").at(0)));
  const std::size_t before = status("VmRSS");
  for (const std::string& answer : uploadAtOnce(kUploads, kSmaller, "smaller"))
    ASSERT_TRUE(isStored(answer)) << answer.substr(0, 200);
  const std::size_t after = status("VmRSS");
  ASSERT_GT(before, 0u);
  EXPECT_LT(after, before + kTolerance) << "resident memory " << megabytes(before) << " before, "
                                        << megabytes(after) << " after the smaller uploads";
}

TEST_F(ServiceMemoryTest, ConcurrentDownloadsAreHeldOnce) {
  // Four answers of 60 MiB fit the hold together; each is made while the
  // others wait to be read, so a download copied on its way into its answer
  // shows as at least one more file in the peak.
  constexpr int kDownloads = 4;
  constexpr std::size_t kTolerance = 24 * 1024 * 1024;
  std::string file(kFileBytes, '\0');
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>((i * 131 + i / 4093) & 0xff);
  {
    std::ofstream out(m_folder / "data" / "kestrinProjects" / "large.zip", std::ios::binary);
    ASSERT_TRUE(out.write(file.data(), static_cast<std::streamsize>(file.size())));
  }
  const std::size_t before = status("VmHWM");
  ASSERT_GT(before, 0u);

  Connections connections;
  for (int i = 0; i < kDownloads; ++i) {
    const int socket = connectLoopback(m_port);
    ASSERT_GE(socket, 0);
    connections.sockets.push_back(socket);
  }
  for (const int socket : connections.sockets)
    ASSERT_TRUE(sendAll(socket, "GET /kestrinProjects/large.zip HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  // Nothing is read until every answer has begun to arrive: all of them are
  // then made and held by the service at once.
  for (const int socket : connections.sockets) {
    pollfd polled{socket, POLLIN, 0};
    ASSERT_EQ(::poll(&polled, 1, 60000), 1) << "no answer within a minute";
  }
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kFileBytes) +
                           "\r\nContent-Type: application/zip\r\nKeep-Alive: timeout=10, max=100\r\n\r\n";
  for (const int socket : connections.sockets) {
    const std::string answer = readAnswer(socket);
    ASSERT_EQ(answer.size(), head.size() + kFileBytes) << answer.substr(0, 200);
    EXPECT_EQ(answer.substr(0, head.size()), head);
    EXPECT_TRUE(std::string_view(answer).substr(head.size()) == file) << "the body differs from the file";
  }
  // The connections stay open for further requests.
  for (const int socket : connections.sockets) {
    ASSERT_TRUE(sendAll(socket, "GET /kestrinProjects/missing.zip HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(statusLine(readAnswer(socket)), "HTTP/1.1 404 Not Found");
  }

  const std::size_t peak = status("VmHWM");
  EXPECT_LT(peak, before + kDownloads * kFileBytes + kTolerance)
      << "peak resident memory " << megabytes(peak) << ", " << megabytes(before) << " before " << kDownloads
      << " downloads of " << megabytes(kFileBytes);
}

}  // namespace
}  // namespace quillmar::localservice::testing
