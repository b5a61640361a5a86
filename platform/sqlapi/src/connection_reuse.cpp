// The process-wide pool of parked connections (see connection_reuse.h).
#include "connection_reuse.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace quillmar::sqlapi {

namespace {

using Clock = std::chrono::steady_clock;
using BackendList = std::vector<std::unique_ptr<ConnectionBackend>>;

struct ParkedConnection {
  ConnectionKey key;
  std::unique_ptr<ConnectionBackend> backend;
  Clock::time_point parkedAt;
};

class ConnectionPool {
 public:
  ConnectionPool() { m_parked.reserve(kMaxParked + 1); }

  // Takes the most recently parked connection of the key (the one most
  // likely to be alive); expired ones go into toClose.
  std::unique_ptr<ConnectionBackend> take(const ConnectionKey& key, BackendList& toClose) {
    std::lock_guard<std::mutex> lock(m_mutex);
    removeExpired(toClose);
    for (auto it = m_parked.rbegin(); it != m_parked.rend(); ++it) {
      if (it->key == key) {
        std::unique_ptr<ConnectionBackend> backend = std::move(it->backend);
        m_parked.erase(std::next(it).base());
        return backend;
      }
    }
    return nullptr;
  }

  // Parks the connection; what has to make room (or the connection itself,
  // once the process is exiting) goes into toClose.
  void park(ConnectionKey&& key, std::unique_ptr<ConnectionBackend>&& backend,
            BackendList& toClose) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) {
      toClose.push_back(std::move(backend));
      return;
    }
    removeExpired(toClose);
    const auto sameKey = [&key](const ParkedConnection& parked) { return parked.key == key; };
    if (static_cast<std::size_t>(std::count_if(m_parked.begin(), m_parked.end(), sameKey)) >=
        kMaxParkedPerKey)
      removeAt(std::find_if(m_parked.begin(), m_parked.end(), sameKey), toClose);
    if (m_parked.size() >= kMaxParked) removeAt(m_parked.begin(), toClose);
    m_parked.push_back(ParkedConnection{std::move(key), std::move(backend), Clock::now()});
  }

  bool isClosed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
  }

  // Hands every parked connection over for closing; with finally set,
  // nothing is parked any more (the process is exiting).
  void removeAll(BackendList& toClose, bool finally) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (ParkedConnection& parked : m_parked) toClose.push_back(std::move(parked.backend));
    m_parked.clear();
    if (finally) m_closed = true;
  }

 private:
  void removeExpired(BackendList& toClose) {
    const Clock::time_point now = Clock::now();
    auto it = m_parked.begin();
    while (it != m_parked.end()) {
      if (now - it->parkedAt > kMaxParkedAge)
        it = removeAt(it, toClose);
      else
        ++it;
    }
  }

  std::vector<ParkedConnection>::iterator removeAt(std::vector<ParkedConnection>::iterator it,
                                                   BackendList& toClose) {
    toClose.push_back(std::move(it->backend));
    return m_parked.erase(it);
  }

  std::mutex m_mutex;
  std::vector<ParkedConnection> m_parked;  // oldest first
  bool m_closed = false;
};

// Closing talks to the server, so it happens outside the pool's mutex.
void closeAll(BackendList& backends) noexcept {
  for (std::unique_ptr<ConnectionBackend>& backend : backends) {
    if (backend) backend->disconnect();
    backend.reset();
  }
  backends.clear();
}

// Set once the pool has been destroyed (at process exit, or when the shared
// library that carries this layer is unloaded). Constant-initialised and
// trivially destructible, so it can still be read by static destructors that
// run later; an SAConnection destroyed then closes its connection itself.
std::atomic<bool> g_poolDestroyed{false};

// The pool closes what is parked when it is destroyed.
class ExitingPool : public ConnectionPool {
 public:
  ~ExitingPool() {
    BackendList toClose;
    removeAll(toClose, true);
    closeAll(toClose);
    g_poolDestroyed = true;
  }
};

// The pool, or null once it has been destroyed.
ConnectionPool* pool() {
  if (g_poolDestroyed) return nullptr;
  static ExitingPool instance;
  return &instance;
}

}  // namespace

bool connectionReuseEnabled() {
  const char* setting = std::getenv("QUILLMAR_CONNECTION_REUSE");
  return !(setting && std::strcmp(setting, "0") == 0);
}

std::unique_ptr<ConnectionBackend> takeParkedConnection(const ConnectionKey& key) {
  for (;;) {
    BackendList toClose;
    ConnectionPool* parked = pool();
    if (!parked) return nullptr;
    std::unique_ptr<ConnectionBackend> backend = parked->take(key, toClose);
    closeAll(toClose);
    if (!backend) return nullptr;
    if (backend->isAlive()) return backend;
    backend->disconnect();
  }
}

void parkConnection(ConnectionKey key, std::unique_ptr<ConnectionBackend> backend) noexcept {
  if (!backend) return;
  BackendList toClose;
  try {
    ConnectionPool* parked = pool();
    if (parked && backend->reusable() && backend->isConnected() && !parked->isClosed() &&
        backend->resetForReuse()) {
      parked->park(std::move(key), std::move(backend), toClose);
    }
  } catch (...) {
    // Nothing is parked when memory runs out; the connection is closed below.
  }
  if (backend) backend->disconnect();
  closeAll(toClose);
}

std::size_t closeParkedConnections() noexcept {
  BackendList toClose;
  if (ConnectionPool* parked = pool()) parked->removeAll(toClose, false);
  const std::size_t count = toClose.size();
  closeAll(toClose);
  return count;
}

}  // namespace quillmar::sqlapi
