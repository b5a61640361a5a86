/*
 * Lets the program call the online service's operations as ordinary C++ methods. Each method only
 * names its operation and lists its parameters; the private template call does the rest: it checks
 * the address, builds the SOAP request, posts it, sorts out failures and reads the reply into the
 * result type. Failures leave as exceptions whose text mostly starts with the operation and the
 * address. GetPortType creates the proxy, which keeps one address, one set of limits and one
 * transport for its lifetime.
 */
#include "service/kestrin_service.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "service/http_transport.h"
#include "service/service_errors.h"
#include "service/soap_message.h"

namespace quillmar::service {

namespace {

using soap::Parameter;

// Explicit ranges keep the test independent of the locale and refuse every byte outside ASCII.
bool isHostCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "http://" host ":" port, with a host name or IPv4 address (letters, digits,
// "-" and "."), or an IPv6 address in brackets, and a port from 1 to 65535.
bool isServiceAddress(std::string_view address) {
  constexpr std::string_view scheme = "http://";
  if (!address.starts_with(scheme)) return false;
  address.remove_prefix(scheme.size());
  const auto colon = address.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = address.substr(0, colon);
  const std::string_view port = address.substr(colon + 1);
  bool hostValid = false;
  // More than two characters means that something stands between the brackets. Only the characters
  // are checked, not whether they form a valid IPv6 address.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    const auto inner = host.substr(1, host.size() - 2);
    hostValid = std::all_of(inner.begin(), inner.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
             c == '.';
    });
  } else {
    hostValid = !host.empty() && std::all_of(host.begin(), host.end(), isHostCharacter);
  }
  unsigned number = 0;
  // from_chars takes neither blanks nor a sign for an unsigned number and stops at the first other
  // character, so comparing end with the end of the text refuses "80a". "99999" parses but fails
  // the range check.
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  const bool portValid = !port.empty() && port.size() <= 5 && error == std::errc() &&
                         end == port.data() + port.size() && number >= 1 && number <= 65535;
  return hostValid && portValid;
}

// Holds one transport that its calls share, so a proxy must not be used from two threads at once.
// The quoted strings in the methods are what the request is built from; renaming a C++ argument
// does not change it, but changing a string does.
class KestrinServiceProxy final : public KestrinServicePortType {
 public:
  KestrinServiceProxy(std::string address, const HttpOptions& options)
      : m_address(std::move(address)), m_options(options) {}

  std::string Login(const std::string& szUserID, const std::string& szPassword) override {
    return call<std::string>("Login", {{"szUserID", szUserID}, {"szPassword", szPassword}});
  }
  int ExecuteSQL(const std::string& session_token, const std::string& szCommand) override {
    return call<int>("ExecuteSQL", {{"session_token", session_token}, {"szCommand", szCommand}});
  }
  std::string Helper3(const std::string& session_token, const std::string& szParam1,
                      const std::string& szParam2, const std::string& szParam3) override {
    return call<std::string>("Helper3", {{"session_token", session_token},
                                         {"szParam1", szParam1},
                                         {"szParam2", szParam2},
                                         {"szParam3", szParam3}});
  }
  int iHelper1(const std::string& session_token, const std::string& szParam1) override {
    return call<int>("iHelper1", {{"session_token", session_token}, {"szParam1", szParam1}});
  }
  int iHelper2(const std::string& session_token, const std::string& szParam1,
               const std::string& szParam2) override {
    return call<int>("iHelper2",
                     {{"session_token", session_token}, {"szParam1", szParam1}, {"szParam2", szParam2}});
  }
  int iHelper3(const std::string& session_token, const std::string& szParam1, const std::string& szParam2,
               const std::string& szParam3) override {
    return call<int>("iHelper3", {{"session_token", session_token},
                                  {"szParam1", szParam1},
                                  {"szParam2", szParam2},
                                  {"szParam3", szParam3}});
  }

  // In each record family the array type given here decides how the reply is read, while the
  // record type of an update or insert is deduced from the argument.
  ArrayOfaccounts_t GetAccountsRecordSet(const std::string& session_token, const std::string& sz_sql_stmt,
                                         int start, int max_rec) override {
    return recordSet<ArrayOfaccounts_t>("GetAccountsRecordSet", session_token, sz_sql_stmt, start, max_rec);
  }
  int UpdateAccountsRecords(const std::string& session_token, const std::string& sz_sql_where_phrase,
                            const accounts_t& m_RecPtr) override {
    return updateRecords("UpdateAccountsRecords", session_token, sz_sql_where_phrase, m_RecPtr);
  }
  int DeleteAccountsRecords(const std::string& session_token, const std::string& sz_sql_stmt) override {
    return deleteRecords("DeleteAccountsRecords", session_token, sz_sql_stmt);
  }
  int InsertAccountsRecord(const std::string& session_token, const accounts_t& m_RecPtr) override {
    return insertRecord("InsertAccountsRecord", session_token, m_RecPtr);
  }

