// Splitting the "[host[:port]@]database" connect text.
#include <charconv>

#include "backend.h"

namespace quillmar::sqlapi {

namespace {

// The code -1 keeps the backend rule that every failure carries a non-zero native code.
[[noreturn]] void throwBadPort(const std::string& dbString) {
  throw SAException(SAString("Invalid port in connect text \"" + dbString + "\""), -1);
}

unsigned parsePort(std::string_view text, const std::string& dbString) {
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars takes no sign or leading space and stops at the first non-digit, so "5432x" fails
  // on the end check and an overflowing number on the error. Zero is refused because port 0 means
  // "not given".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port == 0 || port > 65535)
    throwBadPort(dbString);
  return port;
}

}  // namespace

HostDatabase splitHostDatabase(const std::string& dbString) {
  HostDatabase result;
  // Later "@" signs stay in the database name: "h@a@b" gives host "h" and database "a@b".
  const std::size_t at = dbString.find('@');
  if (at == std::string::npos) {
    result.database = dbString;
    return result;
  }
  result.database = dbString.substr(at + 1);
  const std::string_view server = std::string_view(dbString).substr(0, at);
  if (!server.empty() && server.front() == '[') {
    // "[address]" or "[address]:port", for IPv6 addresses.
    const std::size_t close = server.find(']');
    if (close == std::string_view::npos) {
      result.host = std::string(server);
      return result;
    }
    result.host = std::string(server.substr(1, close - 1));
    const std::string_view after = server.substr(close + 1);
    if (!after.empty()) {
      // Only a port may follow the bracket, so "[::1]5432@db" throws.
      if (after.front() != ':') throwBadPort(dbString);
      result.port = parsePort(after.substr(1), dbString);
    }
    return result;
  }
  const std::size_t colon = server.find(':');
  // Exactly one colon marks a port: "h:3307@db" gives port 3307, "h:@db" throws, and "::1@db"
  // keeps "::1" whole with port 0.
  if (colon != std::string_view::npos && server.find(':', colon + 1) == std::string_view::npos) {
    result.host = std::string(server.substr(0, colon));
    result.port = parsePort(server.substr(colon + 1), dbString);
  } else {
    // No port, or a bare IPv6 address.
    result.host = std::string(server);
  }
  return result;
}

}  // namespace quillmar::sqlapi
