#pragma once

#include <QDialog>
#include <QString>

class QComboBox;

namespace quillmar::ui {

// The SQL builder of the snippet tool ("Simple Query Builder"): a SELECT
// over one table of a metadata document, built with the query panel and
// copied to the clipboard. One long-lived instance, created at start-up and
// shown modally by the snippet tool, which hands it the document path on
// every project change.
class TfrmQueryBuilder : public QDialog {
 public:
  explicit TfrmQueryBuilder(QWidget* parent = nullptr);

  // Stores the path of the metadata document; loads nothing.
  void SetProjectFile(const QString& path);
  const QString& ProjectFile() const { return m_projectFile; }

  // Reloads the tables list from the document (it starts empty until the
  // document reader of the snippet tool is there).
  void LoadProject();

 private:
  QString m_projectFile;
  QComboBox* m_cbTables = nullptr;
};

}  // namespace quillmar::ui
