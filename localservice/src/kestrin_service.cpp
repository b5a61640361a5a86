/*
 * Answers one SOAP request body at a time: handle parses it, picks the operation by name and turns
 * what is thrown on the way into a fault reply with status 500. Login checks or registers an
 * account and stores a new session, whose user id and session id it returns as one text. The
 * project operations expect that same pair back, encrypted, as their session token, and checkToken
 * must accept it before they read or change projects. Accounts, sessions and projects live in the
 * store, so nothing about a caller is kept here between requests.
 */
#include "localservice/kestrin_service.h"

#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <ctime>
#include <exception>
#include <set>

#include "cipher/stored_form.h"
#include "localservice/delete_statement.h"
#include "localservice/password_hash.h"
#include "localservice/wire_text.h"
#include "text/ascii.h"

namespace quillmar::localservice {

namespace {

// A session may be stamped a little ahead of this process's clock (another
// server's clock) and still count as live.
constexpr std::int64_t kClockSkewSeconds = 300;

// Builds a fault that blames the request; the reason is text the client gets to read, so it should
// hold no internal detail.
SoapFault refused(const std::string& reason) { return SoapFault(SoapFault::Side::Client, reason); }

// Turns 16 random bytes into 32 upper-case hex digits, high half first: the byte 0xA7 becomes
// "A7". When the random source fails, the login ends in a Server fault instead of going on with a
// guessable id. A change of length or letter case here must be made in isIssuedSessionId too.
std::string newSessionId() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw SoapFault(SoapFault::Side::Server, "No random bytes for a session id.");
  std::string id;
  for (const unsigned char byte : bytes) {
    id += ascii::kUpperHexDigits[byte >> 4];
    id += ascii::kUpperHexDigits[byte & 0x0F];
  }
  return id;
}

// Accepts just the form newSessionId produces, so lower-case digits or another length are turned
// down before the store is asked.
bool isIssuedSessionId(std::string_view id) {
  if (id.size() != 32) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The store's dates carry the full year and months from 1, while std::tm counts years from 1900
// and months from 0: March 2024 goes in as 124 and 2. timegm reads the fields as UTC, matching
// utcNow, so the machine's time zone has no effect on a session's age.
std::int64_t secondsSinceEpoch(const pq7_tm_t& t) {
  std::tm broken{};
  broken.tm_year = t.tm_year - 1900;
  broken.tm_mon = t.tm_mon - 1;
  broken.tm_mday = t.tm_mday;
  broken.tm_hour = t.tm_hour;
  broken.tm_min = t.tm_min;
  broken.tm_sec = t.tm_sec;
  return static_cast<std::int64_t>(timegm(&broken));
}

}  // namespace

// Gives the current time in the store's date form, shifting year and month the opposite way to
// secondsSinceEpoch. gmtime_r fills a local buffer, so requests on different threads do not share
// one.
pq7_date_t utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm broken{};
  gmtime_r(&now, &broken);
  pq7_date_t date{};
  date.valid = PQ7_DATE_SET;
  date.date_time = {broken.tm_sec,  broken.tm_min,     broken.tm_hour,
                    broken.tm_mday, broken.tm_mon + 1, broken.tm_year + 1900,
                    broken.tm_wday, broken.tm_yday,    0};
  return date;
}

// The builder may be null: projects are then stored but no build is scheduled.
KestrinService::KestrinService(ServiceStore& store, std::string cipherKey,
                               std::chrono::seconds sessionLifetime, ProjectBuilder* builder)
    : m_store(store),
      m_cipherKey(std::move(cipherKey)),
      m_sessionLifetime(sessionLifetime),
      m_builder(builder) {}

