// libFuzzer target: kestrin-local's reading of a request (the head as the
// HTTP front reads it; the body: envelope, XML references, record members,
// the accepted deletion text, upload names) and the reply written from what
// was read, which must stay well-formed XML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "localservice/delete_statement.h"
#include "localservice/file_names.h"
#include "localservice/request_head.h"
#include "localservice/soap_message.h"
#include "localservice/wire_text.h"

using namespace quillmar::localservice;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  sessionIdOfProjectDelete(input);
  uploadStoreName(input);
  isPlainFileName(input);
  decodeXmlReferences(input);
  logSafeText(input);
  const RequestHead head = readRequestHead(input);
  if (head.refusal == 0 && head.method.empty()) std::abort();
  withoutExpectHeaders(input);
  try {
    const SoapRequest request = SoapRequest::parse(input);
    const pugi::xml_node record = request.parameter("m-RecPtr");
    std::vector<project_t> projects;
    if (record) projects.push_back(request.projectOf(record));
    const std::string replies[] = {
        soapProjectListReply(request.operation(), projects),
        soapTextReply(request.operation(), request.textParameter("session-token"))};
    for (const std::string& reply : replies) {
      pugi::xml_document check;
      if (!check.load_buffer(reply.data(), reply.size())) std::abort();
    }
  } catch (const SoapFault&) {}
  return 0;
}
