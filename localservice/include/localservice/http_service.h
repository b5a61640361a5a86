#pragma once

// The HTTP side of kestrin-local, the same on every port it listens on:
//
//   POST /                                 SOAP requests (KestrinService)
//   GET  /ServerUrl.txt                    the server-address file: section
//        [Server] with Url = the public host and Port = the SOAP port, each
//        as Escape(EncryptString(text)) under the service's cipher key
//   POST /ASPUpload/Upload-Base.ASP        multipart/form-data upload of the
//        part "File1": stored in the upload folder under the last part of its
//        file name; answers "SUCCESS"
//   GET  /kestrinProjects/<name>.zip       a file of the download folder
//
// The desktop program sends its upload to the default HTTP port of the host,
// whatever the SOAP port is, so the service can listen on a second port.
//
// Connections are read by the HttpFront (http_front.h) under its limits; the
// pages are routed by cpp-httplib. A request body may be at most
// kMaxUploadBytes for the upload page and kMaxRequestBytes (soap_message.h)
// for every other request, SOAP included; a larger one is refused with 413
// before it is read (for SOAP with a fault in the body).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "localservice/http_front.h"

namespace quillmar::localservice {

class KestrinService;

// The largest body of an upload request (the whole multipart form).
inline constexpr std::size_t kMaxUploadBytes = 64 * 1024 * 1024;
// The largest file served from the download folder.
inline constexpr std::size_t kMaxDownloadBytes = 65 * 1024 * 1024;

struct HttpServiceOptions {
  std::string publicHost = "127.0.0.1";  // host name written into ServerUrl.txt
  int soapPort = 0;                      // port written into ServerUrl.txt
  std::filesystem::path uploadFolder;
  std::filesystem::path downloadFolder;
  std::string cipherKey;
  bool logRequests = false;  // one line per request on standard error
  HttpLimits limits;
};

class HttpService : private RequestHandler {
 public:
  HttpService(KestrinService& service, HttpServiceOptions options);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Binds one more listener; port 0 takes a free one. Answers the port, or
  // throws std::runtime_error when the address cannot be bound.
  int listen(const std::string& address, int port);
  // The port written into ServerUrl.txt (set once the SOAP listener is bound).
  void setSoapPort(int port) { m_options.soapPort = port; }

  // Serves on every bound listener in threads of its own until stop().
  void start();
  void stop();
  // Blocks until the listeners have stopped.
  void wait();

 private:
  class Router;

  std::size_t bodyLimit(std::string_view method, std::string_view path) const override;
  Refusal refusal(int status, std::string_view method, std::string_view path,
                  const std::string& reason) const override;
  FrontAnswer answer(const std::string& request, const PeerAddress& peer, bool lastOnConnection) override;

  KestrinService& m_service;
  HttpServiceOptions m_options;
  std::unique_ptr<Router> m_router;
  std::unique_ptr<HttpFront> m_front;
};

// The text of ServerUrl.txt for a host and port under a cipher key.
std::string serverAddressFileText(const std::string& host, int port, const std::string& cipherKey);

}  // namespace quillmar::localservice
