/*
 * Turns a session and a submitted project into a record and sends it to the service. InsertProject
 * builds the record through ProjectRecord, which relies on DecimalUserId for the user id, and
 * reduces the outcome to true or false.
 */
#include "service/project_submission.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "service/kestrin_service.h"
#include "service/failure_text.h"

namespace quillmar::service {

std::optional<int> DecimalUserId(std::string_view userId) noexcept {
  const char* first = userId.data();
  const char* last = userId.data() + userId.size();
  // from_chars takes a minus sign but no plus sign, blanks or other bases,
  // and fails on an empty text or a sign without digits.
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value, 10);
  // Parsing stops at the first character that is no digit, so "12a" yields 12 but leaves end
  // before last and is refused. "2147483648" is refused through the error code where int has 32
  // bits.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

project_t ProjectRecord(const ServiceSession& session, const SubmittedProject& project) {
  const auto userId = DecimalUserId(session.UID());
  if (!userId) throw std::invalid_argument("'" + session.UID() + "' is not a valid integer value");
  project_t record;
  record.i_UID = *userId;
  record.sz_SID = session.SID();
  record.sz_DatabaseName = project.databaseName;
  record.sz_ServiceName = project.serviceName;
  record.sz_CodeVersion = project.codeVersion;
  record.i_Status = 0;
  record.i_CodeType = project.codeType;
  record.d_DateCreated = date_t{0, std::nullopt};
  return record;
}

bool InsertProject(const ServiceSession& session, std::string_view cipherKey, const SubmittedProject& project,
                   const HttpOptions& options, std::string* failure) noexcept {
  try {
    // Built before the proxy, so a user id that is not decimal ends the attempt without any
    // traffic.
    const project_t record = ProjectRecord(session, project);
    const auto portType = GetPortType(session.ServiceAddress(), options);
    // An answer other than 0 returns false without touching failure, so a caller can get false and
    // no text.
    return portType->InsertProjectRecord(session.GetSessionToken(cipherKey), record) == 0;
  } catch (const ServiceCallError& error) {
    // Composing or storing the text can itself throw, and an exception leaving this noexcept
    // function would end the program.
    try {
      if (failure != nullptr) *failure = ServiceFailureDetail(error, session.ServiceAddress());
    } catch (...) {
      // The record was not added all the same.
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace quillmar::service
