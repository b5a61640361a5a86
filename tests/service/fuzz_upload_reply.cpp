// libFuzzer target: the upload page's reply and the logon reply. The upload
// check must agree with a plain restatement of its rule, and the logon split
// must answer parts of the reply, the session id cut to 48 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "service/service_session.h"
#include "service/transfers.h"

namespace {

bool restatedRule(std::string_view reply) {
  std::string text(reply.substr(0, 2049));
  text = text.substr(0, text.find('\0'));
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= 0x20) ++first;
  std::size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20) --last;
  std::string head = text.substr(first, std::min<std::size_t>(7, last - first));
  for (auto& c : head) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return head == "SUCCESS";
}

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (quillmar::service::IsUploadConfirmed(reply) != restatedRule(reply)) std::abort();

  const auto split = quillmar::service::SplitLoginReply(reply);
  const auto colon = reply.find(':');
  if (colon == std::string_view::npos) {
    if (!split.sessionId.empty() || !split.userId.empty()) std::abort();
  } else {
    if (split.userId != reply.substr(0, colon)) std::abort();
    if (!reply.substr(colon + 1).starts_with(split.sessionId)) std::abort();
    if (characters(split.sessionId) > 48) std::abort();
    if (split.sessionId.size() < reply.size() - colon - 1 && characters(split.sessionId) != 48) std::abort();
  }
  return 0;
}
