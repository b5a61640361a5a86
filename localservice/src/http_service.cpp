#include "localservice/http_service.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "cipher/stored_form.h"
#include "localservice/file_names.h"
#include "localservice/kestrin_service.h"
#include "localservice/soap_message.h"
#include "localservice/stored_files.h"
#include "localservice/wire_text.h"

namespace quillmar::localservice {

namespace {

constexpr std::string_view kSoapPath = "/";
constexpr std::string_view kUploadPath = "/ASPUpload/Upload-Base.ASP";

// A request read whole by the front, and the answer written back to it.
class BufferStream : public httplib::Stream {
 public:
  BufferStream(const std::string& request, const PeerAddress& peer) : m_request(request), m_peer(peer) {}

  bool is_readable() const override { return m_readAt < m_request.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const std::size_t count = std::min(size, m_request.size() - m_readAt);
    std::memcpy(ptr, m_request.data() + m_readAt, count);
    m_readAt += count;
    return static_cast<ssize_t>(count);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (m_bodyOf && size != 0 && ptr == m_bodyOf->body.data() && size == m_bodyOf->body.size()) {
      // The body becomes the answer: the head written before it goes in
      // front, in place when the body's buffer has room for it.
      std::string body = std::move(m_bodyOf->body);
      m_bodyOf = nullptr;
      body.insert(0, m_answer);
      m_answer = std::move(body);
      return static_cast<ssize_t>(size);
    }
    m_answer.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = m_peer.remoteIp;
    port = m_peer.remotePort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = m_peer.localIp;
    port = m_peer.localPort;
  }
  // No socket: the front owns it.
  socket_t socket() const override { return INVALID_SOCKET; }

  std::string& answer() { return m_answer; }

  // The body of response is taken over, not copied, when cpp-httplib writes
  // it whole: a large answer is then held once.
  void takeBodyOf(httplib::Response& response) { m_bodyOf = &response; }

 private:
  const std::string& m_request;
  const PeerAddress& m_peer;
  std::size_t m_readAt = 0;
  std::string m_answer;
  httplib::Response* m_bodyOf = nullptr;
};

// The stream of the request this thread answers, for the handlers.
thread_local BufferStream* t_answering = nullptr;

// Room a download's buffer keeps beyond the file for its answer's head.
constexpr std::size_t kAnswerHeadRoom = 4096;

// The first part File1 of an upload form, written to a new file of the
// upload folder while the form is read; the parts the form has besides are
// read and dropped.
class UploadReceiver {
 public:
  explicit UploadReceiver(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  bool partBegins(const httplib::MultipartFormData& part) {
    // As many parts as cpp-httplib takes when it reads a form whole.
    if (m_parts++ == CPPHTTPLIB_MULTIPART_FORM_DATA_FILE_MAX_COUNT) return false;
    m_inFile = false;
    if (m_found || part.name != "File1") return true;
    m_found = true;
    m_inFile = true;
    m_storeName = uploadStoreName(part.filename);
    if (m_storeName) m_file.emplace(m_folder);
    return true;
  }

  // A write that fails does not stop the reading: a form that does not parse
  // is refused as such, not as a file that could not be stored.
  bool partBytes(const char* data, std::size_t size) {
    if (m_inFile && m_file) m_file->append(std::string_view(data, size));
    return true;
  }

  bool found() const { return m_found; }
  const std::optional<std::string>& storeName() const { return m_storeName; }
  bool store() { return m_file && m_storeName && m_file->store(*m_storeName); }

 private:
  std::filesystem::path m_folder;
  std::size_t m_parts = 0;
  bool m_found = false;
  bool m_inFile = false;
  std::optional<std::string> m_storeName;
  std::optional<StoredFileWriter> m_file;
};

}  // namespace

// cpp-httplib's routing, request reading and answer writing over a request
// that the front has already read whole.
class HttpService::Router : public httplib::Server {
 public:
  bool answer(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
    return process_request(stream, closeConnection, connectionClosed, nullptr);
  }
};

std::string serverAddressFileText(const std::string& host, int port, const std::string& cipherKey) {
  return "[Server]\r\nUrl=" + cipher::EncryptToStored(host, cipherKey) +
         "\r\nPort=" + cipher::EncryptToStored(std::to_string(port), cipherKey) + "\r\n";
}

HttpService::HttpService(KestrinService& service, HttpServiceOptions options)
    : m_service(service), m_options(std::move(options)), m_router(std::make_unique<Router>()) {
  httplib::Server& server = *m_router;
  server.set_payload_max_length(kMaxUploadBytes);
  server.set_keep_alive_max_count(m_options.limits.requestsPerConnection);
  server.set_keep_alive_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(m_options.limits.headTime).count());

