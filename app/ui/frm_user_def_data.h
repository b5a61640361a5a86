#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_context.h"
#include "schema/grid_file.h"
#include "schema/structure_folder.h"

class QAbstractItemView;
class QListWidget;
class QModelIndex;
class QPushButton;
class QTableWidget;

namespace quillmar::ui {

// The editor of user-defined data structures ("User Defined Data
// Structures"). One long-lived instance, created at start-up and shown
// modally by the wizard. The structure list (lbTypes) comes from "UDS.dat"
// once, at creation; the member grid (AdvGrid) shows the members of the
// selected structure and is written to its grid file whenever an edit is
// accepted, another structure is selected, the structure is renamed or OK is
// pressed. File handling and name rules live in schema/structure_folder.h and
// schema/structure_names.h; this window shows state and forwards events.
//
// Member rows are counted from 0 (the grid file's row 1); the grid's
// columns are those of the file: 0 empty, 1 Name, 2 Type, 3 Length,
// 4 Comment.
class TfrmUserDefData : public QDialog {
 public:
  enum TEditorType { edNormal, edComboList, edSpinEdit };

  static constexpr int kNameColumn = 1;
  static constexpr int kTypeColumn = 2;
  static constexpr int kLengthColumn = 3;
  static constexpr int kCommentColumn = 4;

  // The editor for the structures of programFolder / "Data/UDS".
  // Its messages go through the context's message module.
  explicit TfrmUserDefData(const std::filesystem::path& programFolder, QWidget* parent = nullptr,
                           AppContext& context = AppContext::detached());

  static const QStringList& MemberTypes();
  static inline const char* const kDuplicateStructureMessage =
      "Structure already exists. Please use a unique name for the structure.";
  static inline const char* const kDuplicateMemberMessage =
      "Data member already exists. Please use a unique name for the data "
      "member.";

  // Name operations.
  static QString SanitizeName(const QString& text);
  int CountMemberName(const QString& text) const;
  bool MemberExists(const QString& text) const;
  int CountStructureName(const QString& text) const;

  // Event handlers.
  void lbTypesSelChange();
  // Renaming may always start; the entry becomes the selected one first.
  bool lbTypesEditStart(int row);
  // The typed name, cleaned in place; false when the rename is refused
  // (RefusalText() then says why).
  bool lbTypesEditDone(int row, QString& text);
  void btnNewComplexClick();
  void btnDelStructureClick();
  void btnNewMemberClick();
  void btnDelMemberClick();
  void btnOKClick();
  void btnCancelClick();
  TEditorType AdvGridGetEditorType(int column) const;
  bool AdvGridCanEditCell(int row, int column) const;
  void AdvGridComboChange(int row, const QString& type);
  // The typed text (cleaned in place in the Name column); false when the
  // edit is refused: a member name that is taken, or that holds a character
  // the wizard's name check refuses (RefusalText() then says why). An
  // accepted edit is written to the cell and saved.
  bool AdvGridCellValidate(int row, int column, QString& text);
  // Why the last refused rename or cell edit was refused.
  const std::string& RefusalText() const noexcept { return m_refusal; }
  void AdvGridSelectCell(int row, int column);

  // The structure names of the list, in order.
  std::vector<std::string> StructureNames() const;
  // The structure the grid shows, -1 for none.
  int GridOwner() const noexcept { return m_gridOwner; }

 private:
  // Refused: the name cannot be used or is taken; m_refusal says why.
  enum class RenameOutcome { Accepted, Refused, SaveFailed };
  RenameOutcome renameStructure(int row, QString& text);
  void FormCreate();
  void buildControls();
  schema::Grid gridFromTable() const;
  void showGrid(const schema::Grid& grid);
  // One member row with the given cells.
  void resetGrid(const QStringList& cells);
  std::vector<std::string> memberNames() const;
  QString cellText(int row, int column) const;
  void setCellText(int row, int column, const QString& text);
  // Saves the grid to the structure's file; reports a failure and answers
  // false.
  bool saveGridTo(const std::string& structure);
  bool saveList();
  // Loads the structure's grid file into the grid (see the .cpp).
  void loadGridOf(const std::string& structure);
  void showError(const std::string& text);
  // Shows message and opens the editor of index again.
  void refuseEdit(QAbstractItemView* view, const QModelIndex& index, const std::string& message);
  // The structure's grid file, and 'the structure "<name>" (file <path>)',
  // for messages.
  std::string structureFile(const std::string& structure) const;
  std::string structureAndFile(const std::string& structure) const;
  void reportFailure(const std::exception& failure);

  schema::StructureFolder m_files;
  AppContext& m_context;
  QListWidget* m_types = nullptr;
  QTableWidget* m_grid = nullptr;
  QPushButton* m_newStructure = nullptr;
  QPushButton* m_deleteStructure = nullptr;
  QPushButton* m_newMember = nullptr;
  QPushButton* m_deleteMember = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  int m_gridOwner = -1;
  bool m_loading = false;
  bool m_deleting = false;
  bool m_reverting = false;
  // The selected structure's file could not be read: the grid does not hold
  // its members, so it is not written over that file until the user edits.
  bool m_gridUnread = false;
  // Why the last refused name or cell edit was refused.
  std::string m_refusal;

  friend class MemberCellDelegate;
  friend class StructureNameDelegate;
};

}  // namespace quillmar::ui
