// The project options of a submission: the code type of the project to
// build, "Free" (0) or "Professional" (2), with a help page beside the
// choice. One long-lived instance, created at start-up and shown modally by
// the submission; the last choice is offered again at the next one.
#pragma once

#include <QDialog>
#include <filesystem>

class QRadioButton;
class QTextEdit;

namespace quillmar::ui {

inline constexpr const char* kProjectOptionsPage = "vntl_ProjectOptions.rtf";

// The code types a project can be built with.
inline constexpr int kCodeTypeFree = 0;
inline constexpr int kCodeTypeProfessional = 2;

class TfrmProjOptions : public QDialog {
 public:
  // The help page is read from the program folder while the dialog is
  // created; a page that cannot be read is reported then and the box stays
  // empty.
  explicit TfrmProjOptions(const std::filesystem::path& programFolder, QWidget* parent = nullptr);

  // The chosen code type: 0 at creation, then the tag of the last clicked
  // radio button.
  int CodeType() const noexcept { return m_codeType; }

  // Click handler of both radio buttons: takes the clicked button's tag
  // (property "tag") as the code type.
  void cbFreeClick(QRadioButton* sender);

 private:
  void FormCreate();

  std::filesystem::path m_programFolder;
  QTextEdit* m_memoOptions;
  int m_codeType = kCodeTypeFree;
};

}  // namespace quillmar::ui
