// SAConnection: picks the backend by client number and keeps the commands
// that use it informed when it goes away.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>

#include "backend.h"
#include "clientlibs/client_library.h"

namespace {

constexpr int kDefaultConnectTimeoutSeconds = 10;
// Native code of the client layer's own refusals (no such client, not
// connected): the servers' own codes are never negative.
constexpr int kClientLayerErrorCode = -1;

// Unset, empty or unusable settings fall back to the default instead of failing the connection.
int connectTimeoutSeconds() {
  const char* setting = std::getenv("QUILLMAR_CONNECT_TIMEOUT");
  if (!setting || !*setting) return kDefaultConnectTimeoutSeconds;
  int seconds = 0;
  const std::string_view text(setting);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The whole text must be one positive number that fits an int. "30" gives 30, while "30s" stops
  // before the end, "0" is not positive, and both give 10.
  if (error != std::errc() || end != text.data() + text.size() || seconds <= 0)
    return kDefaultConnectTimeoutSeconds;
  return seconds;
}

[[noreturn]] void throwClientUnavailable(SAClient_t client) {
  std::string name;
  switch (client) {
    case SA_Oracle_Client:
      name = "Oracle";
      break;
    case SA_DB2_Client:
      name = "DB2";
      break;
    case SA_Client_NotSpecified:
      name = "Unspecified (0)";
      break;
    default:
      name = "Client number " + std::to_string(static_cast<int>(client));
      break;
  }
  throw SAException(SAString(name + " client is not available on this system"), kClientLayerErrorCode);
}

// The backend's client library is loaded by its first connection; one that
// cannot be loaded fails the connection with a text naming the library and
// the loader's reason.
void loadClientLibrary(quillmar::clientlibs::ClientLibrary library) {
  // The loader's exception type is turned into SAException, the type this layer throws for its own
  // refusals.
  try {
    quillmar::clientlibs::load(library);
  } catch (const quillmar::clientlibs::LibraryUnavailable& failure) {
    throw SAException(SAString(failure.what()), kClientLayerErrorCode);
  }
}

std::unique_ptr<quillmar::sqlapi::ConnectionBackend> makeBackend(SAClient_t client) {
  using quillmar::clientlibs::ClientLibrary;
  switch (client) {
    case SA_PostgreSQL_Client:
      loadClientLibrary(ClientLibrary::PostgreSql);
      return quillmar::sqlapi::makePostgresBackend();
    case SA_MySQL_Client:
      loadClientLibrary(ClientLibrary::MariaDb);
      return quillmar::sqlapi::makeMySqlBackend();
    // These three clients share the ODBC backend, which is given the client number so that it can
    // tell them apart.
    case SA_ODBC_Client:
    case SA_SQLServer_Client:
    case SA_Sybase_Client:
      loadClientLibrary(ClientLibrary::Odbc);
      return quillmar::sqlapi::makeOdbcBackend(client);
    default:
      throwClientUnavailable(client);
  }
}

}  // namespace

SAConnection::SAConnection() = default;

// Disconnect makes the commands release their statements first. Their pointers are then cleared,
// so a command that outlives the connection does not call detach on a destroyed object.
SAConnection::~SAConnection() {
  Disconnect();
  for (SACommand* command : m_commands) command->m_connection = nullptr;
}

void SAConnection::Connect(const SAString& dbString, const SAString& userId, const SAString& password,
                           SAClient_t client) {
  // The old connection ends before the new attempt starts, so a failed Connect leaves the object
  // unconnected and does not restore the previous session.
  Disconnect();
  m_client = client;
  std::unique_ptr<quillmar::sqlapi::ConnectionBackend> backend = makeBackend(client);
  backend->connect(dbString.str(), userId.str(), password.str(), connectTimeoutSeconds());
  // An autocommit choice made before connecting is applied here. If that fails, the session just
  // opened is closed again before the error is passed on.
  if (m_autoCommit) {
    try {
      backend->setAutoCommit(true);
    } catch (...) {
      backend->disconnect();
      throw;
    }
  }
  // The backend is stored only after every step has succeeded, so commands never see a half-opened
  // one.
  m_backend = std::move(backend);
}

void SAConnection::Disconnect() {
  if (!m_backend) return;
  // Commands drop their statements while the backend is still connected. connectionGone does not
  // call detach, which keeps this loop over m_commands valid.
  for (SACommand* command : m_commands) command->connectionGone();
  // Ownership moves to a local first, so m_backend is already null if disconnect throws, and the
  // backend is still destroyed.
  std::unique_ptr<quillmar::sqlapi::ConnectionBackend> backend = std::move(m_backend);
  backend->disconnect();
}

// Having a backend is not enough, as the backend is also asked for its own state. Commands check
// only that a backend exists.
bool SAConnection::isConnected() const { return m_backend && m_backend->isConnected(); }

void SAConnection::Commit() {
  if (!m_backend) throw SAException(SAString("Not connected"), kClientLayerErrorCode);
  m_backend->commit();
}

void SAConnection::Rollback() {
  if (!m_backend) throw SAException(SAString("Not connected"), kClientLayerErrorCode);
  m_backend->rollback();
}

void SAConnection::setAutoCommit(bool on) {
  // The backend goes first: if it refuses, m_autoCommit keeps its old value. Without a connection
  // the choice is just remembered for the next Connect.
  if (m_backend) m_backend->setAutoCommit(on);
  m_autoCommit = on;
}

// The list holds plain pointers and does not own the commands. Attaching twice keeps one entry,
// and detaching a command that is not listed does nothing.
void SAConnection::attach(SACommand* command) {
  if (std::find(m_commands.begin(), m_commands.end(), command) == m_commands.end())
    m_commands.push_back(command);
}

void SAConnection::detach(SACommand* command) {
  m_commands.erase(std::remove(m_commands.begin(), m_commands.end(), command), m_commands.end());
}