  server.Post("/", [this](const httplib::Request& request, httplib::Response& response) {
    const SoapHttpReply reply = m_service.handle(request.body);
    response.status = reply.status;
    response.set_content(reply.body, "text/xml; charset=utf-8");
  });

  server.Get("/ServerUrl.txt", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(serverAddressFileText(m_options.publicHost, m_options.soapPort, m_options.cipherKey),
                         "text/plain");
  });

  // The form is parsed from the request as it is read, and the part File1
  // goes straight to its file: the upload is in memory once, in the request
  // the front has read.
  server.Post(
      "/ASPUpload/Upload-Base.ASP", [this](const httplib::Request& request, httplib::Response& response,
                                           const httplib::ContentReader& content) {
        const auto refuse = [&](int status, const std::string& reason) {
          response.status = status;
          response.set_content("FAILED: " + reason, "text/html");
        };
        // A body that cannot be read (an unknown Content-Encoding, a form that
        // does not parse) is refused by cpp-httplib, which has set the status.
        if (!request.is_multipart_form_data()) {
          if (!content([](const char*, std::size_t) { return true; })) return;
          return refuse(400, "the request holds no part File1");
        }
        UploadReceiver upload(m_options.uploadFolder);
        if (!content([&](const httplib::MultipartFormData& part) { return upload.partBegins(part); },
                     [&](const char* data, std::size_t size) { return upload.partBytes(data, size); }))
          return;
        if (!upload.found()) return refuse(400, "the request holds no part File1");
        if (!upload.storeName()) return refuse(400, "the file name is not acceptable");
        if (!upload.store()) return refuse(500, "the file could not be stored");
        response.set_content("SUCCESS", "text/html");
      });

  server.Get(
      R"(/kestrinProjects/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        std::string bytes;
        if (!isPlainFileName(name) || !name.ends_with(".zip") ||
            !readStoredFile(m_options.downloadFolder, name, kMaxDownloadBytes, bytes, kAnswerHeadRoom)) {
          response.status = 404;
          response.set_content("Not found", "text/plain");
          return;
        }
        // The file's bytes are the body and then the answer, never
        // copied: a download is in memory once.
        response.set_header("Content-Type", "application/zip");
        response.body = std::move(bytes);
        if (t_answering) t_answering->takeBodyOf(response);
      });

  if (m_options.logRequests) {
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
      std::fprintf(stderr, "kestrin-local: %s %s %d\n", logSafeText(request.method).c_str(),
                   logSafeText(request.path).c_str(), response.status);
    });
  }
  std::function<void(const std::string&)> log;
  if (m_options.logRequests)
    log = [](const std::string& line) { std::fprintf(stderr, "kestrin-local: %s\n", line.c_str()); };
  RequestHandler& handler = *this;
  m_front = std::make_unique<HttpFront>(handler, m_options.limits, std::move(log));
}

HttpService::~HttpService() {
  stop();
  wait();
}

std::size_t HttpService::bodyLimit(std::string_view method, std::string_view path) const {
  if (method == "POST" && path == kUploadPath) return kMaxUploadBytes;
  return kMaxRequestBytes;
}

HttpService::Refusal HttpService::refusal(int, std::string_view method, std::string_view path,
                                          const std::string& reason) const {
  if (method == "POST" && path == kSoapPath)
    return {"text/xml; charset=utf-8", soapFaultReply(SoapFault(SoapFault::Side::Client, reason))};
  return {"text/plain", reason};
}

FrontAnswer HttpService::answer(const std::string& request, const PeerAddress& peer, bool lastOnConnection) {
  BufferStream stream(request, peer);
  bool connectionClosed = false;
  bool answered = false;
  t_answering = &stream;
  try {
    answered = m_router->answer(stream, lastOnConnection, connectionClosed);
  } catch (...) {
    answered = false;
  }
  t_answering = nullptr;
  if (!answered || stream.answer().empty())
    return {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", true};
  return {std::move(stream.answer()), lastOnConnection || connectionClosed};
}

int HttpService::listen(const std::string& address, int port) { return m_front->listen(address, port); }

void HttpService::start() { m_front->start(); }

void HttpService::stop() { m_front->stop(); }

void HttpService::wait() { m_front->wait(); }

}  // namespace quillmar::localservice
