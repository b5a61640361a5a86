// The steps of a submission that need no window: the project record sent
// after the upload and its insertion at the online service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/http_options.h"
#include "service/kestrin_records.h"
#include "service/service_session.h"

namespace quillmar::service {

// The user id of a session as a number: an optional minus sign and decimal
// digits only, within the range of int; none for any other text.
std::optional<int> DecimalUserId(std::string_view userId) noexcept;

// What the wizard knows of the submitted project.
struct SubmittedProject {
  std::string databaseName;
  std::string serviceName;
  std::string codeVersion;
  int codeType = 0;
};

// The record of a new project of the session: user id and session id of the
// session, the project's names, status 0, its code type, a creation date
// the service stamps when it writes the record (valid 0) and no processing
// date. Throws std::invalid_argument when the session's user id is not a
// decimal number.
project_t ProjectRecord(const ServiceSession& session, const SubmittedProject& project);

// Adds the project record at the service (InsertProjectRecord on a proxy for
// the session's service address, with its session token). True exactly when
// the operation answers 0; false on any failure on the way: a user id that
// is not decimal, a fault, an HTTP failure, a reply that cannot be read, a
// token that cannot be made. When the call to the service failed and failure
// is given, it receives the line that says what failed (ServiceFailureDetail).
bool InsertProject(const ServiceSession& session, std::string_view cipherKey, const SubmittedProject& project,
                   const HttpOptions& options = {}, std::string* failure = nullptr) noexcept;

}  // namespace quillmar::service