  ArrayOfsession_t GetSessionRecordSet(const std::string& session_token, const std::string& sz_sql_stmt,
                                       int start, int max_rec) override {
    return recordSet<ArrayOfsession_t>("GetSessionRecordSet", session_token, sz_sql_stmt, start, max_rec);
  }
  int UpdateSessionRecords(const std::string& session_token, const std::string& sz_sql_where_phrase,
                           const session_t& m_RecPtr) override {
    return updateRecords("UpdateSessionRecords", session_token, sz_sql_where_phrase, m_RecPtr);
  }
  int DeleteSessionRecords(const std::string& session_token, const std::string& sz_sql_stmt) override {
    return deleteRecords("DeleteSessionRecords", session_token, sz_sql_stmt);
  }
  int InsertSessionRecord(const std::string& session_token, const session_t& m_RecPtr) override {
    return insertRecord("InsertSessionRecord", session_token, m_RecPtr);
  }

  ArrayOfproject_t GetProjectRecordSet(const std::string& session_token, const std::string& sz_sql_stmt,
                                       int start, int max_rec) override {
    return recordSet<ArrayOfproject_t>("GetProjectRecordSet", session_token, sz_sql_stmt, start, max_rec);
  }
  int UpdateProjectRecords(const std::string& session_token, const std::string& sz_sql_where_phrase,
                           const project_t& m_RecPtr) override {
    return updateRecords("UpdateProjectRecords", session_token, sz_sql_where_phrase, m_RecPtr);
  }
  int DeleteProjectRecords(const std::string& session_token, const std::string& sz_sql_stmt) override {
    return deleteRecords("DeleteProjectRecords", session_token, sz_sql_stmt);
  }
  int InsertProjectRecord(const std::string& session_token, const project_t& m_RecPtr) override {
    return insertRecord("InsertProjectRecord", session_token, m_RecPtr);
  }

  // These records can only be read: this class has no update, delete or insert for them.
  ArrayOfuserproject_t GetUserProjectRecordSet(const std::string& session_token,
                                               const std::string& sz_sql_stmt, int start,
                                               int max_rec) override {
    return recordSet<ArrayOfuserproject_t>("GetUserProjectRecordSet", session_token, sz_sql_stmt, start,
                                           max_rec);
  }

 private:
  // The four operations every record family offers, by operation name.
  template <class Array>
  Array recordSet(std::string_view operation, const std::string& token, const std::string& statement,
                  int start, int maxRecords) {
    // maxRecords is used twice: it is sent to the service as a parameter and also limits what is
    // accepted back, so a service that ignores max_rec cannot deliver more.
    return call<Array>(
        operation,
        {{"session_token", token}, {"sz_sql_stmt", statement}, {"start", start}, {"max_rec", maxRecords}},
        maxRecords);
  }
  // The record is passed by pointer, not copied. That holds because call builds the request text
  // before it returns, while the caller's record still exists.
  template <class Record>
  int updateRecords(std::string_view operation, const std::string& token, const std::string& wherePhrase,
                    const Record& record) {
    return call<int>(operation,
                     {{"session_token", token}, {"sz_sql_where_phrase", wherePhrase}, {"m_RecPtr", &record}});
  }
  int deleteRecords(std::string_view operation, const std::string& token, const std::string& statement) {
    return call<int>(operation, {{"session_token", token}, {"sz_sql_stmt", statement}});
  }
  // Takes no where phrase; otherwise the record travels as in updateRecords.
  template <class Record>
  int insertRecord(std::string_view operation, const std::string& token, const Record& record) {
    return call<int>(operation, {{"session_token", token}, {"m_RecPtr", &record}});
  }

