// Time limits of the HTTP exchanges with the online service. Every exchange
// is bounded: a server that accepts the connection and then stays silent ends
// in a TransportFailure once totalTimeout has passed.
#pragma once

#include <chrono>

namespace quillmar::service {

struct HttpOptions {
  // Time to establish the TCP connection.
  std::chrono::milliseconds connectTimeout{30'000};
  // Time for the whole exchange, from connecting to the last byte of the
  // answer.
  std::chrono::milliseconds totalTimeout{120'000};
};

}  // namespace quillmar::service
