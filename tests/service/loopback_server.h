// A real HTTP server on 127.0.0.1 for the service client's tests, on a port
// of its own, serving whatever handlers a test installs. Stopped and joined
// when it goes out of scope.
#pragma once

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

#include "loopback_socket.h"

namespace quillmar::service::test {

class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer() { stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& http() { return m_server; }

  // Binds and starts serving; call after installing the handlers.
  void start() {
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("The test server cannot bind to 127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::yield();
  }

  void stop() {
    if (m_thread.joinable()) {
      m_server.stop();
      m_thread.join();
    }
  }

  int port() const { return m_port; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  std::string url(const std::string& path) const { return address() + path; }

 private:
  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
};

// A socket on 127.0.0.1 that listens but never accepts or answers: the
// kernel completes the connection, and the client then waits for an answer
// that never comes.
class SilentListener {
 public:
  SilentListener() : m_socket(listenOnLoopback(m_port)) {}
  ~SilentListener() { ::close(m_socket); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return m_port; }

 private:
  int m_port = 0;  // declared first: the socket's initialiser sets it
  int m_socket = -1;
};

// A port on 127.0.0.1 where nothing listens: bound once to learn a free port
// number, then released, so a connection is refused.
inline int refusedPort() {
  int port = 0;
  ::close(listenOnLoopback(port));
  return port;
}

}  // namespace quillmar::service::test

namespace quillmar::service::test {

// A minimal HTTP/1.1 server that keeps every request exactly as received
// (request line, headers and body bytes) and answers each with the status
// and body a test sets. Used where the exact bytes of a request matter and a
// library server would take the body apart.
class RawHttpServer {
 public:
  struct Received {
    std::string head;  // request line and headers, up to the blank line
    std::string body;
  };

  RawHttpServer() : m_socket(listenOnLoopback(m_port)) {
    m_thread = std::thread([this] { serve(); });
  }
  ~RawHttpServer() {
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_thread.join();
  }
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  int port() const { return m_port; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }

  void answer(std::string statusLine, std::string body) {
    std::lock_guard lock(m_mutex);
    m_statusLine = std::move(statusLine);
    m_body = std::move(body);
  }

  std::vector<Received> received() {
    std::lock_guard lock(m_mutex);
    return m_received;
  }

 private:
  void serve() {
    for (;;) {
      const int connection = ::accept(m_socket, nullptr, nullptr);
      if (connection < 0) return;
      handle(connection);
      ::close(connection);
    }
  }

  void handle(int connection) {
    std::string data;
    char buffer[65536];
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
      const auto n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      data.append(buffer, static_cast<std::size_t>(n));
      headEnd = data.find("\r\n\r\n");
    }
    Received request{data.substr(0, headEnd), data.substr(headEnd + 4)};
    std::size_t contentLength = 0;
    std::string lowerHead = request.head;
    for (auto& c : lowerHead) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto field = lowerHead.find("\r\ncontent-length:");
    if (field != std::string::npos) contentLength = std::stoul(request.head.substr(field + 17));
    while (request.body.size() < contentLength) {
      const auto n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.body.append(buffer, static_cast<std::size_t>(n));
    }
    std::string response;
    {
      std::lock_guard lock(m_mutex);
      m_received.push_back(request);
      response = m_statusLine + "\r\nContent-Length: " + std::to_string(m_body.size()) +
                 "\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n" + m_body;
    }
    std::size_t sent = 0;
    while (sent < response.size()) {
      const auto n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  }

  int m_port = 0;  // declared first: the socket's initialiser sets it
  int m_socket = -1;
  std::thread m_thread;
  std::mutex m_mutex;
  std::string m_statusLine = "HTTP/1.1 200 OK";
  std::string m_body = "SUCCESS";
  std::vector<Received> m_received;
};

}  // namespace quillmar::service::test
