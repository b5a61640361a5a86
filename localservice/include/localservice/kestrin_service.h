#pragma once

// The operations of the port type KestrinServicePortType that the desktop
// program calls, over the service store:
//
//   Login(szUserID, szPassword)  szPassword is Escape(EncryptString(flag +
//       password)) with flag "1" (register a new user) or "0" (log on). The
//       answer is "<UID>:<session id>" or, when the logon is refused, a text
//       without a colon. The session id is 32 hexadecimal digits.
//   GetProjectRecordSet(session-token, sz-sql-stmt, start, max-rec)  the
//       caller's own projects; only the empty selection text is accepted.
//   DeleteProjectRecords(session-token, sz-sql-stmt)  only
//       "Delete from Project where SID='...'" (quotes inside doubled) is
//       accepted, for a session id of one of the caller's projects; answers
//       the number of projects deleted.
//   InsertProjectRecord(session-token, m-RecPtr)  adds the caller's project
//       (its i-UID must be the caller's) and hands it to the project builder,
//       when there is one; answers 0.
//
// The session token is Escape(EncryptString(UID + ":" + session id)); it is
// accepted when it decrypts under the service's key to a session of that user
// that is not marked expired and is younger than the session lifetime. Every
// other operation of the port type answers the fault "not offered".

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "localservice/project_builder.h"
#include "localservice/service_store.h"
#include "localservice/soap_message.h"

namespace quillmar::localservice {

struct SoapHttpReply {
  int status = 200;  // 500 for a fault
  std::string body;
};

class KestrinService {
 public:
  // The builder, when given, builds every project added; it must outlive
  // the service.
  KestrinService(ServiceStore& store, std::string cipherKey, std::chrono::seconds sessionLifetime,
                 ProjectBuilder* builder = nullptr);

  // Answers one SOAP request body; never throws.
  SoapHttpReply handle(std::string_view requestBody);

  static constexpr const char* kRefusedLogon = "Logon refused.";

 private:
  struct Caller {
    std::int32_t uid = 0;
    std::string sessionId;
  };

  std::string login(const SoapRequest& request);
  std::string getProjectRecordSet(const SoapRequest& request);
  std::string deleteProjectRecords(const SoapRequest& request);
  std::string insertProjectRecord(const SoapRequest& request);
  Caller checkToken(const std::string& token);

  ServiceStore& m_store;
  std::string m_cipherKey;
  std::chrono::seconds m_sessionLifetime;
  ProjectBuilder* m_builder;
};

// The current time in UTC as a record date (valid 1).
pq7_date_t utcNow();

}  // namespace quillmar::localservice
