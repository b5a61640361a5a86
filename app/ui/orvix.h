// The about box: product title and logo, the version, links to the maker's
// home page, support mail and video tutorials (settings), a notice line and
// OK.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "app_context.h"

class QLabel;

namespace quillmar::ui {

class TOrvix : public QDialog {
 public:
  // The links are explained through the context's message module when the
  // desktop cannot open them.
  TOrvix(const std::filesystem::path& programFolder, QWidget* parent = nullptr,
         AppContext& context = AppContext::detached());

  // The running program's version, "major.minor.release" and with build
  // ".build"; empty when the program carries no version.
  static std::string GetAppVersion(bool withBuild);

 private:
  void FormCreate();

  QLabel* m_lblVersion;
};

}  // namespace quillmar::ui
