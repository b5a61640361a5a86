// The project's local stand-in of the online service (kestrin-local), run in
// this process on a free port of 127.0.0.1 over an SQLite database file
// behind the SQLite ODBC driver, in a folder of its own that goes with it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "localservice/http_service.h"
#include "localservice/kestrin_service.h"
#include "localservice/service_store.h"

namespace quillmar::service::test {

// Builds a complete service in the constructor as a chain: a store over the database file, a
// service working on that store, and an HTTP front end working on that service. The same key goes
// to the service and to the HTTP options. A test creates one object, reaches it through its port
// or URL and looks at its files through the folder. Destruction takes the chain down from the HTTP
// end and then deletes the folder.
inline constexpr const char* kLocalServiceKey = "00112233445566778899AABBCCDDEEFF";

class LocalService {
 public:
  LocalService() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, and the counter keeps several instances
    // within one process apart.
    m_folder = std::filesystem::temp_directory_path() /
               ("quillmar_local_service_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    // Process ids are reused, so a folder of the same name may remain from an earlier run.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder / "uploads");
    std::filesystem::create_directories(m_folder / "kestrinProjects");
    localservice::DatabaseLogin database;
    database.connectText = "DRIVER=SQLite3;Database=" + (m_folder / "kestrin.db").string();
    m_store = std::make_unique<localservice::ServiceStore>(database);
    m_service =
        std::make_unique<localservice::KestrinService>(*m_store, kLocalServiceKey, std::chrono::hours(1));
    localservice::HttpServiceOptions options;
    options.publicHost = "127.0.0.1";
    options.uploadFolder = m_folder / "uploads";
    options.downloadFolder = m_folder / "kestrinProjects";
    options.cipherKey = kLocalServiceKey;
    m_http = std::make_unique<localservice::HttpService>(*m_service, options);
    // Port 0 lets the system choose. The number is known only after this call, which is why the
    // SOAP port is set next and serving starts last.
    m_port = m_http->listen("127.0.0.1", 0);
    m_http->setSoapPort(m_port);
    m_http->start();
  }

  ~LocalService() {
    // Users go before what they use: the HTTP side holds the service, and the service holds the
    // store.
    m_http.reset();
    m_service.reset();
    m_store.reset();
    // The overload with an error code does not throw on a failed delete, which a destructor must
    // not let out.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;

  int port() const { return m_port; }
  // The path must bring its own leading slash, because it directly follows the port.
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }
  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  // Members are destroyed in reverse order of declaration, so this order also holds if the
  // constructor throws halfway.
  std::unique_ptr<localservice::ServiceStore> m_store;
  std::unique_ptr<localservice::KestrinService> m_service;
  std::unique_ptr<localservice::HttpService> m_http;
  int m_port = 0;
};

}  // namespace quillmar::service::test
