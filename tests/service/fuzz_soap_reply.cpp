// libFuzzer target: any bytes as a reply of each result type. A reply ends
// in a result or in a ServiceCallError, never in anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "service/service_errors.h"
#include "service/soap_message.h"

namespace {

template <class T>
void read(std::string_view reply) {
    try {
        (void)quillmar::service::soap::ReadResult<T>(reply);
    } catch (const quillmar::service::ServiceCallError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    using namespace quillmar::service;
    read<std::string>(reply);
    read<int>(reply);
    read<ArrayOfaccounts_t>(reply);
    read<ArrayOfsession_t>(reply);
    read<ArrayOfproject_t>(reply);
    read<ArrayOfuserproject_t>(reply);
    try {
        soap::ThrowIfFault(reply);
    } catch (const ServiceFault&) {
    }
    return 0;
}
