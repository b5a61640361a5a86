#include "service/service_session.h"

#include <stdexcept>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "ini/ini_file.h"
#include "service/kestrin_service.h"

namespace quillmar::service {

namespace {

constexpr std::size_t kSessionIdCharacters = 48;

// The first n UTF-8 code points of the text (continuation bytes do not
// start a character), so a cut never splits a character.
std::string_view firstCharacters(std::string_view text, std::size_t n) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0u) == 0x80u) continue;
    if (characters == n) return text.substr(0, i);
    ++characters;
  }
  return text;
}

}  // namespace

std::string ServiceSession::ServiceAddress() const { return "http://" + m_serverHost + ":" + m_serverPort; }

std::string ServiceSession::GetUploadUrl() const {
  return "http://" + m_serverHost + "/ASPUpload/Upload-Base.ASP";
}

std::string ServiceSession::GetSessionToken(std::string_view cipherKey) const {
  if (m_sessionId.empty()) return {};
  return cipher::Escape(cipher::EncryptString(m_userId + ":" + m_sessionId, cipherKey));
}

LoginReply SplitLoginReply(std::string_view reply) {
  const auto colon = reply.find(':');
  if (colon == std::string_view::npos) return {};
  return {std::string(firstCharacters(reply.substr(colon + 1), kSessionIdCharacters)),
          std::string(reply.substr(0, colon))};
}

std::string LoginPasswordParameter(bool newUser, std::string_view password, std::string_view cipherKey) {
  std::string flagged = newUser ? "1" : "0";
  flagged += password;
  return cipher::Escape(cipher::EncryptString(flagged, cipherKey));
}

LoginReply Logon(ServiceSession& session, const std::string& userId, std::string_view password, bool newUser,
                 std::string_view cipherKey, const HttpOptions& options) {
  auto service = GetPortType(session.ServiceAddress(), options);
  const std::string passwordParameter = LoginPasswordParameter(newUser, password, cipherKey);
  LoginReply reply = SplitLoginReply(service->Login(userId, passwordParameter));
  session.SetSID(reply.sessionId);
  session.SetUID(reply.userId);
  return reply;
}

StoredLogin LoadLogin(const std::filesystem::path& iniFile, const StoredLogin& current,
                      std::string_view cipherKey) noexcept {
  StoredLogin login = current;
  try {
    const ini::IniFile file(iniFile);
    login.userId = file.ReadString(kLoginSection, "UID", current.userId);
    login.password = file.ReadString(kLoginSection, "PWD", current.password);
  } catch (...) {
    return current;
  }
  try {
    login.password = cipher::DecryptString(cipher::Unescape(login.password), cipherKey);
  } catch (...) {
    // A password that does not decrypt is shown as stored.
  }
  return login;
}

void SaveLogin(const std::filesystem::path& iniFile, const StoredLogin& login, std::string_view cipherKey) {
  // A line break would end the value and let the rest of the id stand in
  // the file as lines of their own.
  if (login.userId.find_first_of("\r\n") != std::string::npos) {
    throw std::invalid_argument("The logon id holds a line break");
  }
  const std::string password = cipher::Escape(cipher::EncryptString(login.password, cipherKey));
  ini::IniFile file(iniFile);
  file.WriteString(kLoginSection, "UID", login.userId);
  file.WriteString(kLoginSection, "PWD", password);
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
    if (c == '\'') statement += '\'';
  }
  statement += '\'';
  return statement;
}

int DeleteProject(const ServiceSession& session, std::string_view cipherKey,
                  std::string_view projectSessionId, const HttpOptions& options) {
  auto service = GetPortType(session.ServiceAddress(), options);
  return service->DeleteProjectRecords(session.GetSessionToken(cipherKey),
                                       DeleteProjectStatement(projectSessionId));
}

}  // namespace quillmar::service
