/*
 * Serves HTTP connections from one poll loop, which owns the sockets and takes each connection
 * from reading a head and body through answering to writing. A complete request goes by queue to a
 * worker thread, which calls the handler; the answer returns by a second queue, and an eventfd
 * wakes the loop to send it. Each queue has its own mutex, while the connection table and the
 * count of buffered bytes belong to the loop's thread and take no lock. listen comes before start,
 * since the loop reads the listeners unlocked, and stop before wait.
 */
#include "localservice/http_front.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "localservice/request_head.h"
#include "localservice/wire_text.h"

namespace quillmar::localservice {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 64 * 1024;
// A pause in accepting after the process ran out of descriptors.
constexpr std::chrono::milliseconds kAcceptPause{100};

const char* reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

// Leaves ip and port untouched on failure, so the caller's starting values are the fallback;
// listen passes -1. The numeric flags avoid a name lookup, which could block the loop.
void numericAddress(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST] = {};
  char service[NI_MAXSERV] = {};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

}  // namespace

class HttpFront::Impl {
 public:
  Impl(RequestHandler& handler, HttpLimits limits, std::function<void(const std::string&)> log)
      : m_handler(handler), m_limits(limits), m_log(std::move(log)) {
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0) throw std::runtime_error("cannot create the front's wake-up descriptor");
    // Without a worker no request would be answered, and transferTime divides by the rate, so zero
    // becomes one for both.
    if (m_limits.workers == 0) m_limits.workers = 1;
    if (m_limits.transferBytesPerSecond == 0) m_limits.transferBytesPerSecond = 1;
  }

  ~Impl() {
    // The threads use the listeners and m_wake, so they must have ended before these descriptors
    // are closed.
    stop();
    wait();
    for (const int listener : m_listeners) ::close(listener);
    ::close(m_wake);
  }

  // Binds the first usable address the name resolves to, so one call adds one listener. With port
  // 0 the system picks the port, which is why the result is read back from the socket.
  int listen(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const std::string failure = "cannot listen on " + address + ":" + service;
    if (::getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &found) != 0)
      throw std::runtime_error(failure);
    int listener = -1;
    for (addrinfo* at = found; at && listener < 0; at = at->ai_next) {
      const int socket =
          ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
      if (socket < 0) continue;
      // Reuse of an address in TIME_WAIT only: SO_REUSEPORT would let a
      // second service bind a port that one already listens on.
      const int yes = 1;
      ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      if (::bind(socket, at->ai_addr, at->ai_addrlen) == 0 && ::listen(socket, SOMAXCONN) == 0)
        listener = socket;
      else ::close(socket);
    }
    ::freeaddrinfo(found);
    if (listener < 0) throw std::runtime_error(failure);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
    std::string ip;
    int boundPort = -1;
    numericAddress(bound, length, ip, boundPort);
    m_listeners.push_back(listener);
    return boundPort;
  }

  void start() {
    m_stopping = false;
    for (std::size_t i = 0; i < m_limits.workers; ++i) m_workers.emplace_back([this] { work(); });
    m_loop = std::thread([this] { loop(); });
  }

  // Asks the threads to end without joining them. Jobs still queued stay unanswered; a worker
  // inside the handler finishes that call first.
  void stop() {
    m_stopping = true;
    {
      // Set under the mutex, so that a worker between testing its condition and falling asleep
      // cannot miss the notification.
      std::lock_guard lock(m_jobsMutex);
      m_jobsStopping = true;
    }
    m_jobsReady.notify_all();
    wakeLoop();
  }

  // The joinable tests and the clear let this run twice, as when the destructor follows an
  // explicit call.
  void wait() {
    if (m_loop.joinable()) m_loop.join();
    for (std::thread& worker : m_workers)
      if (worker.joinable()) worker.join();
    m_workers.clear();
  }

 private:
  // Answering waits for a worker and is neither polled nor timed. Lingering drops what the client
  // still sends until it closes or the deadline passes. A connection kept open returns from
  // Writing to Head.
  enum class State { Head, Body, Answering, Writing, Lingering };

  struct Connection {
    int socket = -1;
    PeerAddress peer;
    State state = State::Head;
    // May run past the current request when the client sends the next one early; the surplus stays
    // here for the next round.
    std::string in;
    std::size_t headEnd = 0;  // after the blank line, once the head is read
    RequestHead head;
    std::size_t reserved = 0;  // counted against bufferedBytes
    std::string out;
    std::size_t sent = 0;
    bool closeAfterWrite = false;
    bool lingerAfterWrite = false;
    std::size_t requests = 0;
    Clock::time_point deadline;
  };

  // Holds the connection's id and a copy of its peer, so that a worker never touches the
  // Connection, which belongs to the loop's thread.
  struct Job {
    std::uint64_t connection = 0;
    std::string request;
    PeerAddress peer;
    bool last = false;
  };

  struct Done {
    std::uint64_t connection = 0;
    FrontAnswer answer;
  };

  // ---- workers ----------------------------------------------------------

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(m_jobsMutex);
        m_jobsReady.wait(lock, [this] { return m_jobsStopping || !m_jobs.empty(); });
        if (m_jobsStopping) return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
      }
      Done done;
      done.connection = job.connection;
      // An exception that left the thread's function would end the process, so a failing handler
      // becomes a bare 500 that closes the connection.
      try {
        done.answer = m_handler.answer(job.request, job.peer, job.last);
      } catch (...) {
        done.answer = FrontAnswer{
            "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", true};
      }
      // The request's memory is given back before its answer is handed on:
      // with the answer, the front stops counting the request.
      std::string().swap(job.request);
      {
        std::lock_guard lock(m_doneMutex);
        m_done.push_back(std::move(done));
      }
      wakeLoop();
    }
  }

  // The counter keeps a wake-up until the loop reads it, so a write made while the loop is busy
  // ends its next poll at once. Several writes may merge into one wake-up, which is enough because
  // takeAnswers empties the whole queue.
  void wakeLoop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
  }

  // ---- the front's loop -------------------------------------------------

  std::chrono::milliseconds transferTime(std::size_t bytes) const {
    // Integer division adds whole seconds only: at 1000 bytes per second, 2500 bytes add 2 seconds
    // to the fixed time.
    return m_limits.transferTime + std::chrono::seconds(bytes / m_limits.transferBytesPerSecond);
  }

  // One line per request refused here, when the service logs requests.
  void logRefusal(std::string_view method, std::string_view path, int status,
                  const std::string& reason) const {
    if (!m_log) return;
    // A dash stands for a part that was not read: an overlong head is logged as "- - 431 refused:
    // ...".
    m_log(logSafeText(std::string(method.empty() ? "-" : method) + " " +
                      std::string(path.empty() ? "-" : path) + " " + std::to_string(status) +
                      " refused: " + reason));
  }

  void loop() {
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> polledIds;
    while (!m_stopping) {
      try {
        if (!turn(polled, polledIds)) break;
      } catch (const std::exception& error) {
        // Out of memory, most likely: the connections stay; the next turn
        // tries again.
        std::fprintf(stderr, "kestrin-local: the HTTP front failed: %s\n", error.what());
      }
    }
    // Closed directly, since the member close erases from the table and would break this
    // iteration.
    for (auto& [id, connection] : m_connections) ::close(connection.socket);
    m_connections.clear();
    m_buffered = 0;
  }

  // One wait for events and the work they bring; false when the front must
  // end.
  bool turn(std::vector<pollfd>& polled, std::vector<std::uint64_t>& polledIds) {
    const Clock::time_point now = Clock::now();
    polled.clear();
    polledIds.clear();
    polled.push_back({m_wake, POLLIN, 0});
    // When accepting is off the listeners stay out of the poll; a waiting client would otherwise
    // make it return at once, turn after turn.
    const bool accepting = m_connections.size() < m_limits.connections && now >= m_acceptPausedUntil;
    if (accepting)
      for (const int listener : m_listeners) polled.push_back({listener, POLLIN, 0});
    const std::size_t firstConnection = polled.size();
    std::optional<Clock::time_point> nearest;
    // No descriptor reports the end of the pause, so the timeout has to.
    if (!accepting && m_connections.size() < m_limits.connections) nearest = m_acceptPausedUntil;
    for (auto& [id, connection] : m_connections) {
      // The worker's wake-up moves these on. Not reading meanwhile also leaves a client that sends
      // ahead waiting in the kernel's buffers.
      if (connection.state == State::Answering) continue;
      const short events = connection.state == State::Writing ? POLLOUT : POLLIN;
      polled.push_back({connection.socket, events, 0});
      polledIds.push_back(id);
      if (!nearest || connection.deadline < *nearest) nearest = connection.deadline;
    }
    int timeout = -1;
    if (nearest) {
      // Rounded up, or the loop would spin with a timeout of 0 just before a deadline: 0.4 ms left
      // waits 1 ms. A deadline already past gives 0, and one ten minutes away is cut to 60000 ms
      // and looked at again next turn.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*nearest - now).count();
      timeout = wait < 0 ? 0 : static_cast<int>(std::min<long long>(wait, 60000));
    }
    if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) {
      std::fprintf(stderr, "kestrin-local: the HTTP front cannot wait for its connections: %s\n",
                   std::strerror(errno));
      return false;
    }
    if (m_stopping) return false;

    // The counter is read before the answers are taken. In the other order, an answer queued
    // between the two steps would lose its wake-up and lie there until some other event.
    if (polled[0].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
    }
    takeAnswers();
    if (accepting)
      for (std::size_t i = 1; i < firstConnection; ++i)
        if (polled[i].revents & POLLIN) acceptFrom(polled[i].fd);
    // polledIds runs parallel to polled from firstConnection on: with two listeners
    // firstConnection is 3, and polled[5] belongs to polledIds[2].
    for (std::size_t i = firstConnection; i < polled.size(); ++i) {
      // Any event counts, POLLHUP and POLLERR included; the recv or send that follows meets the
      // condition and closes the connection if need be.
      if (polled[i].revents == 0) continue;
      const auto found = m_connections.find(polledIds[i - firstConnection]);
      if (found == m_connections.end()) continue;
      if (found->second.state == State::Writing) writeSome(found->first, found->second);
      else readSome(found->first, found->second);
    }
    expireDeadlines();
    return true;
  }

  void acceptFrom(int listener) {
    // Takes waiting clients until accept4 has none left or the table is full.
    while (m_connections.size() < m_limits.connections) {
      sockaddr_storage remote{};
      socklen_t remoteLength = sizeof remote;
      const int socket = ::accept4(listener, reinterpret_cast<sockaddr*>(&remote), &remoteLength,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (socket < 0) {
        // The client stays in the backlog and keeps the listener readable, so without a pause the
        // loop would spin.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
          m_acceptPausedUntil = Clock::now() + kAcceptPause;
        return;
      }
      Connection connection;
      connection.socket = socket;
      numericAddress(remote, remoteLength, connection.peer.remoteIp, connection.peer.remotePort);
      sockaddr_storage local{};
      socklen_t localLength = sizeof local;
      if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localLength) == 0)
        numericAddress(local, localLength, connection.peer.localIp, connection.peer.localPort);
      connection.deadline = Clock::now() + m_limits.headTime;
      // Ids count up and are not reused, unlike descriptors, so an answer cannot reach a later
      // connection by mistake.
      m_connections.emplace(m_nextId++, std::move(connection));
    }
  }

  // Hides the system's close inside this class, hence the :: wherever a descriptor is meant. It
  // destroys the Connection, so callers must not use their reference afterwards.
  void close(std::uint64_t id) {
    const auto found = m_connections.find(id);
    if (found == m_connections.end()) return;
    ::close(found->second.socket);
    m_buffered -= found->second.reserved;
    m_connections.erase(found);
  }

  // Bytes the connection may still take in its state: the rest of the head
  // limit, the rest of the body, or a chunk to drop.
  std::size_t readAllowance(const Connection& connection) const {
    switch (connection.state) {
      case State::Head:
        // One byte over the limit is let in, so that advance can tell an overlong head from one
        // still arriving: with a limit of 100, it is the 101st byte that brings the refusal.
        return connection.in.size() > m_limits.headBytes ? 0 : m_limits.headBytes + 1 - connection.in.size();
      case State::Body:
        // Cannot fall below zero, since a connection stays in Body only while it holds less than
        // the whole request.
        return connection.headEnd + connection.head.bodyLength - connection.in.size();
      default:
        return kReadChunk;
    }
  }

  void readSome(std::uint64_t id, Connection& connection) {
    char buffer[kReadChunk];
    const std::size_t allowed = std::min(readAllowance(connection), sizeof buffer);
    // A recv of length 0 returns 0, which the test below would take for the client's close.
    if (allowed == 0) return;
    const ssize_t count = ::recv(connection.socket, buffer, allowed, 0);
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      close(id);  // the client is gone (or done, when lingering)
      return;
    }
    if (count < 0 || connection.state == State::Lingering) return;
    connection.in.append(buffer, static_cast<std::size_t>(count));
    advance(id, connection);
  }

  // Moves the connection on as far as its received bytes allow.
  void advance(std::uint64_t id, Connection& connection) {
    if (connection.state == State::Head) {
      const std::size_t blank = connection.in.find("\r\n\r\n");
      // A head may fill the limit exactly, blank line included. A shorter unfinished one waits for
      // more bytes or its deadline.
      if (blank == std::string::npos || blank + 4 > m_limits.headBytes) {
        if (connection.in.size() > m_limits.headBytes)
          refuse(connection, 431, {}, {},
                 "The request head is longer than " + std::to_string(m_limits.headBytes) + " bytes.");
        return;
      }
      connection.headEnd = blank + 4;
      connection.head = readRequestHead(std::string_view(connection.in).substr(0, connection.headEnd));
      const RequestHead& head = connection.head;
      if (head.refusal != 0) return refuse(connection, head.refusal, head.method, head.path, head.reason);
      // Checked on the announced length, so an oversized body is refused before room is made for
      // it.
      const std::size_t limit = m_handler.bodyLimit(head.method, head.path);
      if (head.bodyLength > limit)
        return refuse(connection, 413, head.method, head.path,
                      "The request is larger than " + std::to_string(limit) + " bytes.");
      // With a limit of 1000 and 900 counted, a head of 50 and a body of 80 are refused, as 1030
      // is too much. Once counted, the bytes stay so until the answer takes their place or the
      // connection closes.
      const std::size_t needed = connection.headEnd + head.bodyLength;
      if (m_buffered + needed > m_limits.bufferedBytes)
        return refuse(connection, 503, head.method, head.path,
                      "The service holds too many requests at once; try again shortly.");
      m_buffered += needed;
      connection.reserved += needed;
      // The one buffer the request is read into and answered from, at the
      // size counted for it.
      connection.in.reserve(needed);
      // The refusals come first, so a refused client is not invited to send its body. One whose
      // body is already here needs no invitation.
      if (head.expectsContinue && connection.in.size() < needed) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        // A connection that has answered nothing yet has room for these.
        if (::send(connection.socket, kContinue.data(), kContinue.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(kContinue.size()))
          return close(id);
      }
      connection.state = State::Body;
      connection.deadline = Clock::now() + transferTime(head.bodyLength);
    }
    // The head's branch runs on into this, because the body may have come with the head, and an
    // empty body is complete already.
    if (connection.state != State::Body) return;
    const std::size_t needed = connection.headEnd + connection.head.bodyLength;
    if (connection.in.size() < needed) return;
    Job job;
    job.connection = id;
    // The request goes to the worker in the buffer it was read into, not as
    // a copy; what the client sent after it stays in a small one of its own.
    std::string following = connection.in.substr(needed);
    connection.in.resize(needed);
    job.request = std::move(connection.in);
    connection.in = std::move(following);
    // The front has dealt with the expectation, so the handler gets a head without it. headEnd no
    // longer fits job.request after this.
    if (connection.head.expectsContinue)
      job.request.replace(0, connection.headEnd,
                          withoutExpectHeaders(std::string_view(job.request).substr(0, connection.headEnd)));
    job.peer = connection.peer;
    // Counts this request first: with a limit of 100, the hundredth is the last. The flag only
    // informs the handler; the connection closes when the answer's close flag says so.
    job.last = ++connection.requests >= m_limits.requestsPerConnection;
    connection.state = State::Answering;
    {
      std::lock_guard lock(m_jobsMutex);
      m_jobs.push_back(std::move(job));
    }
    m_jobsReady.notify_one();
  }

  void takeAnswers() {
    std::deque<Done> done;
    {
      std::lock_guard lock(m_doneMutex);
      // Swapped out whole, so that the workers wait for the lock only briefly.
      done.swap(m_done);
    }
    for (Done& answer : done) {
      const auto found = m_connections.find(answer.connection);
      if (found == m_connections.end()) continue;
      Connection& connection = found->second;
      // The worker has already freed the request, so its bytes come off before the answer is
      // measured against the limit.
      m_buffered -= connection.reserved;
      connection.reserved = 0;
      if (m_buffered + answer.answer.bytes.size() > m_limits.bufferedBytes) {
        refuse(connection, 503, connection.head.method, connection.head.path,
               "The service holds too many answers at once; try again shortly.");
        continue;
      }
      connection.reserved = answer.answer.bytes.size();
      m_buffered += connection.reserved;
      connection.out = std::move(answer.answer.bytes);
      connection.sent = 0;
      connection.closeAfterWrite = answer.answer.close;
      connection.lingerAfterWrite = false;
      connection.state = State::Writing;
      connection.deadline = Clock::now() + transferTime(connection.out.size());
    }
  }

  // Answers the request itself and closes the connection afterwards.
  void refuse(Connection& connection, int status, std::string_view method, std::string_view path,
              const std::string& reason) {
    logRefusal(method, path, status, reason);
    const RequestHandler::Refusal refusal = m_handler.refusal(status, method, path, reason);
    m_buffered -= connection.reserved;
    connection.reserved = 0;
    // The refusal's own bytes are not counted against bufferedBytes, so it can go out even when
    // that limit is its cause.
    connection.out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                     "\r\nContent-Type: " + refusal.contentType +
                     "\r\nContent-Length: " + std::to_string(refusal.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + refusal.body;
    connection.sent = 0;
    connection.in.clear();
    connection.closeAfterWrite = true;
    // Closing a socket with unread bytes can reset the connection and cost the client the refusal,
    // so the rest is read away first.
    connection.lingerAfterWrite = true;
    connection.state = State::Writing;
    connection.deadline = Clock::now() + transferTime(connection.out.size());
  }

  void writeSome(std::uint64_t id, Connection& connection) {
    const ssize_t count = ::send(connection.socket, connection.out.data() + connection.sent,
                                 connection.out.size() - connection.sent, MSG_NOSIGNAL);
    if (count < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) close(id);
      return;
    }
    connection.sent += static_cast<std::size_t>(count);
    // After a partial send the next POLLOUT continues from sent.
    if (connection.sent < connection.out.size()) return;
    m_buffered -= connection.reserved;
    connection.reserved = 0;
    connection.out.clear();
    // clear alone would keep the capacity, and an idle connection would hold memory that is no
    // longer counted.
    connection.out.shrink_to_fit();
    // Ending only the sending side shows the client that the answer is complete while the loop
    // goes on reading.
    if (connection.lingerAfterWrite) {
      ::shutdown(connection.socket, SHUT_WR);
      connection.state = State::Lingering;
      connection.deadline = Clock::now() + m_limits.lingerTime;
      return;
    }
    if (connection.closeAfterWrite) return close(id);
    // The request count carries on across requests. advance must stay the last step, as it may
    // close the connection.
    connection.state = State::Head;
    connection.headEnd = 0;
    connection.head = RequestHead{};
    connection.deadline = Clock::now() + m_limits.headTime;
    advance(id, connection);  // a request sent on before this answer
  }

  void expireDeadlines() {
    const Clock::time_point now = Clock::now();
    // Collected first, because close erases from the table being walked.
    std::vector<std::uint64_t> expired;
    for (const auto& [id, connection] : m_connections)
      if (connection.state != State::Answering && connection.deadline <= now) expired.push_back(id);
    for (const std::uint64_t id : expired) {
      Connection& connection = m_connections.at(id);
      // A connection idle between requests, one still writing and one lingering are closed without
      // a message.
      if ((connection.state == State::Head && !connection.in.empty()) || connection.state == State::Body) {
        // One try to say why; the client has had its time.
        logRefusal(connection.head.method, connection.head.path, 408, "The request took too long.");
        static constexpr std::string_view kTimeout =
            "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(connection.socket, kTimeout.data(), kTimeout.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      close(id);
    }
  }

  RequestHandler& m_handler;
  HttpLimits m_limits;
  std::function<void(const std::string&)> m_log;
  std::vector<int> m_listeners;
  int m_wake = -1;
  // Set by stop on another thread while the loop tests it without a lock.
  std::atomic<bool> m_stopping{false};
  std::thread m_loop;
  std::vector<std::thread> m_workers;

  // Touched by the loop's thread only.
  std::unordered_map<std::uint64_t, Connection> m_connections;
  std::uint64_t m_nextId = 1;
  // The sum of the connections' reserved bytes, so a change to one must change the other.
  std::size_t m_buffered = 0;
  Clock::time_point m_acceptPausedUntil{};

  std::mutex m_jobsMutex;
  std::condition_variable m_jobsReady;
  std::deque<Job> m_jobs;
  // Guarded by m_jobsMutex like m_jobs, since the workers' wait tests both.
  bool m_jobsStopping = false;

  std::mutex m_doneMutex;
  std::deque<Done> m_done;
};

HttpFront::HttpFront(RequestHandler& handler, HttpLimits limits, std::function<void(const std::string&)> log)
    : m_impl(std::make_unique<Impl>(handler, limits, std::move(log))) {}

// Defined here because destroying m_impl needs the complete Impl.
HttpFront::~HttpFront() = default;

int HttpFront::listen(const std::string& address, int port) { return m_impl->listen(address, port); }
void HttpFront::start() { m_impl->start(); }
void HttpFront::stop() { m_impl->stop(); }
void HttpFront::wait() { m_impl->wait(); }

}  // namespace quillmar::localservice
