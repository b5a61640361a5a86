// A listening TCP socket on 127.0.0.1 for the service client's test servers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quillmar::service::test {

// A TCP socket listening on a loopback address (127.0.0.1 unless another is
// given) on a port the system picks; the port is stored in port.
inline int listenOnLoopback(int& port, const char* host = "127.0.0.1") {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) {
    if (s >= 0) ::close(s);
    throw std::runtime_error("Not an IPv4 address");
  }
  socklen_t length = sizeof address;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 8) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (s >= 0) ::close(s);
    throw std::runtime_error("Cannot listen on a loopback address");
  }
  port = ntohs(address.sin_port);
  return s;
}

}  // namespace quillmar::service::test
