/*
 * Turns stored login values into a StoredLogin and back, and works out the state of the login
 * controls for a chosen server type. The type travels as a list index, which loading does not
 * check against the list; serverTypeAt and serverTypeChanged both cope with an index outside it.
 */
#include "schema/login_settings.h"

#include <string>

#include "cipher/stored_logon.h"

namespace quillmar::schema {

std::optional<ServerType> serverTypeAt(int index) {
  // The index is tested as a signed int before the cast, so a negative value cannot turn into a
  // huge position.
  if (index < 0 || index >= static_cast<int>(kServerTypes.size())) return std::nullopt;
  return kServerTypes[static_cast<std::size_t>(index)];
}

StoredLogin loadStoredLogin(const ini::IniFile& ini, const std::string& computerName,
                            const CipherKeySource& cipherKey) {
  StoredLogin login;
  login.databaseType = ini.ReadInteger(kLoginSection, "DatabaseType", kTypeSql2005);
  login.serverIp = ini.ReadString(kLoginSection, "SERVER_IP", computerName);
  login.userId = ini.ReadString(kLoginSection, "UserID", "");
  login.password = cipher::ReadStoredPassword(ini.ReadString(kLoginSection, "Password", ""), cipherKey);
  return login;
}

void saveStoredLogin(ini::IniFile& ini, const StoredLogin& login, const CipherKeySource& cipherKey) {
  const std::string databaseType = std::to_string(login.databaseType);
  cipher::WriteStoredLogon(ini, kLoginSection,
                           {{"DatabaseType", databaseType, "server type"},
                            {"SERVER_IP", login.serverIp, "server name"},
                            {"UserID", login.userId, "login name"}},
                           "Password", login.password, cipherKey);
}

LoginControls serverTypeChanged(int typeIndex, std::string serverText, std::string_view computerName,
                                int odbcSourceCount) {
  LoginControls controls;
  controls.serverText = std::move(serverText);
  switch (typeIndex) {
    case kTypeSql2000:
    case kTypeMySql:
      // The computer name is removed only on an exact match, so a server name typed by the user
      // stays. With computer "PC1", an empty box becomes "PC1" for SQL2005 and empty again on
      // changing to MySQL, while "db1" survives both.
      if (controls.serverText == computerName) controls.serverText.clear();
      break;
    case kTypeSql2005:
      if (controls.serverText.empty()) controls.serverText = std::string(computerName);
      break;
    case kTypeOracle:
      controls.oracleVisible = true;
      break;
    case kTypeAccessOdbc:
      // The server box is hidden but its text is still returned, so it is there again when another
      // type is chosen.
      controls.serverVisible = false;
      controls.odbcVisible = true;
      controls.okEnabled = odbcSourceCount > 0;
      break;
    // DB2 also ends here: it needs no controls beyond the common state, and its server text is
    // left unchanged.
    default:
      break;
  }
  return controls;
}

}  // namespace quillmar::schema
