// The one shared data module of the program: a thin front over the headless
// components that hold its state: the connection set-up of the database login,
// the schema operations (databases, tables and views, columns, structures,
// the ODBC data-source path, stored documents) and the session state of the
// online service (service::ServiceSession).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "program_paths.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"
#include "schema/unzip_log.h"
#include "service/service_session.h"
#include "service/transfers.h"

namespace quillmar::ui {

class TWebAppDataModule {
 public:
  explicit TWebAppDataModule(const ProgramPaths& paths);

  // See schema::MetadataConnection::ConnectMetadata.
  void ConnectMetadata(const std::string& userId, const std::string& password, int clientCode, int is2005,
                       const std::string& serverHost, const std::string& connectText);
  std::string GetFixScriptsDir() const { return m_metadata.GetFixScriptsDir(); }
  static void LogMessage(std::string_view text) noexcept { schema::MetadataConnection::LogMessage(text); }
  // The zip component's item-failure event: logs "Error processing " and the
  // item's file name (see schema::UnzipItemFailureText).
  static void UnZipProcessItemFailure(std::string_view fileName) { schema::LogUnzipItemFailure(fileName); }

  schema::MetadataConnection& metadata() noexcept { return m_metadata; }
  const schema::MetadataConnection& metadata() const noexcept { return m_metadata; }

  // GetDatabases, GetTablesAndViews, GetTableFields, LoadDataModel and the
  // other schema operations, on the connection above.
  schema::SchemaReader& schema() noexcept { return m_schema; }

  // The online-service session: service host and port, session id and user
  // id, all empty at start and kept in memory only. A session exists exactly
  // when the session id is not empty.
  void SetServerHost(std::string host) { m_session.SetServerHost(std::move(host)); }
  void SetServerPort(std::string port) { m_session.SetServerPort(std::move(port)); }
  void SetSID(std::string sessionId) { m_session.SetSID(std::move(sessionId)); }
  void SetUID(std::string userId) { m_session.SetUID(std::move(userId)); }
  const std::string& SessionID() const noexcept { return m_session.SID(); }
  // Whom to tell when the session ends (see service::ServiceSession::SetSID).
  void OnSessionEnded(std::function<void()> listener) { m_session.OnSessionEnded(std::move(listener)); }
  service::ServiceSession& session() noexcept { return m_session; }
  const service::ServiceSession& session() const noexcept { return m_session; }

  // The configured cipher key of the program (QUILLMAR_CIPHER_KEY, else the
  // settings file of the program folder). Throws cipher::CipherError when
  // none is configured.
  std::string CipherKey() const;

  // Empty without a session; otherwise the user id, a colon and the session
  // id, encrypted under the cipher key and escaped. Computed anew each call.
  std::string GetSessionToken() const { return m_session.GetSessionToken(CipherKey()); }

  // The service's SOAP endpoint: "http://" + host + ":" + port.
  std::string ServiceAddress() const { return m_session.ServiceAddress(); }

  // The time and size limits of an exchange with the service, as the
  // settings file of the program folder sets them (service::ServiceHttpOptions).
  service::HttpOptions ServiceOptions() const { return service::ServiceHttpOptions(m_programFolder); }

  // The upload page of the service host (service::ServiceSession::GetUploadUrl)
  // and the upload of a submitted document to it (service::UploadZip, whose
  // failures it raises).
  std::string GetUploadUrl() const { return m_session.GetUploadUrl(); }
  static bool UploadZip(const std::string& uploadUrl, const std::filesystem::path& file) {
    return service::UploadZip(uploadUrl, file);
  }

 private:
  std::filesystem::path m_programFolder;
  schema::MetadataConnection m_metadata;
  schema::SchemaReader m_schema{m_metadata};
  service::ServiceSession m_session;
};

}  // namespace quillmar::ui
