#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "ini/ini_file.h"
#include "schema/data_model.h"
#include "silver/layout_dm.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quillmar::ui {

// The table-parameter dialog of the Silverlight page generator ("VeskGrid"):
// chooses the table or view of one grid of the page, its columns, their
// captions, widths and date formats, and the filter and navigation options.
// Opened from a layout frame's "Click to configure" link and freed after
// use. Column settings are remembered in "Data/VeskGrid.ini", keyed by the
// document's database name and the field name.
//
// The field grid VeskGrid has one row per field of the table shown (rows
// counted from 0) and the columns below; the header row is the grid's own.
class TfrmTableParams : public QDialog, public silver::TableParamsDialog {
 public:
  static constexpr int kFixedColumn = 0;
  static constexpr int kSelectColumn = 1;
  static constexpr int kNameColumn = 2;
  static constexpr int kCaptionColumn = 3;
  static constexpr int kWidthColumn = 4;
  static constexpr int kDateColumn = 5;
  static constexpr int kColumnCount = 6;
  static constexpr int kDefaultWidth = 120;
  static inline const char* const kDateFormat = "{0:d}";

  enum TEditorType { edNone, edNormal, edSpinEdit };

  explicit TfrmTableParams(const std::filesystem::path& programFolder, QWidget* parent = nullptr);

  void SetProjectFile(const std::filesystem::path& path);
  // Reads the document and lists every object with more than two fields
  // whose name does not begin with "sys"; shows the first. With no such
  // object the list and the grid stay empty and OK is disabled.
  void LoadProject();
  // Index of the first object of exactly that name; -1 when none.
  int FindTable(const std::string& name) const;
  // The remembered caption (default: the one passed) and, when the field
  // was chosen with a width other than 0, that width; answers whether it was
  // chosen.
  bool ReadColumnSetting(const std::string& fieldName, std::string& caption, int& width) const;
  void WriteColumnSetting(const std::string& fieldName, const std::string& caption, int width);
  // Fills the grid with the fields of the table chosen in cbTables.
  void cbTablesSelect();
  // Comma text over the rows whose select box is checked, in row order: the
  // date format (or an empty entry) for the date column, else the cell text.
  std::string GetCheckedColumn(int column) const;
  TEditorType VeskGridGetEditorType(int column) const;
  bool VeskGridCanEditCell(int row, int column) const;
  // An edited caption checks its row's select box; the edit is accepted.
  void VeskGridCellValidate(int column, int row);
  void btnSelectClick();
  // Remembers the settings of every field row and closes with OK. A row
  // whose width is not a whole number is remembered as not chosen and its
  // select box is cleared. A setting that cannot be written is reported and
  // the dialog stays open.
  void btnOKClick();
  void btnCancelClick();

  // What the layout module reads and presets.
  std::string GetFieldNames() const override;
  std::string GetCaptions() const override;
  std::string GetWidths() const override;
  std::string GetFormats() const override;
  std::string TableName() const override { return m_tableName; }
  // The document's server type; -1 when it names none.
  std::int32_t ServerType() const override { return m_serverType; }
  bool ShowFilterBox() const override;
  void SetShowFilterBox(bool checked) override;
  bool ShowAllNavigation() const override;
  void SetShowAllNavigation(bool checked) override;
  void SetShowPageSelectorOnly(bool checked) override;
  // TableName := name; a non-empty name chooses the list entry equal to it
  // (letter case ignored), when there is one; then cbTablesSelect.
  void SelectTable(const std::string& tableName) override;

  const std::string& DatabaseName() const { return m_databaseName; }
  const schema::ArrayOfTables& Tables() const { return m_tables; }

 private:
  QString cellText(int row, int column) const;
  bool isChecked(int row) const;
  void setChecked(int row, bool checked);

  ini::IniFile IniFile;
  schema::ArrayOfTables m_tables;
  std::string m_databaseName;
  std::int32_t m_serverType = -1;
  std::filesystem::path m_projectFile;
  std::string m_tableName;

  QComboBox* m_tablesCombo = nullptr;
  QTableWidget* m_grid = nullptr;
  QCheckBox* m_showFilter = nullptr;
  QRadioButton* m_showAll = nullptr;
  QRadioButton* m_showPagerOnly = nullptr;
  QPushButton* m_ok = nullptr;

  friend class VeskGridDelegate;
};

}  // namespace quillmar::ui
