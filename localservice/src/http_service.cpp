#include "localservice/http_service.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "localservice/file_names.h"
#include "localservice/kestrin_service.h"

namespace quillmar::localservice {

namespace {

constexpr std::size_t kMaxRequestBytes = 64 * 1024 * 1024;

std::string encrypted(const std::string& text, const std::string& key) {
  return cipher::Escape(cipher::EncryptString(text, key));
}

// Writes the bytes to folder/name through a temporary file in the same folder
// and a rename, so a reader never sees half a file and a link at the name is
// replaced, not followed.
bool storeFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::string pattern = (folder / ".upload-XXXXXX").string();
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  const bool complete = written == bytes.size() && ::fsync(descriptor) == 0;
  ::close(descriptor);
  if (!complete || ::rename(pattern.c_str(), (folder / name).c_str()) != 0) {
    ::unlink(pattern.c_str());
    return false;
  }
  return true;
}

// Reads a regular file of the folder without following a link at its name.
bool readDownload(const std::filesystem::path& folder, const std::string& name, std::string& bytes) {
  const int descriptor = ::open((folder / name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (ok) {
    bytes.assign(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
  }
  ::close(descriptor);
  return ok;
}

}  // namespace

std::string serverAddressFileText(const std::string& host, int port, const std::string& cipherKey) {
  return "[Server]\r\nUrl=" + encrypted(host, cipherKey) +
         "\r\nPort=" + encrypted(std::to_string(port), cipherKey) + "\r\n";
}

HttpService::HttpService(KestrinService& service, HttpServiceOptions options)
    : m_service(service), m_options(std::move(options)) {}

HttpService::~HttpService() {
  stop();
  wait();
}

void HttpService::installRoutes(httplib::Server& server) {
  server.set_payload_max_length(kMaxRequestBytes);
  // Reuse of an address in TIME_WAIT only: the library's default also sets
  // SO_REUSEPORT, which lets a second service bind a port that one already
  // listens on and then takes a share of its requests.
  server.set_socket_options([](socket_t socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  server.Post("/", [this](const httplib::Request& request, httplib::Response& response) {
    const SoapHttpReply reply = m_service.handle(request.body);
    response.status = reply.status;
    response.set_content(reply.body, "text/xml; charset=utf-8");
  });

  server.Get("/ServerUrl.txt", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(serverAddressFileText(m_options.publicHost, m_options.soapPort, m_options.cipherKey),
                         "text/plain");
  });

  server.Post("/ASPUpload/Upload-Base.ASP",
              [this](const httplib::Request& request, httplib::Response& response) {
                const auto refuse = [&](int status, const std::string& reason) {
                  response.status = status;
                  response.set_content("FAILED: " + reason, "text/html");
                };
                if (!request.is_multipart_form_data() || !request.has_file("File1"))
                  return refuse(400, "the request holds no part File1");
                const httplib::MultipartFormData file = request.get_file_value("File1");
                const auto name = uploadStoreName(file.filename);
                if (!name) return refuse(400, "the file name is not acceptable");
                if (!storeFile(m_options.uploadFolder, *name, file.content))
                  return refuse(500, "the file could not be stored");
                response.set_content("SUCCESS", "text/html");
              });

  server.Get(R"(/kestrinProjects/(.*))",
             [this](const httplib::Request& request, httplib::Response& response) {
               const std::string name = request.matches[1];
               std::string bytes;
               if (!isPlainFileName(name) || !name.ends_with(".zip") ||
                   !readDownload(m_options.downloadFolder, name, bytes)) {
                 response.status = 404;
                 response.set_content("Not found", "text/plain");
                 return;
               }
               response.set_content(bytes, "application/zip");
             });

  if (m_options.logRequests) {
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
      std::fprintf(stderr, "kestrin-local: %s %s %d\n", request.method.c_str(), request.path.c_str(),
                   response.status);
    });
  }
}

int HttpService::listen(const std::string& address, int port) {
  auto server = std::make_unique<httplib::Server>();
  installRoutes(*server);
  const int bound =
      port == 0 ? server->bind_to_any_port(address) : (server->bind_to_port(address, port) ? port : -1);
  if (bound < 0) throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
  m_servers.push_back(std::move(server));
  return bound;
}

void HttpService::start() {
  for (auto& server : m_servers) {
    httplib::Server* listener = server.get();
    m_threads.emplace_back([listener] { listener->listen_after_bind(); });
  }
  // A stop before a listener's loop has begun would be lost; wait for them.
  for (auto& server : m_servers)
    for (int tries = 0; tries < 5000 && !server->is_running(); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpService::stop() {
  for (auto& server : m_servers) server->stop();
}

void HttpService::wait() {
  for (auto& thread : m_threads)
    if (thread.joinable()) thread.join();
  m_threads.clear();
}

}  // namespace quillmar::localservice
