// The find-and-replace dialog of the wizard's naming menu: "Find" and
// "Replace with", OK and Cancel. One long-lived instance; it keeps both
// texts between uses.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace quillmar::ui {

class TfrmReplace : public QDialog {
 public:
  explicit TfrmReplace(QWidget* parent = nullptr);

  QString FindText() const;
  QString ReplaceText() const;

  // OK is enabled exactly when the find text is not empty (enabled before
  // the first change).
  void edtFindChange();

 private:
  QLineEdit* m_edtFind;
  QLineEdit* m_edtReplace;
  QPushButton* m_btnOK;
  QPushButton* m_btnCancel;
};

}  // namespace quillmar::ui
