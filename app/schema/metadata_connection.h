// The connection set-up of the shared data module: the database login that
// the login dialog hands over, the metadata library's default connection and
// debug-log settings, and the metadata SQL scripts of the database type.
//
// The program keeps one instance for its whole run (inside the data module
// TWebAppDataModule). Each ConnectMetadata replaces the stored login,
// re-initialises the metadata library (pq7_init_lib) and re-reads the five
// scripts of the type's folder. The password is held in memory only: it is
// never written to a file or to the log.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::schema {

// A metadata script that cannot be read: "Cannot open file \"<path>\"".
class MetadataScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A connect text that does not fit the connection record: refused rather
// than cut, since a cut text names another target.
class MetadataConnectTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MetadataConnection {
 public:
  // Client codes of the database types (the client numbers of the database
  // client library).
  static constexpr int kClientOdbc = 1;
  static constexpr int kClientOracle = 2;
  static constexpr int kClientSqlServer = 3;
  static constexpr int kClientDb2 = 6;
  static constexpr int kClientSybase = 8;
  static constexpr int kClientMySql = 9;
  static constexpr int kClientPostgres = 10;

  // The name of the metadata library's debug log, relative to the current
  // folder, and the mask that logs errors only.
  static constexpr std::string_view kDebugLogFile = "Pq7Metadata.dbg";
  static constexpr int kDebugLogMask = 4;

  // programFolder holds "Metadata/" with one folder of scripts per database
  // type and "FixScripts/" beside it.
  explicit MetadataConnection(std::filesystem::path programFolder);
  ~MetadataConnection();
  MetadataConnection(const MetadataConnection&) = delete;
  MetadataConnection& operator=(const MetadataConnection&) = delete;

  // Stores the login, sets the metadata library's default connection (every
  // library object created afterwards connects with it), picks the script
  // folder of the client and reads its scripts. The connect text is
  // connectText, except for the Oracle client, which always gets
  // OracleConnectText. An empty connect text with a stored host names that
  // host ("host@", the server's default database) for the clients that reach
  // a server by host name (SQL Server, Sybase, MySQL, PostgreSQL), so the
  // login dialog's own connection goes to the server the user typed.
  // A connect text longer than its field (kMaxConnectText bytes) is refused
  // with MetadataConnectTextError: the library is then left without a
  // connection (no client), so no later query reaches the previous target,
  // and the scripts keep their texts. The user id and password reach the
  // library cut to 63 bytes.
  // Throws MetadataScriptError when a script is missing; the library is
  // initialised by then and the scripts read before the missing one hold
  // their new texts.
  void ConnectMetadata(const std::string& userId, const std::string& password, int clientCode, int is2005,
                       const std::string& serverHost, const std::string& connectText);

  // The per-database connect text. For the clients whose connect text is
  // "[host[:port]@]database" (SQL Server, Sybase, MySQL, PostgreSQL) it is
  // host + "@" + database, the at sign written also when no host is stored,
  // so that a database name holding "@" is never read as a server. For any
  // other client: the database alone without a host, host@database with one.
  static std::string DatabaseConnectText(int clientCode, const std::string& host,
                                         const std::string& database);

  // The longest connect text the connection record holds.
  static constexpr std::size_t kMaxConnectText = 255;

  // Reads "Databases.sql", "Tables.sql", "Views.sql", "PK.sql" and
  // "Columns.sql" of ScriptFolder, each line ended by CR LF, and
  // "DatabaseColumns.sql" where the type has one (empty text otherwise). With
  // no script folder the scripts keep their texts. Throws
  // MetadataScriptError for a missing one of the five.
  void LoadMetadataScripts();

  // The fix-script folder: ScriptFolder with every "Metadata" (any letter
  // case) replaced by "FixScripts".
  std::string GetFixScriptsDir() const;

  // Writes the text as one line to the standard output; never fails.
  static void LogMessage(std::string_view text) noexcept;

  // The script folder of a client ("Metadata/<type>/" under the program
  // folder), or empty text for a client without scripts.
  static std::string scriptSubfolder(int clientCode, int is2005);

  const std::filesystem::path& programFolder() const noexcept { return m_programFolder; }

  const std::string& DbUserID() const noexcept { return m_dbUserId; }
  const std::string& DbPassword() const noexcept { return m_dbPassword; }
  int ClientCode() const noexcept { return m_clientCode; }
  int Is2005() const noexcept { return m_is2005; }
  const std::string& DbHost() const noexcept { return m_dbHost; }
  const std::string& OracleConnectText() const noexcept { return m_oracleConnectText; }
  const std::string& ScriptFolder() const noexcept { return m_scriptFolder; }
  const std::string& DatabasesScript() const noexcept { return m_databasesScript; }
  const std::string& TablesScript() const noexcept { return m_tablesScript; }
  const std::string& ViewsScript() const noexcept { return m_viewsScript; }
  const std::string& PKScript() const noexcept { return m_pkScript; }
  const std::string& ColumnsScript() const noexcept { return m_columnsScript; }
  // The columns of every table and view of a database in one query (marker
  // {{__DB_NAME__}} only); empty for a database type without it. Its rows
  // carry the object's name in TABLE_NAME, and in OWNER the name of the
  // object's identity column on that column's row (empty on the others).
  const std::string& DatabaseColumnsScript() const noexcept { return m_databaseColumnsScript; }

 private:
  std::filesystem::path m_programFolder;
  std::string m_dbUserId;
  std::string m_dbPassword;
  int m_clientCode = 0;
  int m_is2005 = 0;
  std::string m_dbHost;
  std::string m_oracleConnectText;
  std::string m_scriptFolder;
  std::string m_databasesScript;
  std::string m_tablesScript;
  std::string m_viewsScript;
  std::string m_pkScript;
  std::string m_columnsScript;
  std::string m_databaseColumnsScript;
};

}  // namespace quillmar::schema
