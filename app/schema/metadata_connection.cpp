/*
 * Stores a database login, hands it to the pq7 library as the default connection and loads the SQL
 * scripts of the client's type. ConnectMetadata fixes the order: wipe the old password, store the
 * login, choose the connect text and check its length, initialise the library, then set the script
 * folder and read it. A connect text that is too long or a required script that cannot be read
 * ends that sequence with an exception, and the members assigned before it keep their new values.
 */
#include "schema/metadata_connection.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "pq7/pq7_runtime.h"
#include "files/text_lines.h"
#include "schema/script_text.h"

namespace quillmar::schema {
namespace {

// Copies text into a fixed character field, cut so that the terminating NUL
// fits.
template <std::size_t N>
void copyField(char (&field)[N], std::string_view text) {
  // One byte is kept for the NUL, so a 64-byte field takes at most 63 bytes of text.
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// Overwrites memory that held a password, in a way the compiler keeps.
void wipe(void* data, std::size_t size) {
  // Volatile writes count as observable behaviour. A plain memset on memory that is never read
  // again could be removed as a dead store.
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

// The whole script, every line ended by CR LF.
std::string readScript(const std::filesystem::path& file) {
  std::optional<std::string> text = files::ReadCrLfText(file);
  if (!text) throw MetadataScriptError("Cannot open file \"" + file.string() + "\"");
  return std::move(*text);
}

// Both the fallback in ConnectMetadata and DatabaseConnectText ask here, so the two agree on which
// clients use the "host@database" form.
bool reachesServerByHost(int clientCode) {
  return clientCode == MetadataConnection::kClientSqlServer ||
         clientCode == MetadataConnection::kClientSybase || clientCode == MetadataConnection::kClientMySql ||
         clientCode == MetadataConnection::kClientPostgres;
}

}  // namespace

MetadataConnection::MetadataConnection(std::filesystem::path programFolder)
    : m_programFolder(std::move(programFolder)) {}

MetadataConnection::~MetadataConnection() { wipe(m_dbPassword.data(), m_dbPassword.size()); }

// is2005 matters for SQL Server alone: zero picks "MSSQL/", any other value "MSSQL2005/". ODBC and
// unknown codes reach the default, and the empty result becomes an empty script folder.
std::string MetadataConnection::scriptSubfolder(int clientCode, int is2005) {
  switch (clientCode) {
    case kClientOracle:
      return "Oracle/";
    case kClientSqlServer:
      return is2005 == 0 ? "MSSQL/" : "MSSQL2005/";
    case kClientDb2:
      return "DB2/";
    case kClientSybase:
      return "Sybase/";
    case kClientMySql:
      return "MySQL/";
    case kClientPostgres:
      return "Postgres/";
    default:
      return {};
  }
}

void MetadataConnection::ConnectMetadata(const std::string& userId, const std::string& password,
                                         int clientCode, int is2005, const std::string& serverHost,
                                         const std::string& connectText) {
  // Wiped before the assignment below, which may move to a larger buffer and release the old one
  // with the password still in it.
  wipe(m_dbPassword.data(), m_dbPassword.size());
  m_clientCode = clientCode;
  m_dbUserId = userId;
  m_dbPassword = password;
  m_is2005 = is2005;
  m_dbHost = serverHost;

  std::string connection = connectText;
  // For example, MySQL with an empty connect text and host "db1" connects with "db1@", while DB2
  // with the same input keeps an empty text.
  if (clientCode == kClientOracle) {
    connection = m_oracleConnectText;
  } else if (connection.empty() && !serverHost.empty() && reachesServerByHost(clientCode)) {
    connection = serverHost + "@";
  }

  pq7_lib_init_t init;
  // Fields not set below must be zero: the branch that refuses a long text relies on this to pass
  // no client and empty login fields.
  std::memset(&init, 0, sizeof init);
  // Ties the limit to the library's field. With a smaller field, a text could pass the length
  // check and then be cut by copyField.
  static_assert(sizeof init.connection.db_string == kMaxConnectText + 1);
  // 255 bytes still pass, 256 are refused. The login members already hold the new values here, but
  // the script folder is still the earlier one.
  if (connection.size() > kMaxConnectText) {
    // No connection at all rather than the previous one or a cut text.
    copyField(init.log_file, kDebugLogFile);
    init.log_mask = kDebugLogMask;
    pq7_init_lib(&init);
    throw MetadataConnectTextError("The server and database text is " + std::to_string(connection.size()) +
                                   " bytes long; the connection holds at most " +
                                   std::to_string(kMaxConnectText) + " bytes.");
  }
  copyField(init.connection.db_string, connection);
  copyField(init.connection.user_id, userId);
  copyField(init.connection.password, password);
  init.connection.client = clientCode;
  init.connection.reserved = 10;
  copyField(init.log_file, kDebugLogFile);
  init.log_mask = kDebugLogMask;
  pq7_init_lib(&init);
  // The record holds a copy of the password on the stack, so it is cleared as soon as the library
  // has returned.
  wipe(&init, sizeof init);

  const std::string subfolder = scriptSubfolder(clientCode, is2005);
  m_scriptFolder = subfolder.empty() ? std::string() : (m_programFolder / "Metadata" / subfolder).string();
  LoadMetadataScripts();
}

std::string MetadataConnection::DatabaseConnectText(int clientCode, const std::string& host,
                                                    const std::string& database) {
  if (reachesServerByHost(clientCode)) return host + "@" + database;
  return host.empty() ? database : host + "@" + database;
}

void MetadataConnection::LoadMetadataScripts() {
  if (m_scriptFolder.empty()) return;
  const std::filesystem::path folder(m_scriptFolder);
  m_databasesScript = readScript(folder / "Databases.sql");
  m_tablesScript = readScript(folder / "Tables.sql");
  m_viewsScript = readScript(folder / "Views.sql");
  m_pkScript = readScript(folder / "PK.sql");
  m_columnsScript = readScript(folder / "Columns.sql");
  // Optional: without it the columns are read one object at a time.
  m_databaseColumnsScript = files::ReadCrLfText(folder / "DatabaseColumns.sql").value_or(std::string());
}

std::string MetadataConnection::GetFixScriptsDir() const {
  return ReplaceMarkerIgnoringCase(m_scriptFolder, "metadata", "FixScripts");
}

// Writes by length, so the text needs no terminating NUL. The flush makes the line appear at once,
// and the results of the C calls are ignored.
void MetadataConnection::LogMessage(std::string_view text) noexcept {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace quillmar::schema
