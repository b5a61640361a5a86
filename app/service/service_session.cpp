/*
 * Carries a logon session from the service's reply to later requests. Logon sends the encrypted
 * password, splits the reply and stores both ids in the session; GetProjects and DeleteProject
 * then derive an encrypted token from those ids for each call, through a new proxy. LoadLogin and
 * SaveLogin keep the user id and password in an ini file between runs.
 */
#include "service/service_session.h"

#include <stdexcept>

#include "cipher/stored_form.h"
#include "ini/ini_file.h"
#include "service/kestrin_service.h"

namespace quillmar::service {

namespace {

// Counted in code points, so the id may take more than 48 bytes.
constexpr std::size_t kSessionIdCharacters = 48;

// The first n UTF-8 code points of the text (continuation bytes do not
// start a character), so a cut never splits a character.
std::string_view firstCharacters(std::string_view text, std::size_t n) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0u) == 0x80u) continue;
    // The cut is made only where the next character starts, which keeps all bytes of the n-th one.
    // With n = 2, "aéb" is cut at byte 3, after both bytes of "é".
    if (characters == n) return text.substr(0, i);
    ++characters;
  }
  return text;
}

// A key source that answers the given key text.
cipher::CipherKeySource keyText(std::string_view cipherKey) {
  // The closure owns a copy of the key, so it stays usable after the text behind the view is gone.
  return [key = std::string(cipherKey)] { return key; };
}

}  // namespace

void ServiceSession::SetSID(std::string sessionId) {
  // Decided before the old id is overwritten. Only a change from a set id to an empty one counts
  // as an end; replacing one id by another, or clearing an empty one, does not call
  // m_sessionEnded. The callback runs after the assignment and so finds the id already empty.
  const bool ended = !m_sessionId.empty() && sessionId.empty();
  m_sessionId = std::move(sessionId);
  if (ended && m_sessionEnded) m_sessionEnded();
}

std::string ServiceSession::ServiceAddress() const { return "http://" + m_serverHost + ":" + m_serverPort; }

std::string ServiceSession::GetUploadUrl() const {
  return "http://" + m_serverHost + "/ASPUpload/Upload-Base.ASP";
}

std::string ServiceSession::GetSessionToken(std::string_view cipherKey) const {
  // Without a session the token is empty text, and nothing is encrypted.
  if (m_sessionId.empty()) return {};
  return cipher::EncryptToStored(m_userId + ":" + m_sessionId, cipherKey);
}

LoginReply SplitLoginReply(std::string_view reply) {
  const auto colon = reply.find(':');
  if (colon == std::string_view::npos) return {};
  // Only the first colon separates: "42:ab:cd" gives user id "42" and session id "ab:cd".
  // LoginReply takes the session id first, the reverse of the order in the reply.
  return {std::string(firstCharacters(reply.substr(colon + 1), kSessionIdCharacters)),
          std::string(reply.substr(0, colon))};
}

std::string LoginPasswordParameter(bool newUser, std::string_view password, std::string_view cipherKey) {
  // The flag travels as the first character of the encrypted text: "abc" becomes "1abc" for a new
  // user and "0abc" otherwise.
  std::string flagged = newUser ? "1" : "0";
  flagged += password;
  return cipher::EncryptToStored(flagged, cipherKey);
}

LoginReply Logon(ServiceSession& session, const std::string& userId, std::string_view password, bool newUser,
                 std::string_view cipherKey, const HttpOptions& options) {
  auto service = GetPortType(session.ServiceAddress(), options);
  const std::string passwordParameter = LoginPasswordParameter(newUser, password, cipherKey);
  LoginReply reply = SplitLoginReply(service->Login(userId, passwordParameter));
  // Reached only when Login returned, so a failed call leaves the session as it was. A reply
  // without a colon does not throw: it empties both ids, and ends a session that was open. The
  // session id is set first, so a callback fired here still sees the previous user id.
  session.SetSID(reply.sessionId);
  session.SetUID(reply.userId);
  return reply;
}

StoredLogin LoadLogin(const std::filesystem::path& iniFile, const StoredLogin& current,
                      const cipher::CipherKeySource& cipherKey) noexcept {
  StoredLogin login = current;
  try {
    const ini::IniFile file(iniFile);
    login.userId = file.ReadString(kLoginSection, "UID", current.userId);
    login.password = file.ReadString(kLoginSection, "PWD", current.password);
  } catch (...) {
    // Dropping the partly filled copy keeps user id and password together: a failure after the id
    // was read does not mix it with the old password.
    return current;
  }
  login.password = cipher::ReadStoredPassword(login.password, cipherKey);
  return login;
}

StoredLogin LoadLogin(const std::filesystem::path& iniFile, const StoredLogin& current,
                      std::string_view cipherKey) noexcept {
  try {
    return LoadLogin(iniFile, current, keyText(cipherKey));
  } catch (...) {
    return current;  // no memory for the key's copy
  }
}

// Unlike LoadLogin, this lets exceptions through, so the caller learns that the login was not
// saved.
void SaveLogin(const std::filesystem::path& iniFile, const StoredLogin& login,
               const cipher::CipherKeySource& cipherKey) {
  ini::IniFile file(iniFile);
  cipher::WriteStoredLogon(file, kLoginSection, {{"UID", login.userId, "logon id"}}, "PWD", login.password,
                           cipherKey);
}

void SaveLogin(const std::filesystem::path& iniFile, const StoredLogin& login, std::string_view cipherKey) {
  SaveLogin(iniFile, login, keyText(cipherKey));
}

ArrayOfproject_t GetProjects(const ServiceSession& session, std::string_view cipherKey,
                             const HttpOptions& options) {
  auto service = GetPortType(session.ServiceAddress(), options);
  return service->GetProjectRecordSet(session.GetSessionToken(cipherKey), "", 1, kProjectListLimit);
}

std::string DeleteProjectStatement(std::string_view sessionId) {
  std::string statement = "Delete from Project where SID='";
  for (char c : sessionId) {
    statement += c;
    // A quote inside the id is doubled, since a single one would end the SQL literal early: a'b
    // gives SID='a''b'.
    if (c == '\'') statement += '\'';
  }
  statement += '\'';
  return statement;
}

int DeleteProject(const ServiceSession& session, std::string_view cipherKey,
                  std::string_view projectSessionId, const HttpOptions& options) {
  auto service = GetPortType(session.ServiceAddress(), options);
  // Two sessions can be involved: the token is made from the current one, while the statement
  // names the session id stored with the project. It matches by that id alone, so every project
  // row carrying it is addressed.
  return service->DeleteProjectRecords(session.GetSessionToken(cipherKey),
                                       DeleteProjectStatement(projectSessionId));
}

}  // namespace quillmar::service
