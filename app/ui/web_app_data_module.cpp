#include "web_app_data_module.h"

#include <cstdlib>

#include "cipher/cipher_key_setting.h"

namespace quillmar::ui {

TWebAppDataModule::TWebAppDataModule(const ProgramPaths& paths)
    : m_programFolder(paths.folder), m_metadata(paths.folder) {}

std::string TWebAppDataModule::CipherKey() const {
  return cipher::CipherKeySetting(m_programFolder / cipher::kSettingsFileName);
}

void TWebAppDataModule::ConnectMetadata(const std::string& userId, const std::string& password,
                                        int clientCode, int is2005, const std::string& serverHost,
                                        const std::string& connectText) {
  m_metadata.ConnectMetadata(userId, password, clientCode, is2005, serverHost, connectText);
}

}  // namespace quillmar::ui
