/*
 * Runs one blocking HTTP exchange on a reusable libcurl handle and reports network trouble as data
 * rather than as exceptions. The caller's request and limits become handle options, the transfer
 * feeds each run of body bytes through a C callback to the caller's sink, and a context on the
 * stack carries the callback's verdict back. Once libcurl has returned, that verdict and libcurl's
 * own code are merged into the result, or the sink's exception is thrown again.
 */
#include "service/http_transport.h"

#include <exception>
#include <limits>
#include <mutex>
#include <new>

#include <curl/curl.h>

#include "clientlibs/client_library.h"
#include "service/service_errors.h"

namespace quillmar::service {

namespace {

// Global initialisation happens once per process; threads that create their first transport
// together wait here until it is done. It calls into libcurl, so the library must have been loaded
// before.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, shared by perform and receiveBody.
struct SinkContext {
  const BodySink* sink = nullptr;
  std::size_t limit = 0;
  std::size_t received = 0;
  bool stopped = false;
  bool tooLarge = false;
  // What the sink threw; thrown again once libcurl has returned.
  std::exception_ptr failure;
};

// libcurl's write callback. No exception may leave it: libcurl is C and
// would be left in the middle of its transfer. A failure breaks the transfer
// off instead.
size_t receiveBody(char* data, size_t size, size_t count, void* context) noexcept {
  auto* sinkContext = static_cast<SinkContext*>(context);
  const size_t bytes = size * count;
  try {
    // received never passes limit, so the subtraction cannot wrap, whereas a sum could. With limit
    // 2049 and 2000 bytes received, a run of 100 exceeds the 49 left and is dropped whole; the
    // sink sees none of it.
    if (bytes > sinkContext->limit - sinkContext->received) {
      sinkContext->tooLarge = true;
      return CURL_WRITEFUNC_ERROR;
    }
    sinkContext->received += bytes;
    if (!(*sinkContext->sink)(std::string_view(data, bytes))) {
      sinkContext->stopped = true;
      return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
  } catch (...) {
    sinkContext->failure = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
}

class HeaderList {
 public:
  explicit HeaderList(const std::vector<std::string>& headers) {
    for (const auto& header : headers) {
      auto* appended = curl_slist_append(m_list, header.c_str());
      if (!appended) throw TransportFailure("Out of memory for the request headers");
      m_list = appended;
    }
  }
  ~HeaderList() { curl_slist_free_all(m_list); }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  curl_slist* get() const noexcept { return m_list; }

 private:
  curl_slist* m_list = nullptr;
};

}  // namespace

HttpTransport::HttpTransport() {
  // libcurl is loaded by the first transport; a failure to load it is a
  // transport failure whose text names the library.
  try {
    clientlibs::load(clientlibs::ClientLibrary::Curl);
  } catch (const clientlibs::LibraryUnavailable& failure) {
    throw TransportFailure(failure.what());
  }
  initialiseCurlOnce();
  m_handle = curl_easy_init();
  if (!m_handle) throw TransportFailure("The HTTP transport could not be created");
}

HttpTransport::~HttpTransport() { curl_easy_cleanup(static_cast<CURL*>(m_handle)); }

HttpResult HttpTransport::perform(const HttpRequest& request, const HttpOptions& options,
                                  const BodySink& sink, std::size_t chunkSize) {
  CURL* curl = static_cast<CURL*>(m_handle);
  // Clears the options of the previous exchange, including its pointers to objects that are gone;
  // open connections are kept for reuse.
  curl_easy_reset(curl);
  // libcurl keeps a pointer to this list, not a copy, so it must outlive the transfer.
  HeaderList headers(request.headers);
  SinkContext context;
  context.sink = &sink;
  context.limit = options.maxReplyBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(chunkSize));
  // An announced length past the limit is refused before the body is read.
  if (options.maxReplyBytes < static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &context);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  if (!request.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (request.acceptCookies) curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The body is not copied: request must stay unchanged until the transfer ends. The explicit
    // size lets it hold NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl_easy_perform(curl);
  HttpResult result;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_off_t connectTime = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
  // Either sign is enough, since a status can only have come over a connection.
  result.connected = connectTime > 0 || result.status != 0;
  result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
  // The first case is a body that outgrew the limit while arriving, the second an announced length
  // that libcurl refused.
  result.tooLarge = context.tooLarge || code == CURLE_FILESIZE_EXCEEDED;
  if (context.failure) {
    try {
      // Exceptions other than bad_alloc pass through unchanged.
      std::rethrow_exception(context.failure);
    } catch (const std::bad_alloc&) {
      throw TransportFailure("Out of memory while receiving the answer from " + request.url, result.status);
    }
  }
  // A sink that answers false makes libcurl report a write error; that is a wanted end, so error
  // stays empty.
  if (code != CURLE_OK && !(context.stopped && code == CURLE_WRITE_ERROR)) {
    result.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  }
  return result;
}

}  // namespace quillmar::service
