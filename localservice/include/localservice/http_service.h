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

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace quillmar::localservice {

class KestrinService;

struct HttpServiceOptions {
  std::string publicHost = "127.0.0.1";  // host name written into ServerUrl.txt
  int soapPort = 0;                      // port written into ServerUrl.txt
  std::filesystem::path uploadFolder;
  std::filesystem::path downloadFolder;
  std::string cipherKey;
  bool logRequests = false;  // one line per request on standard error
};

class HttpService {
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
  void installRoutes(httplib::Server& server);

  KestrinService& m_service;
  HttpServiceOptions m_options;
  std::vector<std::unique_ptr<httplib::Server>> m_servers;
  std::vector<std::thread> m_threads;
};

// The text of ServerUrl.txt for a host and port under a cipher key.
std::string serverAddressFileText(const std::string& host, int port, const std::string& cipherKey);

}  // namespace quillmar::localservice
