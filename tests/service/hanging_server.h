// A server on 127.0.0.1 (or another loopback address) that accepts every
// connection, reads the request and never answers: the client's exchange
// ends only by its own time limit. A
// test may look at the client's state while it waits (onRequest runs on the
// server's thread once a request has arrived, while the client is blocked).
// Connections are closed when the server goes out of scope.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_socket.h"

namespace quillmar::service::test {

class HangingServer {
 public:
  using OnRequest = std::function<void()>;

  explicit HangingServer(OnRequest onRequest = {}, const std::string& host = "127.0.0.1")
      : m_onRequest(std::move(onRequest)), m_host(host), m_socket(listenOnLoopback(m_port, host.c_str())) {
    m_thread = std::thread([this] { serve(); });
  }
  ~HangingServer() {
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_thread.join();
    std::lock_guard lock(m_mutex);
    for (const int connection : m_connections) ::close(connection);
  }
  HangingServer(const HangingServer&) = delete;
  HangingServer& operator=(const HangingServer&) = delete;

  int port() const { return m_port; }
  std::string address() const { return "http://" + m_host + ":" + std::to_string(m_port); }
  // Requests whose head has arrived.
  int requests() const { return m_requests.load(); }

 private:
  void serve() {
    for (;;) {
      const int connection = ::accept(m_socket, nullptr, nullptr);
      if (connection < 0) return;
      {
        std::lock_guard lock(m_mutex);
        m_connections.push_back(connection);
      }
      // The request's head, then silence.
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const auto n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      ++m_requests;
      if (m_onRequest) m_onRequest();
    }
  }

  OnRequest m_onRequest;
  std::string m_host;
  int m_port = 0;  // declared before the socket: its initialiser sets it
  int m_socket = -1;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<int> m_connections;
  std::atomic<int> m_requests{0};
};

}  // namespace quillmar::service::test
