// The session with the online service: where the service is (host and
// port), who is logged on (user id and session id), the session token every
// call after the logon carries, the logon itself and the stored logon of the
// program ini file (section "DnmrLogin").
//
// The cipher key is passed in by the caller (quillmar::cipher::CipherKeySetting
// reads the configured one); every function here that encrypts or decrypts
// uses only the key it is given.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "cipher/stored_logon.h"
#include "service/http_options.h"
#include "service/kestrin_records.h"

namespace quillmar::service {

// Session state, all texts, all empty at start. It lives in memory only.
class ServiceSession {
 public:
  void SetServerHost(std::string host) { m_serverHost = std::move(host); }
  void SetServerPort(std::string port) { m_serverPort = std::move(port); }
  // Stores the session id. When it was not empty and the new one is (a
  // refused logon, a logon reply without a session id, a submission starting
  // afresh), the session has ended: the listener of OnSessionEnded is called
  // once the new id is stored.
  void SetSID(std::string sessionId);
  void SetUID(std::string userId) { m_userId = std::move(userId); }

  const std::string& ServerHost() const noexcept { return m_serverHost; }
  const std::string& ServerPort() const noexcept { return m_serverPort; }
  const std::string& SID() const noexcept { return m_sessionId; }
  const std::string& UID() const noexcept { return m_userId; }

  // A session exists exactly when the session id is not empty.
  bool HasSession() const noexcept { return !m_sessionId.empty(); }

  // Whom SetSID tells that the session has ended (one listener; an empty
  // function removes it). The listener must not throw: the logon stores the
  // user id after the session id.
  void OnSessionEnded(std::function<void()> listener) { m_sessionEnded = std::move(listener); }

  // The SOAP endpoint: "http://" + host + ":" + port (no path).
  std::string ServiceAddress() const;

  // The upload page: "http://" + host + "/ASPUpload/Upload-Base.ASP" (no
  // port: the page is on the host's default HTTP port).
  std::string GetUploadUrl() const;

  // Empty when the session id is empty; otherwise
  // cipher::EncryptToStored(user id + ":" + session id, key). Computed anew
  // on each call. Throws what EncryptToStored throws.
  std::string GetSessionToken(std::string_view cipherKey) const;

 private:
  std::string m_serverHost;
  std::string m_serverPort;
  std::string m_sessionId;
  std::string m_userId;
  std::function<void()> m_sessionEnded;
};

// The session id and user id of a logon reply.
struct LoginReply {
  std::string sessionId;
  std::string userId;
};

// Splits at the first ":": the user id is the text before it, the session id
// the text after it, cut to at most 48 characters (UTF-8 code points). Both
// empty when the reply holds no colon.
LoginReply SplitLoginReply(std::string_view reply);

// The Login password parameter: cipher::EncryptToStored(flag + password, key),
// flag "1" to register a new user, "0" to log an existing one on. The
// password is taken as typed (blanks kept).
std::string LoginPasswordParameter(bool newUser, std::string_view password, std::string_view cipherKey);

// The logon step of the logon dialog: calls Login(userId as typed, the
// password parameter) on a proxy for session.ServiceAddress(), splits the
// reply and stores session id and user id in the session, also when they are
// empty (a refused logon forgets the previous session). Answers the split
// reply. On any failure (a ServiceCallError kind, a cipher error) the
// session keeps its previous values.
LoginReply Logon(ServiceSession& session, const std::string& userId, std::string_view password, bool newUser,
                 std::string_view cipherKey, const HttpOptions& options = {});

// The stored logon: section "DnmrLogin", key "UID" (the logon id as typed)
// and key "PWD" (the password as cipher::EncryptToStored(password, key)).
struct StoredLogin {
  std::string userId;
  std::string password;
};

inline constexpr const char* kLoginSection = "DnmrLogin";

// Reads the stored logon from the program ini file. Each field defaults to
// the current text when the file or key is missing; the password is then
// replaced by its decryption when a cipher key is configured and the text
// decrypts (cipher::ReadStoredPassword), and kept as it stands otherwise.
// Never fails. The second form takes the key text itself.
StoredLogin LoadLogin(const std::filesystem::path& iniFile, const StoredLogin& current,
                      const cipher::CipherKeySource& cipherKey) noexcept;
StoredLogin LoadLogin(const std::filesystem::path& iniFile, const StoredLogin& current,
                      std::string_view cipherKey) noexcept;

// Writes "UID" and the encrypted "PWD" into section "DnmrLogin" with
// cipher::WriteStoredLogon. Throws std::invalid_argument when the logon id
// holds a line break (it would end the value in the file), before anything
// is written; without a cipher key "UID" is written, a "PWD" stored before is
// removed and a CipherError goes to the caller; throws
// quillmar::ini::IniFileError when the file cannot be written and the
// conversion error of EncryptString. The second form takes the key text
// itself.
void SaveLogin(const std::filesystem::path& iniFile, const StoredLogin& login,
               const cipher::CipherKeySource& cipherKey);
void SaveLogin(const std::filesystem::path& iniFile, const StoredLogin& login, std::string_view cipherKey);

// The project list asks for at most this many projects.
inline constexpr int kProjectListLimit = 512;

// GetProjectRecordSet(token, "", 1, 512) for the session on a new proxy:
// every project of the logged-on user, complete, or a ServiceCallError.
ArrayOfproject_t GetProjects(const ServiceSession& session, std::string_view cipherKey,
                             const HttpOptions& options = {});

// The statement Delete Project sends: "Delete from Project where SID=" and the
// session id as a single-quoted SQL literal with every inner quote doubled.
std::string DeleteProjectStatement(std::string_view sessionId);

// DeleteProjectRecords(token, DeleteProjectStatement(projectSessionId)) for
// the session on a new proxy: removes the project submitted under the session
// id projectSessionId. Answers the operation's answer, or throws a
// ServiceCallError (or what GetSessionToken throws).
int DeleteProject(const ServiceSession& session, std::string_view cipherKey,
                  std::string_view projectSessionId, const HttpOptions& options = {});

}  // namespace quillmar::service
