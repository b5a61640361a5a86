// The client libraries' functions whose argument list ends in "...", which
// the generated files leave out: each reads its one trailing argument as the
// library itself reads it and hands it on.
#include <curl/curl.h>

#include <cstdarg>

#include "clientlibs/client_library.h"

namespace {

// A function pointer passed through "...".
using AnyFunction = void (*)();

}  // namespace

extern "C" {

// The option's number says the value's type, as libcurl reads it: a long
// below 10000, an object pointer below 20000, a function pointer below
// 30000, a curl_off_t below 40000, and a blob pointer from there.
CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
  static const auto resolved = QUILLMAR_CLIENT_FUNCTION(Curl, curl_easy_setopt);
  std::va_list arguments;
  va_start(arguments, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    const long value = va_arg(arguments, long);
    result = resolved(handle, option, value);
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    void* value = va_arg(arguments, void*);
    result = resolved(handle, option, value);
  } else if (option < CURLOPTTYPE_OFF_T) {
    const AnyFunction value = va_arg(arguments, AnyFunction);
    result = resolved(handle, option, value);
  } else if (option < CURLOPTTYPE_BLOB) {
    const curl_off_t value = va_arg(arguments, curl_off_t);
    result = resolved(handle, option, value);
  } else {
    void* value = va_arg(arguments, void*);
    result = resolved(handle, option, value);
  }
  va_end(arguments);
  return result;
}

// Every piece of information is answered through one pointer.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
  static const auto resolved = QUILLMAR_CLIENT_FUNCTION(Curl, curl_easy_getinfo);
  std::va_list arguments;
  va_start(arguments, info);
  void* target = va_arg(arguments, void*);
  va_end(arguments);
  return resolved(handle, info, target);
}

}  // extern "C"
