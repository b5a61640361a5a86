#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "ini/ini_file.h"
#include "schema/data_model.h"

class QComboBox;
class QPushButton;
class QWidget;

namespace quillmar::silver {
class TLayoutDM;
}

namespace quillmar::ui {

// The relations dialog of the Silverlight page generator ("Tables
// Relationships"): for each master/details pair of the layout, the key field
// of the master table and the related field of the detail table. Opened by
// the tool window's relations button and freed after use. The chosen pairs
// go into the page and are remembered in "Data/VeskGrid.ini" under the
// master table's name.
//
// A table of the page that the current document does not hold (the project
// was switched after it was configured) gives an empty field list; OK is
// enabled only while every list the layout uses has an entry chosen.
class TfrmRelations : public QDialog {
 public:
  TfrmRelations(const std::filesystem::path& programFolder, silver::TLayoutDM& layout,
                QWidget* parent = nullptr);

  int FindTable(const std::string& name) const;
  // The combo's entries := the table's field names in document order; the
  // first is chosen when there is one.
  void FillFieldCombo(const std::string& tableName, QComboBox& combo);
  // Reads the document and fills the field lists of the layout's tables.
  void Setup(const std::filesystem::path& documentPath, int layout);
  // Stores pair k (0 or 1) in the page and remembers it.
  void SaveRelation(const std::string& keyField, const std::string& relatedField, int pair);
  // Chooses the remembered key and related field of pair k, when both are
  // remembered and listed (letter case ignored).
  void LoadRelation(int pair);
  // Stores the layout's pairs and closes with OK. A setting that cannot be
  // written is reported and the dialog stays open.
  void btnOKClick();

  int Layout() const { return m_layout; }
  const std::string& DatabaseName() const { return m_databaseName; }

 private:
  static std::string chosenField(const QComboBox& combo);
  void updateOkButton();

  ini::IniFile IniFile;
  silver::TLayoutDM& m_layoutDM;
  schema::ArrayOfTables m_tables;
  std::string m_databaseName;
  int m_layout = 3;

  QComboBox* m_table1 = nullptr;
  QComboBox* m_table2 = nullptr;
  QComboBox* m_table2b = nullptr;
  QComboBox* m_table3 = nullptr;
  QWidget* m_lowerPanel = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace quillmar::ui