  // maxRecords: the number of records asked for; an answer of more is
  // refused (none asked for when it is not positive).
  template <class Result>
  Result call(std::string_view operation, const std::vector<Parameter>& parameters, int maxRecords = 0) {
    // Checked on every call rather than on construction, so a proxy with an unusable address can
    // be created and fails at its first operation, before anything is sent.
    if (!isServiceAddress(m_address)) {
      throw TransportFailure("\"" + m_address + "\" is not the address of a service (http://host:port)");
    }
    const std::string where = std::string(operation) + ": the service at " + m_address;
    try {
      HttpRequest request;
      request.url = m_address;
      request.method = "POST";
      // "Expect:" without a value removes the header of that name that libcurl may add to larger
      // POST requests, which would make it wait for an interim answer before sending the body.
      request.headers = {"Content-Type: text/xml; charset=\"utf-8\"", "SOAPAction: \"\"", "Expect:"};
      request.body = soap::BuildRequest(operation, parameters);
      std::string reply;
      // The sink always asks for more; the transport alone enforces the size limit. If append runs
      // out of memory, perform turns that into a TransportFailure.
      const HttpResult result = m_transport.perform(request, m_options, [&](std::string_view bytes) {
        reply.append(bytes);
        return true;
      });
      // The order of these checks matters: an oversized or timed-out exchange also carries an
      // error text, so testing completed() first would hide the more exact failure. The status and
      // body are looked at only after the transfer ended normally.
      if (result.tooLarge) {
        throw ReplyTooLarge(
            where + " answered more than " + std::to_string(m_options.maxReplyBytes) + " bytes",
            m_options.maxReplyBytes, result.status);
      }
      // Names the limit that ran out. With 10 s to connect and 30 s in all, an unreached server is
      // reported with 10 s; with only 5 s in all it is 5 s, because the total also covers
      // connecting.
      if (result.timedOut) {
        throw TransportFailure(
            result.connected ? where + " did not answer within " + SecondsText(m_options.totalTimeout)
                             : where + " could not be reached within " +
                                   SecondsText(std::min(m_options.connectTimeout, m_options.totalTimeout)),
            result.status);
      }
      if (!result.completed()) {
        throw TransportFailure(
            where + (result.connected ? " failed: " : " could not be reached: ") + result.error,
            result.status);
      }
      // Redirects are not followed, as the request leaves that option off, so a 3xx answer ends
      // here as well.
      if (result.status < 200 || result.status > 299) {
        // Toolkits answer faults with an error status (500) as often as
        // with 200; anything else under an error status is a failed
        // exchange.
        soap::ThrowIfFault(reply);
        throw TransportFailure(where + " answered HTTP status " + std::to_string(result.status),
                               result.status);
      }
      // The byte limit of the transfer serves again as the budget for expanded values. Without a
      // positive maxRecords, maxItems keeps its default.
      soap::ReadLimits limits;
      limits.maxExpandedBytes = m_options.maxReplyBytes;
      if (maxRecords > 0) limits.maxItems = static_cast<std::size_t>(maxRecords);
      // Only a ConversionFailure gets the operation and address put in front; other exceptions
      // pass this handler as they are.
      try {
        return soap::ReadResult<Result>(reply, limits);
      } catch (const ConversionFailure& failure) {
        throw ConversionFailure(where + " gave a reply that cannot be read: " + failure.what());
      }
    } catch (const std::bad_alloc&) {
      // Whatever could not be held is given up with the exchange.
      throw TransportFailure(where + " failed: out of memory for the reply");
    }
  }

  std::string m_address;
  HttpOptions m_options;
  // Kept across calls so that an open connection can be reused. Its constructor can throw
  // TransportFailure, and then no proxy comes into being.
  HttpTransport m_transport;
};

}  // namespace

// Whole seconds show no decimals: 30000 ms gives "30 s".
std::string SecondsText(std::chrono::milliseconds duration) {
  const auto milliseconds = duration.count();
  std::string text = std::to_string(milliseconds / 1000);
  if (const auto fraction = milliseconds % 1000; fraction != 0) {
    // Adding 1000 keeps the leading zeros of the fraction: for 1050 ms, 50 becomes "1050", then
    // "050", then "05", and the result is "1.05 s". The loop that strips zeros ends because a
    // fraction other than 0 has another digit.
    std::string digits = std::to_string(1000 + fraction).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text + " s";
}

// "sz_sql_stmt" becomes "sz-sql-stmt"; a name without underscores comes back unchanged.
std::string WireName(std::string_view name) {
  std::string wire(name);
  std::replace(wire.begin(), wire.end(), '_', '-');
  return wire;
}

// Sends nothing, but creating the transport loads libcurl and can therefore throw
// TransportFailure. The address and options are copied, so later changes to the caller's objects
// have no effect.
std::unique_ptr<KestrinServicePortType> GetPortType(const std::string& address, const HttpOptions& options) {
  return std::make_unique<KestrinServiceProxy>(address, options);
}

}  // namespace quillmar::service
