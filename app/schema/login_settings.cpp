#include "schema/login_settings.h"

#include "cipher/cipher_error.h"
#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"

namespace quillmar::schema {

std::optional<ServerType> serverTypeAt(int index) {
  if (index < 0 || index >= static_cast<int>(kServerTypes.size())) return std::nullopt;
  return kServerTypes[static_cast<std::size_t>(index)];
}

StoredLogin loadStoredLogin(const ini::IniFile& ini, const std::string& computerName,
                            const CipherKeySource& cipherKey) {
  StoredLogin login;
  login.databaseType = ini.ReadInteger(kLoginSection, "DatabaseType", kTypeSql2005);
  login.serverIp = ini.ReadString(kLoginSection, "SERVER_IP", computerName);
  login.userId = ini.ReadString(kLoginSection, "UserID", "");
  login.password = ini.ReadString(kLoginSection, "Password", "");
  try {
    login.password = cipher::DecryptString(cipher::Unescape(login.password), cipherKey());
  } catch (const std::exception&) {
    // No key configured, or not an encrypted string (typed into the file by
    // hand): the text as stored is the password.
  }
  return login;
}

void saveStoredLogin(ini::IniFile& ini, const StoredLogin& login, const CipherKeySource& cipherKey) {
  ini.WriteInteger(kLoginSection, "DatabaseType", login.databaseType);
  ini.WriteString(kLoginSection, "SERVER_IP", login.serverIp);
  ini.WriteString(kLoginSection, "UserID", login.userId);
  std::string stored;
  try {
    stored = cipher::Escape(cipher::EncryptString(login.password, cipherKey()));
  } catch (const cipher::CipherError& e) {
    // The password stored before belongs to an earlier login; left in the
    // file, the next start would offer it with the new login's name.
    ini.DeleteKey(kLoginSection, "Password");
    throw cipher::CipherError(std::string(e.what()) +
                              " The password was not stored; the one stored before was removed.");
  }
  ini.WriteString(kLoginSection, "Password", stored);
}

LoginControls serverTypeChanged(int typeIndex, std::string serverText, std::string_view computerName,
                                int odbcSourceCount) {
  LoginControls controls;
  controls.serverText = std::move(serverText);
  switch (typeIndex) {
    case kTypeSql2000:
    case kTypeMySql:
      if (controls.serverText == computerName) controls.serverText.clear();
      break;
    case kTypeSql2005:
      if (controls.serverText.empty()) controls.serverText = std::string(computerName);
      break;
    case kTypeOracle:
      controls.oracleVisible = true;
      break;
    case kTypeAccessOdbc:
      controls.serverVisible = false;
      controls.odbcVisible = true;
      controls.okEnabled = odbcSourceCount > 0;
      break;
    default:
      break;
  }
  return controls;
}

}  // namespace quillmar::schema
