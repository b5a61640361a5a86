#include "clientlibs/client_library.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <array>
#include <mutex>

namespace quillmar::clientlibs {
namespace {

struct Entry {
  const char* file;
  const char* description;
};

#define QUILLMAR_TEXT(number) #number
#define QUILLMAR_NUMBER_TEXT(number) QUILLMAR_TEXT(number)

constexpr std::array<Entry, 6> kLibraries{{
    {"libpq.so.5", "PostgreSQL client library"},
    {"libmariadb.so.3", "MariaDB/MySQL client library"},
    {"libodbc.so.2", "unixODBC driver manager"},
    {"libodbcinst.so.2", "unixODBC installer library"},
    {"libcurl.so.4", "HTTP client library (libcurl)"},
    {"libcrypto.so." QUILLMAR_NUMBER_TEXT(OPENSSL_VERSION_MAJOR), "OpenSSL crypto library"},
}};

std::size_t indexOf(ClientLibrary library) noexcept { return static_cast<std::size_t>(library); }

std::mutex& loadingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::array<void*, kLibraries.size()>& handles() {
  static std::array<void*, kLibraries.size()> loaded{};
  return loaded;
}

std::string failure(ClientLibrary library, const std::string& what, const char* reason) {
  std::string text = "The " + std::string(descriptionOf(library)) + " " + fileOf(library) + " " + what;
  if (reason != nullptr && *reason != '\0') text += ": " + std::string(reason);
  return text;
}

void* handleOf(ClientLibrary library);

// ODBC drivers load the installer library themselves to read their data
// source's entries, and it is unloaded with the driver when its last
// connection closes. The installer library keeps what it has read until it is
// unloaded, so each connection would leave those entries behind in the
// process. Held here, it is loaded once and its entries stay reachable and
// are reused. Drivers that do not use it do not need it, so a missing
// installer library is no error here: such a driver reports it itself.
void keepInstallerLoaded() {
  try {
    handleOf(ClientLibrary::OdbcInstaller);
  } catch (const LibraryUnavailable&) {}
}

// The handle of the loaded library; the loading mutex is held.
void* handleOf(ClientLibrary library) {
  void*& handle = handles()[indexOf(library)];
  if (handle != nullptr) return handle;
  // Resolved now, so that a library whose own dependencies are missing fails
  // here with the loader's reason rather than at some later call.
  handle = dlopen(fileOf(library), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw LibraryUnavailable(failure(library, "cannot be loaded", dlerror()));
  if (library == ClientLibrary::Odbc) keepInstallerLoaded();
  return handle;
}

}  // namespace

const char* fileOf(ClientLibrary library) noexcept { return kLibraries[indexOf(library)].file; }

const char* descriptionOf(ClientLibrary library) noexcept { return kLibraries[indexOf(library)].description; }

void load(ClientLibrary library) {
  const std::lock_guard<std::mutex> lock(loadingMutex());
  handleOf(library);
}

void* functionAddress(ClientLibrary library, const char* name) {
  const std::lock_guard<std::mutex> lock(loadingMutex());
  void* handle = handleOf(library);
  dlerror();
  void* address = dlsym(handle, name);
  if (address == nullptr)
    throw LibraryUnavailable(failure(library, "has no function " + std::string(name), dlerror()));
  return address;
}

}  // namespace quillmar::clientlibs
