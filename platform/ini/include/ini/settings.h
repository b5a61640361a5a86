// The settings that have no built-in value. They live in one ini file beside
// the program, "Quillmar.settings", section [Settings]:
//
//   [Settings]
//   CipherKey=...                 hexadecimal key text of the string cipher
//   DefaultDatabasePassword=...   database password written into generated code
//   ServerUrlBootstrap=...        address of the server-address file
//   DownloadBase=...              base address of project downloads
//   MakerWebUrl=...               maker's home page
//   MakerMailUrl=...              support mail address
//   MakerVideoUrl=...             video tutorials page
//   Db2Path=...                   DB2 installation folder
//
// A missing file, section or key reads as empty text. The cipher key is read
// by the string cipher itself (quillmar::cipher::CipherKeySetting), where the
// environment variable QUILLMAR_CIPHER_KEY wins over CipherKey.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar::ini {

class Settings {
 public:
  static constexpr std::string_view kFileName = "Quillmar.settings";
  static constexpr std::string_view kSection = "Settings";

  // The settings file in the given folder (normally the program's folder).
  explicit Settings(const std::filesystem::path& folder);

  const std::filesystem::path& FileName() const noexcept { return m_fileName; }

  // The value of one key of [Settings], empty when missing.
  std::string value(std::string_view key) const;

  std::string defaultDatabasePassword() const { return value("DefaultDatabasePassword"); }
  std::string serverUrlBootstrap() const { return value("ServerUrlBootstrap"); }
  std::string downloadBase() const { return value("DownloadBase"); }
  std::string makerWebUrl() const { return value("MakerWebUrl"); }
  std::string makerMailUrl() const { return value("MakerMailUrl"); }
  std::string makerVideoUrl() const { return value("MakerVideoUrl"); }
  std::string db2Path() const { return value("Db2Path"); }

 private:
  std::filesystem::path m_fileName;
};

}  // namespace quillmar::ini
