/*
 * Reads the head of an HTTP request: its method, path, body length and whether the client waits
 * for a 100 Continue. readRequestHead splits the request line, then walks the header lines, and
 * returns a refusal status with a reason at the first thing it does not accept.
 * withoutExpectHeaders copies a head without its Expect lines. Both compare header names without
 * regard to ASCII case.
 */
#include "localservice/request_head.h"

#include <charconv>
#include <optional>

namespace quillmar::localservice {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RequestHead readRequestHead(std::string_view head) {
  RequestHead parsed;
  // Fields filled before the refusal stay set in the result.
  const auto refuse = [&](int status, std::string reason) {
    parsed.refusal = status;
    parsed.reason = std::move(reason);
    return parsed;
  };
  const std::size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos) return refuse(400, "The request line does not end.");
  const std::string_view line = head.substr(0, lineEnd);
  const std::size_t firstBlank = line.find(' ');
  // Without the npos check, npos + 1 would wrap to 0 and the search would start over.
  const std::size_t secondBlank =
      firstBlank == std::string_view::npos ? std::string_view::npos : line.find(' ', firstBlank + 1);
  if (firstBlank == 0 || secondBlank == std::string_view::npos || secondBlank == firstBlank + 1)
    return refuse(400, "The request line is not method, target and version.");
  parsed.method = std::string(line.substr(0, firstBlank));
  const std::string_view target = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
  // "/a?x=1" gives "/a"; with neither mark, npos keeps the whole target.
  parsed.path = std::string(target.substr(0, target.find_first_of("?#")));

  std::optional<std::size_t> length;
  for (std::size_t at = lineEnd + 2; at < head.size();) {
    const std::size_t end = head.find("\r\n", at);
    // An empty line ends the headers.
    if (end == std::string_view::npos || end == at) break;
    const std::string_view header = head.substr(at, end - at);
    at = end + 2;
    const std::size_t colon = header.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = header.substr(0, colon);
    const std::string_view value = trimBlanks(header.substr(colon + 1));
    if (equalsIgnoringCase(name, "Transfer-Encoding"))
      return refuse(411, "The request's body must be sent with a Content-Length.");
    if (equalsIgnoringCase(name, "Expect") && equalsIgnoringCase(value, "100-continue"))
      parsed.expectsContinue = true;
    if (!equalsIgnoringCase(name, "Content-Length")) continue;
    std::size_t number = 0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // A repeated header passes if it agrees: 5 and 5 is accepted, 5 and 6 is refused. Signs,
    // trailing characters and numbers too large for size_t are refused too.
    if (value.empty() || error != std::errc() || stop != value.data() + value.size() ||
        (length && *length != number))
      return refuse(400, "The request's Content-Length is not one whole number.");
    length = number;
  }
  // Without a Content-Length the body counts as empty.
  parsed.bodyLength = length.value_or(0);
  return parsed;
}

std::string withoutExpectHeaders(std::string_view head) {
  std::string kept;
  kept.reserve(head.size());
  for (std::size_t at = 0; at < head.size();) {
    std::size_t end = head.find("\r\n", at);
    end = end == std::string_view::npos ? head.size() : end + 2;
    const std::string_view line = head.substr(at, end - at);
    const std::size_t colon = line.find(':');
    // The first line is the request line, whose target may hold a colon, so it is kept unexamined.
    if (at == 0 || colon == std::string_view::npos || !equalsIgnoringCase(line.substr(0, colon), "Expect"))
      kept.append(line);
    at = end;
  }
  return kept;
}

}  // namespace quillmar::localservice
