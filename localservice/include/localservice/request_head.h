#pragma once

// What kestrin-local's HTTP front reads out of a request head (request line
// and headers, up to and with the blank line) before it takes the body: the
// method, the path and the length of the body. The head is the client's
// text; nothing here trusts it beyond the checks named.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar::localservice {

struct RequestHead {
  std::string method;
  std::string path;  // the request target without its query or fragment
  std::size_t bodyLength = 0;
  bool expectsContinue = false;  // "Expect: 100-continue"
  int refusal = 0;               // the status that refuses the head, or 0
  std::string reason;            // why, as a sentence
};

// Reads a head that ends with CR LF CR LF. Refuses with 400 a request line
// that is not method, target and version, and a Content-Length that is not
// one whole number (or given twice with different values); with 411 any
// Transfer-Encoding, since only bodies of announced length are taken. Header
// names are compared without regard to case.
RequestHead readRequestHead(std::string_view head);

// The head without its Expect header lines.
std::string withoutExpectHeaders(std::string_view head);

}  // namespace quillmar::localservice
