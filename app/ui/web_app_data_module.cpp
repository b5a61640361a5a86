#include "web_app_data_module.h"

namespace quillmar::ui {

TWebAppDataModule::TWebAppDataModule(const ProgramPaths& paths) : m_metadata(paths.folder) {}

void TWebAppDataModule::ConnectMetadata(const std::string& userId, const std::string& password, int clientCode,
                                        int is2005, const std::string& serverHost, const std::string& connectText) {
  m_metadata.ConnectMetadata(userId, password, clientCode, is2005, serverHost, connectText);
}

}  // namespace quillmar::ui
