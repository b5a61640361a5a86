// The database and HTTP client libraries and OpenSSL's crypto library,
// loaded when first used instead of
// at the program's start: the program starts without them (and without the
// libraries they depend on, such as Kerberos, LDAP and TLS), and the
// database layer or the service client loads one when it first needs it.
// The functions of each library's headers are defined in this library under
// their own names (generated at build time); each finds the loaded
// library's function on its first call.
#pragma once

#include <stdexcept>
#include <string>

namespace quillmar::clientlibs {

enum class ClientLibrary { PostgreSql, MariaDb, Odbc, OdbcInstaller, Curl, Crypto };

// The file the library is loaded from (its shared-object name, found by the
// system's loader) and the words that name it in messages.
const char* fileOf(ClientLibrary library) noexcept;
const char* descriptionOf(ClientLibrary library) noexcept;

// A library that cannot be loaded, or that lacks a function: the message
// names the library, its file and the loader's reason.
class LibraryUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads the library when it is not loaded yet (it then stays loaded).
// Throws LibraryUnavailable when it cannot be loaded; the next call tries
// again.
void load(ClientLibrary library);

// The address of the library's function of that name, loading the library
// first. Throws LibraryUnavailable.
void* functionAddress(ClientLibrary library, const char* name);

}  // namespace quillmar::clientlibs

// The loaded library's function of the same name as the header's
// declaration, with the declaration's type.
#define QUILLMAR_CLIENT_FUNCTION(library, name) \
  reinterpret_cast<decltype(&::name)>(          \
      ::quillmar::clientlibs::functionAddress(::quillmar::clientlibs::ClientLibrary::library, #name))