SoapHttpReply KestrinService::handle(std::string_view requestBody) {
  // Operations that are recognised but not carried out; listing them changes just the reason in
  // the fault, since an unlisted name is refused as well.
  static const std::set<std::string, std::less<>> kPortTypeOperations = {"ExecuteSQL",
                                                                         "Helper3",
                                                                         "iHelper1",
                                                                         "iHelper2",
                                                                         "iHelper3",
                                                                         "GetAccountsRecordSet",
                                                                         "UpdateAccountsRecords",
                                                                         "DeleteAccountsRecords",
                                                                         "InsertAccountsRecord",
                                                                         "GetSessionRecordSet",
                                                                         "UpdateSessionRecords",
                                                                         "DeleteSessionRecords",
                                                                         "InsertSessionRecord",
                                                                         "UpdateProjectRecords",
                                                                         "GetUserProjectRecordSet"};
  // Parsing happens inside the try, so a body that cannot be parsed is answered with a fault too.
  // A SoapFault keeps the side it was thrown with; other exceptions are reported as the Server's.
  try {
    const SoapRequest request = SoapRequest::parse(requestBody);
    const std::string& operation = request.operation();
    if (operation == "Login") return {200, login(request)};
    if (operation == "GetProjectRecordSet") return {200, getProjectRecordSet(request)};
    if (operation == "DeleteProjectRecords") return {200, deleteProjectRecords(request)};
    if (operation == "InsertProjectRecord") return {200, insertProjectRecord(request)};
    if (kPortTypeOperations.count(operation) != 0) throw refused("not offered");
    throw refused("The operation " + operation + " is not part of KestrinServicePortType.");
  } catch (const SoapFault& fault) {
    return {500, soapFaultReply(fault)};
  } catch (const StoreError& error) {
    return {500, soapFaultReply(SoapFault(SoapFault::Side::Server, error.what()))};
  } catch (const std::exception& error) {
    return {500, soapFaultReply(SoapFault(SoapFault::Side::Server, error.what()))};
  }
}

// A refused logon is an ordinary reply with status 200, not a fault, and reads the same for an
// unknown id, a wrong password or a secret that does not decrypt, so the client cannot tell which
// it was. The decrypted secret is a flag followed by the password: "1abc" registers the user with
// password "abc", "0abc" logs an existing user in.
std::string KestrinService::login(const SoapRequest& request) {
  const std::string userId = request.textParameter("szUserID");
  const std::string secret = request.textParameter("szPassword");
  const auto refusedLogon = [] { return soapTextReply("Login", kRefusedLogon); };
  if (userId.empty() || recordTextProblem(userId, sizeof(accounts_t::sz_UserID) - 1)) return refusedLogon();
  std::string flagAndPassword;
  try {
    flagAndPassword = cipher::DecryptStored(secret, m_cipherKey);
  } catch (const std::exception&) {
    return refusedLogon();
  }
  // At least two characters are needed, so a flag with an empty password is refused for both new
  // and existing users.
  if (flagAndPassword.size() < 2 || (flagAndPassword[0] != '0' && flagAndPassword[0] != '1'))
    return refusedLogon();
  const bool newUser = flagAndPassword[0] == '1';
  const std::string password = flagAndPassword.substr(1);

  std::int32_t uid = 0;
  if (newUser) {
    if (m_store.findAccount(userId)) return refusedLogon();
    const std::string hash = hashPassword(password);
    try {
      uid = m_store.createAccount(userId, hash);
    } catch (const StoreError&) {
      // Registered meanwhile by another request: the id is taken.
      if (m_store.findAccount(userId)) return refusedLogon();
      // The id is still free, so the failure had another cause; handle reports it as a Server
      // fault.
      throw;
    }
  } else {
    const auto account = m_store.findAccount(userId);
    if (!account || !verifyPassword(password, account->passwordHash)) return refusedLogon();
    uid = account->uid;
  }
  // The session is stored before the reply is built, so the id the client receives can already be
  // found by checkToken. For user 17 the reply holds "17:" and 32 hex digits.
  const std::string sessionId = newSessionId();
  m_store.createSession(uid, sessionId, utcNow());
  return soapTextReply("Login", std::to_string(uid) + ":" + sessionId);
}

