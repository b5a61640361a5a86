// libFuzzer target: replies of each result type, read without limits and
// within tight ones (two items, the reply's own size as expansion budget). A
// reply ends in a result or in a ServiceCallError, never in anything else;
// within limits, no list holds more items than allowed.
//
// The XML parser is a system library without coverage feedback, so random
// bytes rarely get past it. Inputs whose first byte has the high bit set are
// therefore taken as edits of a well-formed toolkit reply instead: the first
// byte picks the reply, each following group of three bytes writes one byte
// at a position (two bytes, modulo the length) and a final odd byte cuts the
// reply there. Other inputs are read as the reply itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "canned_replies.h"
#include "service/service_errors.h"
#include "service/soap_message.h"

namespace {

template <class T>
void read(std::string_view reply) {
  try {
    (void)quillmar::service::soap::ReadResult<T>(reply);
  } catch (const quillmar::service::ServiceCallError&) {}
  quillmar::service::soap::ReadLimits limits;
  limits.maxItems = 2;
  limits.maxExpandedBytes = reply.size();
  try {
    const T result = quillmar::service::soap::ReadResult<T>(reply, limits);
    if constexpr (!std::is_same_v<T, std::string> && !std::is_same_v<T, int>) {
      if (result.size() > limits.maxItems) __builtin_trap();
    }
  } catch (const quillmar::service::ServiceCallError&) {}
}

std::string editedReply(const std::uint8_t* data, std::size_t size) {
  using namespace quillmar::service::test;
  static const std::vector<std::string> replies = [] {
    std::vector<std::string> texts;
    for (const auto& reply : projectListReplies()) texts.emplace_back(reply.text);
    texts.push_back(emptyProjectListReply());
    texts.push_back(faultReply("Session expired", "<detail><e>x</e></detail>"));
    texts.push_back(scalarReply("Login", "<return xsi:type=\"xsd:string\">17:9F3A</return>"));
    texts.push_back(scalarReply("GetSessionRecordSet",
                                "<r SOAP-ENC:arrayType=\"x:session-t[2]\"><item><b-Expired>true</b-Expired>"
                                "<d-DateCreated href=\"#d\"/></item><item SOAP-ENC:position=\"[1]\"/></r>"
                                "<m id=\"d\" SOAP-ENC:root=\"0\"><valid>1</valid></m>"));
    // One record referenced by every item.
    texts.push_back(scalarReply("GetProjectRecordSet",
                                "<r><item href=\"#p\"/><item href=\"#p\"/><item href=\"#p\"/></r>"
                                "<m id=\"p\" SOAP-ENC:root=\"0\"><sz-SID>SSSSSSSSSSSSSSSS</sz-SID>"
                                "<d-DateCreated href=\"#p\"/></m>"));
    return texts;
  }();
  std::string reply = replies[data[0] % replies.size()];
  std::size_t i = 1;
  for (; i + 3 <= size; i += 3) {
    const std::size_t position = (static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % reply.size();
    reply[position] = static_cast<char>(data[i + 2]);
  }
  if (i < size) reply.resize(reply.size() * data[i] / 256);
  return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillmar::service;
  std::string edited;
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] >= 0x80) {
    edited = editedReply(data, size);
    reply = edited;
  }
  read<std::string>(reply);
  read<int>(reply);
  read<ArrayOfaccounts_t>(reply);
  read<ArrayOfsession_t>(reply);
  read<ArrayOfproject_t>(reply);
  read<ArrayOfuserproject_t>(reply);
  try {
    soap::ThrowIfFault(reply);
  } catch (const ServiceFault&) {}
  return 0;
}
