// An odbc.ini of a test's own: ODBCINI names it while the object lives, and
// is set back (or unset) afterwards, when the file goes too.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "db_env.h"

namespace quillmar::testing {

class OwnOdbcIni {
 public:
  OwnOdbcIni(std::filesystem::path path, const std::string& contents)
      : m_previous(envOr("ODBCINI")), m_path(std::move(path)) {
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << contents;
    ::setenv("ODBCINI", m_path.c_str(), 1);
  }
  ~OwnOdbcIni() {
    if (m_previous.empty()) ::unsetenv("ODBCINI");
    else ::setenv("ODBCINI", m_previous.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  OwnOdbcIni(const OwnOdbcIni&) = delete;
  OwnOdbcIni& operator=(const OwnOdbcIni&) = delete;

 private:
  std::string m_previous;
  std::filesystem::path m_path;
};

}  // namespace quillmar::testing