// Returns only for a live session and throws otherwise, so callers can rely on a positive uid that
// the store has paired with this session id.
KestrinService::Caller KestrinService::checkToken(const std::string& token) {
  const SoapFault invalid = refused("The session token is not valid.");
  std::string plain;
  try {
    plain = cipher::DecryptStored(token, m_cipherKey);
  } catch (const std::exception&) {
    throw invalid;
  }
  // Splits at the first colon; a further one would end up in the session id and fail the hex
  // check.
  const std::size_t colon = plain.find(':');
  if (colon == std::string::npos) throw invalid;
  const std::string_view uidText = std::string_view(plain).substr(0, colon);
  Caller caller;
  caller.sessionId = plain.substr(colon + 1);
  // from_chars stops at the first character that is no digit, so "12x" yields 12 without an error;
  // comparing end with the end of the text is what refuses it. A number too large for the uid sets
  // error.
  const auto [end, error] = std::from_chars(uidText.data(), uidText.data() + uidText.size(), caller.uid);
  if (uidText.empty() || uidText.front() == '-' || error != std::errc() ||
      end != uidText.data() + uidText.size() || caller.uid <= 0 || !isIssuedSessionId(caller.sessionId))
    throw invalid;
  const auto session = m_store.findSession(caller.uid, caller.sessionId);
  if (!session) throw invalid;
  // An unset creation date counts as expired, because no age can be worked out from it.
  if (session->b_Expired || session->d_DateCreated.valid != PQ7_DATE_SET)
    throw refused("The session has expired.");
  // With a lifetime of 3600 seconds, a session aged 3599 is live and one aged 3600 is expired. A
  // stamp 300 seconds ahead gives age -300 and still passes; -301 does not.
  const std::int64_t age =
      secondsSinceEpoch(utcNow().date_time) - secondsSinceEpoch(session->d_DateCreated.date_time);
  if (age < -kClockSkewSeconds || age >= m_sessionLifetime.count()) throw refused("The session has expired.");
  return caller;
}

std::string KestrinService::getProjectRecordSet(const SoapRequest& request) {
  const Caller caller = checkToken(request.textParameter("session-token"));
  if (!request.textParameter("sz-sql-stmt").empty())
    throw refused("Only the empty selection text is accepted: it selects all of the caller's projects.");
  const std::int32_t start = request.intParameter("start");
  const std::int32_t maxRecords = request.intParameter("max-rec");
  if (maxRecords < 0) throw refused("The parameter max-rec is negative.");
  // Records are counted from 1, so a start of 0 or below means the first one; the cast then never
  // sees a negative number.
  const std::uint32_t first = start < 1 ? 1u : static_cast<std::uint32_t>(start);
  return soapProjectListReply("GetProjectRecordSet",
                              m_store.projects(caller.uid, first, static_cast<std::uint32_t>(maxRecords)));
}

std::string KestrinService::deleteProjectRecords(const SoapRequest& request) {
  const Caller caller = checkToken(request.textParameter("session-token"));
  // The statement is not run as SQL: just the session id is taken from it, and the user id comes
  // from the token. That session id may differ from the token's own, so projects of an earlier
  // session can be named.
  const auto sessionId = sessionIdOfProjectDelete(request.textParameter("sz-sql-stmt"));
  if (!sessionId)
    throw refused("Only the statement Delete from Project where SID='<session id>' is accepted.");
  const long deleted = m_store.deleteProjects(caller.uid, *sessionId);
  if (deleted <= 0) throw refused("No project of this user has that session id.");
  return soapIntReply("DeleteProjectRecords", static_cast<std::int32_t>(deleted));
}

std::string KestrinService::insertProjectRecord(const SoapRequest& request) {
  const Caller caller = checkToken(request.textParameter("session-token"));
  const pugi::xml_node record = request.parameter("m-RecPtr");
  if (!record) throw refused("The parameter m-RecPtr is missing.");
  const project_t project = request.projectOf(record);
  // The user id inside the record is the client's own claim; without this comparison a caller
  // could file a project under another user.
  if (project.i_UID != caller.uid) throw refused("The record's i-UID is not the caller's user id.");
  m_store.insertProject(project);
  // Scheduled after the insert, so a project the store failed to take, which throws, is not queued
  // for building.
  if (m_builder) m_builder->schedule({project.i_UID, project.sz_SID, project.sz_DatabaseName});
  return soapIntReply("InsertProjectRecord", 0);
}

}  // namespace quillmar::localservice
