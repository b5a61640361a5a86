// What the database login dialog decides without a widget: the server types
// and the client codes they pass on, the stored login of section "LOGIN" of
// the program ini file, and which controls each server type shows.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/stored_logon.h"
#include "ini/ini_file.h"
#include "schema/metadata_connection.h"

namespace quillmar::schema {

struct ServerType {
  std::string_view itemText;  // text of the server-type list
  int clientCode;             // client code handed to the connection set-up
  int is2005;                 // SQL Server 2005 flag
};

// In the order of the server-type list; the index is what is stored.
inline constexpr std::array<ServerType, 6> kServerTypes = {{
    {"MS SQL2000", MetadataConnection::kClientSqlServer, 0},
    {"MS SQL2005", MetadataConnection::kClientSqlServer, 1},
    {"MySQL", MetadataConnection::kClientMySql, 0},
    {"Oracle", MetadataConnection::kClientOracle, 0},
    {"IBM DB2 ", MetadataConnection::kClientDb2, 0},
    {"Access Database (ODBC DSN)", MetadataConnection::kClientOdbc, 0},
}};

inline constexpr int kTypeSql2000 = 0;
inline constexpr int kTypeSql2005 = 1;
inline constexpr int kTypeMySql = 2;
inline constexpr int kTypeOracle = 3;
inline constexpr int kTypeDb2 = 4;
inline constexpr int kTypeAccessOdbc = 5;

// The server type at an index, or nothing for an index outside the list.
std::optional<ServerType> serverTypeAt(int index);

inline constexpr std::string_view kLoginSection = "LOGIN";

// The login as stored in section "LOGIN"; the password in plain text.
struct StoredLogin {
  int databaseType = kTypeSql2005;  // may lie outside the list when read from a file
  std::string serverIp;
  std::string userId;
  std::string password;
};

// The configured cipher key; throws cipher::CipherError when none is set.
using CipherKeySource = cipher::CipherKeySource;

// Reads section "LOGIN". Missing keys take their defaults (type 1, the
// computer name, empty login and password). The stored password is unescaped
// and decrypted with the cipher key; when there is no key or the text does
// not decrypt, the text as stored is the password.
StoredLogin loadStoredLogin(const ini::IniFile& ini, const std::string& computerName,
                            const CipherKeySource& cipherKey);

// Writes "DatabaseType", "SERVER_IP", "UserID" and "Password" (encrypted,
// then escaped) with cipher::WriteStoredLogon: a server or login name with a
// line break is refused (std::invalid_argument) before anything is written;
// without a cipher key the other three keys are written, a "Password" stored
// before is removed and a CipherError goes to the caller. Throws
// ini::IniFileError when the file cannot be written.
void saveStoredLogin(ini::IniFile& ini, const StoredLogin& login, const CipherKeySource& cipherKey);

// Which controls the dialog shows for a server type, and what the server box
// then holds.
struct LoginControls {
  bool okEnabled = true;
  bool oracleVisible = false;  // "Oracle SID" label and box
  bool odbcVisible = false;    // "ODBC " label and data-source list
  bool serverVisible = true;   // server label, box and computer-name button
  std::string serverText;
};

// The effect of choosing a server type (also run once at creation). An index
// outside the list leaves only the common state. With no ODBC data source,
// OK stays disabled for the Access data-source type: there is nothing it
// could connect to.
LoginControls serverTypeChanged(int typeIndex, std::string serverText, std::string_view computerName,
                                int odbcSourceCount);

}  // namespace quillmar::schema
