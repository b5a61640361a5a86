// kestrin-local: the local stand-in of the online service. Serves the SOAP
// operations the desktop program calls, the server-address file, the upload
// page and project downloads on loopback, and builds submitted projects,
// until SIGINT or SIGTERM.
#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "cipher/cipher_key_setting.h"
#include "localservice/http_service.h"
#include "localservice/kestrin_service.h"
#include "localservice/project_builder.h"
#include "localservice/service_config.h"
#include "localservice/service_store.h"

namespace {

using namespace quillmar::localservice;

void makePrivateFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

// Request bodies of up to 64 MiB come and go. glibc raises its threshold
// for serving an allocation by mmap each time such a block is freed (up to
// 32 MiB), so that later, smaller bodies would come from the heap and stay
// resident after they are freed. A fixed threshold gives every large body
// back to the system when it is freed. (glibc takes any value up to 32 MiB;
// a sanitizer's allocator ignores the setting.)
constexpr int kMmapThreshold = 1024 * 1024;

int run(const ServiceConfig& config) {
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  // Signals are taken by this thread alone (sigwait below): blocked before
  // any thread starts (the builder's, the HTTP front's, a database
  // driver's), so that every thread inherits the mask and none of them is
  // ended by a stop signal's default action.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  const std::string cipherKey = quillmar::cipher::CipherKeySetting(config.settingsFile);
  makePrivateFolder(config.storage);
  makePrivateFolder(config.storage / "uploads");
  makePrivateFolder(config.storage / "kestrinProjects");

  ServiceStore store(config.database);
  ProjectBuilderOptions building;
  building.uploadFolder = config.storage / "uploads";
  building.downloadFolder = config.storage / "kestrinProjects";
  building.delay = config.buildDelay;
  ProjectBuilder builder(store, building);
  KestrinService service(store, cipherKey, config.sessionLifetime, &builder);
  HttpServiceOptions options;
  options.publicHost = config.publicHost;
  options.uploadFolder = config.storage / "uploads";
  options.downloadFolder = config.storage / "kestrinProjects";
  options.cipherKey = cipherKey;
  options.logRequests = config.logRequests;
  HttpService http(service, options);

  const int port = http.listen(config.bindAddress, config.port);
  http.setSoapPort(port);
  // The second port is a convenience for the upload page: without it the
  // service still serves everything on its own port.
  bool onWebPort = false;
  if (config.webPort != 0 && config.webPort != port) {
    try {
      http.listen(config.bindAddress, config.webPort);
      onWebPort = true;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "kestrin-local: %s; the upload page is served on port %d only\n", error.what(),
                   port);
    }
  }
  http.start();
  std::printf("kestrin-local: listening on http://%s:%d/", config.bindAddress.c_str(), port);
  if (onWebPort) std::printf(" and port %d", config.webPort);
  std::printf("\n");
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  http.stop();
  http.wait();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const ServiceConfig config = parseServiceConfig(std::vector<std::string>(argv + 1, argv + argc));
    if (config.showHelp) {
      std::fputs(serviceUsage().c_str(), stdout);
      return 0;
    }
    return run(config);
  } catch (const ConfigError& error) {
    std::fprintf(stderr, "kestrin-local: %s\n%s", error.what(), serviceUsage().c_str());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestrin-local: %s\n", error.what());
    return 1;
  }
}
