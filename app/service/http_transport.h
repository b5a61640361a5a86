// One HTTP exchange over libcurl, as the service client needs it. Internal to
// the service client.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "service/http_options.h"

namespace quillmar::service {

struct HttpRequest {
  std::string url;
  std::string method = "GET";  // "GET" or "POST"
  std::vector<std::string> headers;
  std::string body;
  std::string userAgent;
  bool followRedirects = false;
  // Allowed schemes, as libcurl's protocol list ("http", "http,https").
  std::string protocols = "http";
  bool acceptCookies = false;
};

struct HttpResult {
  // 0 when no answer arrived.
  long status = 0;
  // Empty when the exchange ended normally; else what went wrong.
  std::string error;
  // The exchange ran out of time (connectTimeout or totalTimeout).
  bool timedOut = false;
  // A connection to the server (or the proxy) was made.
  bool connected = false;
  // The body was longer than maxReplyBytes and was broken off.
  bool tooLarge = false;
  bool completed() const noexcept { return error.empty(); }
};

// Called with each run of received body bytes; answers false to stop. It may
// throw: the exception is caught inside the transfer's callback, the
// transfer is broken off, and perform throws it once libcurl has returned.
using BodySink = std::function<bool(std::string_view bytes)>;

// A libcurl easy handle, reused across the exchanges of one owner (one proxy,
// one transfer). Not for use from two threads at once.
class HttpTransport {
 public:
  HttpTransport();
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Runs the request; the body arrives at sink in chunks of at most
  // chunkSize bytes, and at most options.maxReplyBytes bytes in all. Never
  // throws for a network failure: see HttpResult. What the sink throws is
  // thrown again after the transfer, except that running out of memory
  // becomes a TransportFailure that names the address.
  HttpResult perform(const HttpRequest& request, const HttpOptions& options, const BodySink& sink,
                     std::size_t chunkSize = 16384);

 private:
  void* m_handle;
};

}  // namespace quillmar::service
