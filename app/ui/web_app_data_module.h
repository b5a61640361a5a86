// The one shared data module of the program: a thin front over the headless
// components that hold its state: the connection set-up of the database login,
// the schema operations (databases, tables and views, columns, structures,
// the ODBC data-source path, stored documents) and the session state of the
// online service.
#pragma once

#include <string>
#include <string_view>

#include "program_paths.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"
#include "schema/unzip_log.h"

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

  // The online-service session: it exists exactly when the session id is
  // not empty. Set by the service logon.
  const std::string& SessionID() const noexcept { return m_sessionId; }
  void setSessionID(std::string sessionId) { m_sessionId = std::move(sessionId); }

 private:
  schema::MetadataConnection m_metadata;
  schema::SchemaReader m_schema{m_metadata};
  std::string m_sessionId;
};

}  // namespace quillmar::ui
