// A listening TCP socket on 127.0.0.1, at a port the system picks: for tests
// that need a program (silent, counting or talking) where a client may be
// sent.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmar::testing {

struct LoopbackListener {
  int socket = -1;
  unsigned port = 0;
};

// Throws nothing; a socket that could not be set up has port 0.
inline LoopbackListener listenOnLoopback(int backlog = 8) {
  LoopbackListener listener;
  listener.socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener.socket < 0 ||
      ::bind(listener.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.socket, backlog) != 0 ||
      ::getsockname(listener.socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return listener;
  listener.port = ntohs(address.sin_port);
  return listener;
}

// A loopback port that takes TCP connections but never answers: connects
// succeed at the TCP level and then wait for a greeting that never comes.
// Once it is gone, its port refuses connections.
class SilentServer {
 public:
  SilentServer() {
    const LoopbackListener listener = listenOnLoopback();
    m_socket = listener.socket;
    m_port = listener.port;
  }
  ~SilentServer() {
    if (m_socket >= 0) ::close(m_socket);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  unsigned port() const { return m_port; }

 private:
  int m_socket = -1;
  unsigned m_port = 0;
};

// A loopback port that nothing listens on: opened, then closed again.
inline unsigned closedLoopbackPort() {
  const SilentServer closedAgain;
  return closedAgain.port();
}

}  // namespace quillmar::testing
