#pragma once

// Configuration of kestrin-local: command-line options over an optional ini
// file (section [KestrinLocal]); an option given on the command line wins.
//
//   option            ini key        default
//   --config FILE                    (none)
//   --bind ADDRESS    Bind           127.0.0.1
//   --port N          Port           8086   SOAP, and every other page
//   --web-port N      WebPort        0      a second port for the same pages
//                                           (the upload page is reached on
//                                           the host's default port, 80)
//   --host NAME       Host           127.0.0.1  host in ServerUrl.txt
//   --storage DIR     Storage        kestrin-data  holds kestrin.db,
//                                           uploads/ and kestrinProjects/
//   --db-client C     DbClient       odbc   odbc, postgresql, mysql or a
//                                           client number
//   --db-connect T    DbConnect      DRIVER=SQLite3;Database=<storage>/kestrin.db
//   --db-user U       DbUser
//   --db-password P   DbPassword
//   --settings FILE   Settings       Quillmar.settings beside the program:
//                                           its CipherKey, unless
//                                           QUILLMAR_CIPHER_KEY is set
//   --session-hours N SessionHours   24
//   --build-delay N   BuildDelay     5      seconds from a project's submission
//                                           to its build, 0 to 86400
//   --log             Log            0      one line per request on stderr

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "localservice/project_builder.h"
#include "localservice/service_store.h"

namespace quillmar::localservice {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ServiceConfig {
  std::string bindAddress = "127.0.0.1";
  int port = 8086;
  int webPort = 0;
  std::string publicHost = "127.0.0.1";
  std::filesystem::path storage = "kestrin-data";
  DatabaseLogin database;
  std::filesystem::path settingsFile;
  std::chrono::seconds sessionLifetime{24 * 3600};
  std::chrono::seconds buildDelay{5};
  bool logRequests = false;
  bool showHelp = false;
};

// Reads the options (arguments after the program name). Throws ConfigError
// for an unknown option, a missing value or a value out of range.
ServiceConfig parseServiceConfig(const std::vector<std::string>& arguments);

// The usage text.
std::string serviceUsage();

}  // namespace quillmar::localservice
