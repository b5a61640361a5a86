#pragma once

#include <QDialog>
#include <filesystem>

#include "ini/ini_file.h"

class QLineEdit;
class QSpinBox;

namespace quillmar::silver {
class TLayoutDM;
}

namespace quillmar::ui {

// The code-options dialog of the Silverlight page generator ("Code
// Options"): the namespace and service name of the generated code and the
// page size of each table. One long-lived instance, created at start-up
// after the layout module; its values are read from "Data/VeskGrid.ini" and
// applied to the page once, at creation. OK writes and applies the edits'
// values; Cancel leaves them in the edits for the next showing and changes
// nothing else.
class TfrmCodeParams : public QDialog {
 public:
  static constexpr int kMaxTextLength = 64;
  static constexpr int kMaxPageSize = 100;
  static constexpr int kMinPageSizes[3] = {40, 20, 20};
  static inline const char* const kDefaultNamespace = "SilverlightApplication1";
  static inline const char* const kDefaultServiceName = "VeskSampleService";

  TfrmCodeParams(const std::filesystem::path& programFolder, silver::TLayoutDM& layout,
                 QWidget* parent = nullptr);

  // Each edit := its remembered value, its initial text being the default
  // (also for a remembered name that is empty); then ApplyToLayout.
  void FormCreate();
  // The edits' values into the page: namespace, service name, page sizes.
  void ApplyToLayout();
  // Writes the five values, applies them and closes with OK. An empty
  // namespace, service name or namespace part is refused with a message
  // saying why before anything is written; a value that cannot be written
  // is reported. Either way the dialog stays open and nothing is applied.
  void btnOKClick();

 private:
  ini::IniFile IniFile;
  silver::TLayoutDM& m_layout;
  QLineEdit* m_namespace = nullptr;
  QLineEdit* m_serviceName = nullptr;
  QSpinBox* m_sizes[3] = {};
};

}  // namespace quillmar::ui
