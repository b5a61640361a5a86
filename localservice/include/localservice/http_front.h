#pragma once

// The connection side of kestrin-local's HTTP. One thread accepts the
// connections and reads every request whole, head and body, under the limits
// below; only a request read whole goes to a worker, and the worker's answer
// is written back by the same thread. A slow or idle client therefore holds
// its connection, never a worker: it cannot keep honest requests waiting, and
// it loses its connection when its time is up.
//
// Requests carry their body with Content-Length (or none); a request with a
// Transfer-Encoding is refused (411). "Expect: 100-continue" is answered here
// once the announced body is accepted. Connections are kept alive between
// requests as HTTP/1.1 asks, up to requestsPerConnection requests.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillmar::localservice {

// What the front takes from clients: the limits of kestrin-local's HTTP side
// (the body limit per page comes from the RequestHandler).
struct HttpLimits {
  // Connections open at once; more wait in the system's listen queue.
  std::size_t connections = 512;
  // Request line and headers together.
  std::size_t headBytes = 16 * 1024;
  // From the connection (or the end of the previous answer) to the end of
  // the request head.
  std::chrono::milliseconds headTime{10000};
  // For a request body, from the end of the head, and for an answer: this
  // time plus one second for every transferBytesPerSecond bytes.
  std::chrono::milliseconds transferTime{10000};
  std::size_t transferBytesPerSecond = 1024 * 1024;
  // Request bodies and answers held in memory at once, over all
  // connections; a request whose body would pass it is refused (503).
  std::size_t bufferedBytes = 256 * 1024 * 1024;
  std::size_t requestsPerConnection = 100;
  // Threads that answer requests read whole.
  std::size_t workers = 8;
  // After a refusal, what the client still sends is read and dropped for
  // this long, so that the refusal reaches it before the connection closes.
  std::chrono::milliseconds lingerTime{2000};
};

struct PeerAddress {
  std::string remoteIp;
  int remotePort = 0;
  std::string localIp;
  int localPort = 0;
};

struct FrontAnswer {
  std::string bytes;  // the whole answer: status line, headers, body
  bool close = true;  // close the connection once it is written
};

// What answers the requests the front has read.
class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  // The largest body a request of that method and path (without its query)
  // may announce. Called on the front's thread.
  virtual std::size_t bodyLimit(std::string_view method, std::string_view path) const = 0;
  struct Refusal {
    std::string contentType;
    std::string body;
  };
  // The body of a refusal the front answers itself (status 4xx or 503),
  // with the reason as a sentence. Called on the front's thread.
  virtual Refusal refusal(int status, std::string_view method, std::string_view path,
                          const std::string& reason) const = 0;
  // Answers one request read whole (head and body as received). Runs on a
  // worker thread; must not throw. lastOnConnection asks the handler to
  // close the connection after this answer.
  virtual FrontAnswer answer(const std::string& request, const PeerAddress& peer, bool lastOnConnection) = 0;
};

class HttpFront {
 public:
  // log, when set, gets one line per request the front refuses itself.
  HttpFront(RequestHandler& handler, HttpLimits limits, std::function<void(const std::string&)> log = {});
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds and listens on one more address; port 0 takes a free one. Answers
  // the port, or throws std::runtime_error when the address cannot be bound.
  int listen(const std::string& address, int port);
  // Serves every listener from threads of its own until stop().
  void start();
  void stop();
  // Blocks until the threads have ended.
  void wait();

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quillmar::localservice
