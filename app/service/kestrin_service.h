// Client of the online service's SOAP port type KestrinServicePortType:
// SOAP 1.1, RPC style with SOAP encoding, UTF-8, namespace
// "urn:KestrinService", empty SOAP action, posted over HTTP.
//
// Usage, one proxy per user action:
//
//   auto service = GetPortType("http://" + host + ":" + port);
//   ArrayOfproject_t projects = service->GetProjectRecordSet(token, "", 1, 512);
//
// Every operation either answers its complete result or throws one of the
// ServiceCallError kinds (service_errors.h); a list is never delivered in
// part, and never with more records than asked for. Each exchange is bounded
// by the proxy's HttpOptions (http_options.h): a service that does not answer
// in time ends in a TransportFailure that says "<operation>: the service at
// http://host:port did not answer within N s", an answer past the size limit
// in a ReplyTooLarge. Running out of memory on the way also ends in a
// TransportFailure. Texts that XML 1.0 cannot carry (control characters other than tab,
// line feed and carriage return, invalid UTF-8) are refused with a
// ConversionFailure before anything is sent; every other text travels and
// comes back unchanged.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "service/http_options.h"
#include "service/kestrin_records.h"

namespace quillmar::service {

inline constexpr const char* kServiceNamespace = "urn:KestrinService";

// A duration as the messages give it: whole seconds and, when there are any,
// the milliseconds as a decimal fraction ("30 s", "0.25 s").
std::string SecondsText(std::chrono::milliseconds duration);

// The external XML name of a parameter, type or member name: every "_"
// written as "-" ("session_token" -> "session-token").
std::string WireName(std::string_view name);

// The port type. Every operation after Login takes the session token as its
// first parameter. Parameters are passed by value; records passed in stay the
// caller's.
class KestrinServicePortType {
 public:
  virtual ~KestrinServicePortType() = default;

  // Answers the reply text: user id, a colon, session id.
  virtual std::string Login(const std::string& szUserID, const std::string& szPassword) = 0;
  virtual int ExecuteSQL(const std::string& session_token, const std::string& szCommand) = 0;
  virtual std::string Helper3(const std::string& session_token, const std::string& szParam1,
                              const std::string& szParam2, const std::string& szParam3) = 0;
  virtual int iHelper1(const std::string& session_token, const std::string& szParam1) = 0;
  virtual int iHelper2(const std::string& session_token, const std::string& szParam1,
                       const std::string& szParam2) = 0;
  virtual int iHelper3(const std::string& session_token, const std::string& szParam1,
                       const std::string& szParam2, const std::string& szParam3) = 0;

  virtual ArrayOfaccounts_t GetAccountsRecordSet(const std::string& session_token,
                                                 const std::string& sz_sql_stmt, int start, int max_rec) = 0;
  virtual int UpdateAccountsRecords(const std::string& session_token, const std::string& sz_sql_where_phrase,
                                    const accounts_t& m_RecPtr) = 0;
  virtual int DeleteAccountsRecords(const std::string& session_token, const std::string& sz_sql_stmt) = 0;
  virtual int InsertAccountsRecord(const std::string& session_token, const accounts_t& m_RecPtr) = 0;

  virtual ArrayOfsession_t GetSessionRecordSet(const std::string& session_token,
                                               const std::string& sz_sql_stmt, int start, int max_rec) = 0;
  virtual int UpdateSessionRecords(const std::string& session_token, const std::string& sz_sql_where_phrase,
                                   const session_t& m_RecPtr) = 0;
  virtual int DeleteSessionRecords(const std::string& session_token, const std::string& sz_sql_stmt) = 0;
  virtual int InsertSessionRecord(const std::string& session_token, const session_t& m_RecPtr) = 0;

  virtual ArrayOfproject_t GetProjectRecordSet(const std::string& session_token,
                                               const std::string& sz_sql_stmt, int start, int max_rec) = 0;
  virtual int UpdateProjectRecords(const std::string& session_token, const std::string& sz_sql_where_phrase,
                                   const project_t& m_RecPtr) = 0;
  virtual int DeleteProjectRecords(const std::string& session_token, const std::string& sz_sql_stmt) = 0;
  virtual int InsertProjectRecord(const std::string& session_token, const project_t& m_RecPtr) = 0;

  virtual ArrayOfuserproject_t GetUserProjectRecordSet(const std::string& session_token,
                                                       const std::string& sz_sql_stmt, int start,
                                                       int max_rec) = 0;
};

// A new proxy bound to the address as its endpoint ("http://" + service host
// + ":" + service port, no path). The proxy owns its HTTP transport and
// releases it with itself. An address that is not "http://", a host name or
// address, ":" and a port number (the empty host and port included) gives a
// proxy whose every call fails with a TransportFailure, without any traffic.
// Throws TransportFailure only when no transport can be created at all.
std::unique_ptr<KestrinServicePortType> GetPortType(const std::string& address,
                                                    const HttpOptions& options = {});

}  // namespace quillmar::service
