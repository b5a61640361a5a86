/*
 * Builds a dialog that edits a list of named structures and, for the selected one, a grid of its
 * members, and keeps both in files through m_files. Moving the list selection runs
 * lbTypesSelChange, which saves the grid for the structure it belongs to and then loads the newly
 * selected one. m_gridOwner ties the grid to a list row, and m_gridUnread holds back saving while
 * the grid does not show what its file contains. The two delegates pass typed text to the form's
 * checks; a refused text is kept and the editor opens again with it.
 */
#include "frm_user_def_data.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <memory>

#include "gui.h"
#include "schema/structure_names.h"

namespace quillmar::ui {
namespace {

constexpr int kColumnCount = 5;
// Pixel widths, one for each column, in the same order as the header labels set in buildControls.
constexpr std::int32_t kInitialWidths[kColumnCount] = {20, 160, 72, 44, 160};

// Names and texts cross between the widgets and the files as UTF-8.
std::string toText(const QString& text) { return text.toStdString(); }
QString toQString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A text the user typed and that was refused: the editor opened again on the
// same cell starts from it.
struct PendingEdit {
  // A persistent index follows its cell when rows are inserted or removed and turns invalid when
  // the cell goes, so a kept text cannot surface in another cell.
  QPersistentModelIndex index;
  QString text;
};

// The member grid's editors: a drop-down list of the types, a spin editor for
// the length, plain text otherwise. Committing runs the form's cell check.
class MemberCellDelegate : public QStyledItemDelegate {
 public:
  explicit MemberCellDelegate(TfrmUserDefData* form) : QStyledItemDelegate(form), m_form(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // A null editor tells the view not to open one. This is what keeps column 0, and the Length of
    // members that are not of type String, read-only.
    if (!m_form->AdvGridCanEditCell(index.row(), index.column())) return nullptr;
    switch (m_form->AdvGridGetEditorType(index.column())) {
      case TfrmUserDefData::edComboList: {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("TypeEditor"));
        combo->addItems(TfrmUserDefData::MemberTypes());
        const int row = index.row();
        // The activated signal comes only from a choice by the user, not from setCurrentIndex in
        // setEditorData, so merely opening the list leaves the Length cell alone. The type cell
        // itself is written later, by setModelData.
        QObject::connect(combo, &QComboBox::activated, m_form, [form = m_form, combo, row](int) {
          form->AdvGridComboChange(row, combo->currentText());
        });
        return combo;
      }
      case TfrmUserDefData::edSpinEdit: {
        auto* spin = new QSpinBox(parent);
        spin->setObjectName(QStringLiteral("LengthEditor"));
        // A QSpinBox stops at 99 by default and would clamp longer lengths as soon as they are
        // loaded into it.
        spin->setRange(0, INT_MAX);
        return spin;
      }
      case TfrmUserDefData::edNormal:
        break;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setObjectName(QStringLiteral("TextEditor"));
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    QString text = index.data(Qt::EditRole).toString();
    // The refused text is used once and then dropped; the next time the editor opens on this cell
    // it starts from the model again.
    if (m_pending && m_pending->index == index) {
      text = m_pending->text;
      m_pending.reset();
    }
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // findText answers -1 for a text that is not one of the member types, and the list then
      // opens with nothing selected.
      combo->setCurrentIndex(combo->findText(text));
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      // An empty or non-numeric text converts to 0, which is also the bottom of the editor's
      // range.
      spin->setValue(text.trimmed().toInt());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(text);
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      text = combo->currentText();
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      text = QString::number(spin->value());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      text = line->text();
    }
    const int row = index.row();
    const int column = index.column();
    const QString before = index.data(Qt::EditRole).toString();
    // AdvGridCellValidate may clean text in place, so the text as typed is copied first; that copy
    // is what the user gets back after a refusal.
    const QString typed = text;
    if (!m_form->AdvGridCellValidate(row, column, text)) {
      m_pending = PendingEdit{QPersistentModelIndex(index), typed};
      m_form->refuseEdit(m_form->m_grid, index, m_form->m_refusal);
      return;
    }
    model->setData(index, text, Qt::EditRole);
    // The Length follows the type only on a real change. Without the comparison, leaving the
    // editor on an unchanged String would turn a length of 1 into 64.
    if (column == TfrmUserDefData::kTypeColumn && text != before) m_form->AdvGridComboChange(row, text);
    // An accepted edit makes the grid the user's own content, so it may from now on replace a file
    // that could not be read.
    m_form->m_gridUnread = false;
    // The whole grid is written after each accepted edit, not just the cell. With no owner (-1)
    // there is no structure to save it under. A failed save is reported by saveGridTo, and the
    // cell keeps its new text.
    if (m_form->m_gridOwner >= 0)
      m_form->saveGridTo(m_form->StructureNames()[static_cast<std::size_t>(m_form->m_gridOwner)]);
  }

 private:
  TfrmUserDefData* m_form;
  // Mutable because the delegate's overrides are const. It holds one refused text at most; a later
  // refusal replaces it.
  mutable std::optional<PendingEdit> m_pending;
};

// In-place renaming of the structure list's entries.
class StructureNameDelegate : public QStyledItemDelegate {
 public:
  explicit StructureNameDelegate(TfrmUserDefData* form) : QStyledItemDelegate(form), m_form(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Selects the entry before its editor opens, so that the grid shows the members of the
    // structure being renamed.
    if (!m_form->lbTypesEditStart(index.row())) return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setObjectName(QStringLiteral("NameEditor"));
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) return;
    if (m_pending && m_pending->index == index) {
      line->setText(m_pending->text);
      m_pending.reset();
    } else {
      line->setText(index.data(Qt::EditRole).toString());
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) return;
    const QString typed = line->text();
    QString text = typed;
    switch (m_form->renameStructure(index.row(), text)) {
      case TfrmUserDefData::RenameOutcome::Accepted:
        // The entry changes only after renameStructure has accepted the name and finished the save
        // it makes for the grid's owner. Until then StructureNames still returns the old name.
        model->setData(index, text, Qt::EditRole);
        return;
      case TfrmUserDefData::RenameOutcome::Refused:
        m_pending = PendingEdit{QPersistentModelIndex(index), typed};
        m_form->refuseEdit(m_form->m_types, index, m_form->m_refusal);
        return;
      case TfrmUserDefData::RenameOutcome::SaveFailed:
        return;  // the entry keeps its old name; the failure was reported
    }
  }

 private:
  TfrmUserDefData* m_form;
  mutable std::optional<PendingEdit> m_pending;
};

// The controls must exist before FormCreate runs, because selecting the first entry there already
// fills the grid and switches buttons. The context is held by reference and has to outlive the
// dialog.
TfrmUserDefData::TfrmUserDefData(const std::filesystem::path& programFolder, QWidget* parent,
                                 AppContext& context)
    : QDialog(parent), m_files(schema::StructureFolder::OfProgram(programFolder)), m_context(context) {
  setObjectName(QStringLiteral("frmUserDefData"));
  setWindowTitle(QStringLiteral("User Defined Data Structures"));
  buildControls();
  FormCreate();
}

// These texts are stored in the cells as they stand and compared exactly, both by findText and by
// the tests for "String". Changing a spelling would leave the editor without a selection for
// members already saved with the old one.
const QStringList& TfrmUserDefData::MemberTypes() {
  static const QStringList types = {QStringLiteral("Integer"), QStringLiteral("String"),
                                    QStringLiteral("DatetTime"), QStringLiteral("Float"),
                                    QStringLiteral("Boolean")};
  return types;
}

void TfrmUserDefData::buildControls() {
  m_types = new QListWidget(this);
  m_types->setObjectName(QStringLiteral("lbTypes"));
  m_types->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
  // A view does not take ownership of its delegate; the form, passed as the delegate's parent,
  // deletes it.
  m_types->setItemDelegate(new StructureNameDelegate(this));
  // The signal also fires when code calls setCurrentRow, not only on a click. Each such call
  // therefore saves and loads grids unless m_reverting is set.
  connect(m_types, &QListWidget::currentRowChanged, this, [this](int) { lbTypesSelChange(); });

  m_grid = new QTableWidget(0, kColumnCount, this);
  m_grid->setObjectName(QStringLiteral("AdvGrid"));
  m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Type"),
                                     QStringLiteral("Length"), QStringLiteral("Comment")});
  m_grid->verticalHeader()->hide();
  // The fixed column is narrower than the style's smallest section.
  m_grid->horizontalHeader()->setMinimumSectionSize(0);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  m_grid->setItemDelegate(new MemberCellDelegate(this));
  for (int c = 0; c < kColumnCount; ++c) m_grid->setColumnWidth(c, kInitialWidths[c]);
  connect(m_grid, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { AdvGridSelectCell(row, column); });

  const auto button = [this](const char* name, const char* caption, void (TfrmUserDefData::*handler)()) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so the Enter key could otherwise press one of
    // them.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  m_newStructure = button("btnNewComplex", "New Structure", &TfrmUserDefData::btnNewComplexClick);
  m_deleteStructure = button("btnDelStructure", "Delete Structure", &TfrmUserDefData::btnDelStructureClick);
  m_newMember = button("btnNewMember", "New Member", &TfrmUserDefData::btnNewMemberClick);
  m_deleteMember = button("btnDelMember", "Delete Member", &TfrmUserDefData::btnDelMemberClick);
  m_ok = button("btnOK", "&OK", &TfrmUserDefData::btnOKClick);
  m_cancel = button("btnCancel", "&Cancel", &TfrmUserDefData::btnCancelClick);
  // These stay disabled until there is something to act on: lbTypesSelChange enables the first
  // two, while AdvGridSelectCell and btnNewMemberClick enable the third.
  m_deleteStructure->setEnabled(false);
  m_newMember->setEnabled(false);
  m_deleteMember->setEnabled(false);

  auto* structureButtons = new QHBoxLayout;
  structureButtons->addWidget(m_newStructure);
  structureButtons->addWidget(m_deleteStructure);
  auto* left = new QVBoxLayout;
  left->addWidget(m_types);
  left->addLayout(structureButtons);
  auto* memberButtons = new QHBoxLayout;
  memberButtons->addWidget(m_newMember);
  memberButtons->addWidget(m_deleteMember);
  memberButtons->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(m_grid);
  right->addLayout(memberButtons);
  auto* panes = new QHBoxLayout;
  panes->addLayout(left, 1);
  panes->addLayout(right, 3);
  auto* closing = new QHBoxLayout;
  closing->addStretch();
  closing->addWidget(m_ok);
  closing->addWidget(m_cancel);
  auto* all = new QVBoxLayout(this);
  all->addLayout(panes);
  all->addLayout(closing);
  resize(640, 360);

  // Gives the grid its first, empty row. The other methods keep at least one row from here on.
  resetGrid({});
}

// Fills the list and selects its first entry, which loads that structure's grid through the
// selection signal. m_loading keeps that first selection from saving anything. If the list cannot
// be loaded, the failure is reported and the dialog comes up without those entries.
void TfrmUserDefData::FormCreate() {
  m_loading = true;
  try {
    for (const std::string& name : m_files.LoadList()) m_types->addItem(toQString(name));
  } catch (const std::exception& failure) {
    reportFailure(failure);
  }
  // List widget items are not editable by default; without this flag no rename editor would open.
  for (int i = 0; i < m_types->count(); ++i)
    m_types->item(i)->setFlags(m_types->item(i)->flags() | Qt::ItemIsEditable);
  if (m_types->count() > 0 && m_types->currentRow() < 0) m_types->setCurrentRow(0);
  m_loading = false;
}

// --- name operations ---

QString TfrmUserDefData::SanitizeName(const QString& text) {
  return toQString(schema::SanitizeName(toText(text)));
}

int TfrmUserDefData::CountMemberName(const QString& text) const {
  return schema::CountNameIgnoringCase(memberNames(), toText(text));
}

// Compares with exact case, unlike CountMemberName: with a member "Member1", the text "member1" is
// counted there but not found here.
bool TfrmUserDefData::MemberExists(const QString& text) const {
  const std::vector<std::string> names = memberNames();
  return std::find(names.begin(), names.end(), toText(text)) != names.end();
}

int TfrmUserDefData::CountStructureName(const QString& text) const {
  return schema::CountNameIgnoringCase(StructureNames(), toText(text));
}

// The position in the result equals the list row, which is why m_gridOwner can be used as an index
// into it.
std::vector<std::string> TfrmUserDefData::StructureNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < m_types->count(); ++i) names.push_back(toText(m_types->item(i)->text()));
  return names;
}

// Rows without a name give an empty string instead of being skipped, so that index and grid row
// stay the same.
std::vector<std::string> TfrmUserDefData::memberNames() const {
  std::vector<std::string> names;
  for (int row = 0; row < m_grid->rowCount(); ++row) names.push_back(toText(cellText(row, kNameColumn)));
  return names;
}

// --- grid ---

QString TfrmUserDefData::cellText(int row, int column) const {
  // Rows added by setRowCount have no items until a cell is first written; such a cell reads as
  // empty.
  const QTableWidgetItem* item = m_grid->item(row, column);
  return item == nullptr ? QString() : item->text();
}

void TfrmUserDefData::setCellText(int row, int column, const QString& text) {
  QTableWidgetItem* item = m_grid->item(row, column);
  if (item == nullptr) {
    item = new QTableWidgetItem;
    // Column 0 is the fixed column: shown, never edited.
    if (column == 0) item->setFlags(Qt::ItemIsEnabled);
    // The table takes ownership of the item, so it is created once for a cell and later only gets
    // new text.
    m_grid->setItem(row, column, item);
  }
  item->setText(text);
}

schema::Grid TfrmUserDefData::gridFromTable() const {
  schema::Grid grid = schema::MakeStructureGrid(m_grid->rowCount());
  // Column widths are stored with each structure, so widths the user drags come back when that
  // structure is loaded.
  for (int c = 0; c < kColumnCount; ++c) grid.SetColumnWidth(c, m_grid->columnWidth(c));
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    // Member rows sit one lower in the file's grid: table row 0 goes to grid row 1, and grid row 0
    // is not touched here.
    for (int c = 0; c < kColumnCount; ++c) grid.SetCell(c, row + 1, toText(cellText(row, c)));
  }
  return grid;
}

void TfrmUserDefData::showGrid(const schema::Grid& grid) {
  // Leaves out the grid's row 0: a grid of 4 rows shows 3 members. A grid with no member rows
  // still gives one table row, as the form relies on there being at least one.
  const int rows = std::max(1, grid.RowCount() - 1);
  m_grid->setRowCount(rows);
  for (int c = 0; c < kColumnCount; ++c) {
    // A grid with fewer columns leaves the widths of the remaining ones as they are.
    if (c < grid.ColumnCount()) m_grid->setColumnWidth(c, grid.ColumnWidth(c));
  }
  for (int row = 0; row < rows; ++row) {
    for (int c = 0; c < kColumnCount; ++c) setCellText(row, c, toQString(grid.Cell(c, row + 1)));
  }
}

// The cells start at column 1, and column 0 stays empty. {"Member1", "String", "64", ""} fills
// Name, Type, Length and Comment; an empty list clears the whole row.
void TfrmUserDefData::resetGrid(const QStringList& cells) {
  m_grid->setRowCount(1);
  for (int c = 0; c < kColumnCount; ++c)
    setCellText(0, c, c >= 1 && c <= cells.size() ? cells[c - 1] : QString());
}

// Writes whatever the grid shows under the given name and checks neither m_gridOwner nor
// m_gridUnread; the callers have to do that. The name is a parameter because a rename saves under
// a name the list does not hold yet.
bool TfrmUserDefData::saveGridTo(const std::string& structure) {
  try {
    m_files.SaveGrid(structure, gridFromTable());
    return true;
  } catch (const std::exception& failure) {
    reportFailure(failure);
    return false;
  }
}

bool TfrmUserDefData::saveList() {
  try {
    m_files.SaveList(StructureNames());
    return true;
  } catch (const std::exception& failure) {
    reportFailure(failure);
    return false;
  }
}

// A structure without a grid file starts with one empty member row, so that
// it never shows (and later saves) the members of the structure shown
// before. A file that cannot be read is reported; the grid shows one empty
// row and is not written over that file until the user edits it.
void TfrmUserDefData::loadGridOf(const std::string& structure) {
  // The flag describes the structure being loaded now, so what the previous one left behind is
  // cleared first.
  m_gridUnread = false;
  if (!m_files.GridFileExists(structure)) {
    resetGrid({});
    return;
  }
  try {
    showGrid(m_files.LoadGrid(structure));
  } catch (const std::exception& failure) {
    // showGrid may have filled part of the table before it failed, so the table is emptied again.
    // Both the grid and the flag are settled before the failure is reported.
    resetGrid({});
    m_gridUnread = true;
    reportFailure(failure);
  }
}

void TfrmUserDefData::showError(const std::string& text) {
  // Without a GUI object in the context, a temporary one with this dialog as its parent shows the
  // message.
  if (TGUI* gui = m_context.gui()) {
    gui->ShowMessageDialog(text, mtError, mbOK, 0, this);
  } else {
    TGUI(this).ShowMessageDialog(text, mtError, mbOK);
  }
}

// Serves message texts only, so a name for which GridFile throws must not bring down the error
// report itself. The path is then put together from the folder, the name and the extension.
std::string TfrmUserDefData::structureFile(const std::string& structure) const {
  try {
    return m_files.GridFile(structure).string();
  } catch (const std::exception&) {
    return (m_files.Folder() / (structure + std::string(schema::kGridFileExtension))).string();
  }
}

std::string TfrmUserDefData::structureAndFile(const std::string& structure) const {
  return "the structure \"" + schema::ShownName(structure) + "\" (file " + structureFile(structure) + ")";
}

void TfrmUserDefData::refuseEdit(QAbstractItemView* view, const QModelIndex& index,
                                 const std::string& message) {
  // The message comes once the editor has closed; then the cell or entry
  // opens again (its delegate fills in what was typed).
  QTimer::singleShot(0, this, [this, view, message, target = QPersistentModelIndex(index)] {
    // The lambda holds its own copy of the message, so it does not matter if m_refusal has changed
    // by the time the timer fires.
    showError(message);
    // The cell or entry may have been removed in the meantime; there is then nothing to open
    // again.
    if (!target.isValid()) return;
    view->setCurrentIndex(target);
    view->edit(target);
  });
}

void TfrmUserDefData::reportFailure(const std::exception& failure) { ShowException(failure.what()); }

// --- handlers ---

void TfrmUserDefData::lbTypesSelChange() {
  // setCurrentRow called from inside this handler or from the delete handler signals again.
  // Without this return the nested call would load a file over members that are not saved yet.
  if (m_reverting) return;
  const int row = m_types->currentRow();
  if (row >= 0) {
    const std::vector<std::string> names = StructureNames();
    // The old grid has to be saved before loadGridOf overwrites it. With owner 0 and new row 2,
    // names[0] is saved and then names[2] is loaded. Nothing is saved when the grid has no owner,
    // could not be read, or already belongs to the selected row.
    if (!m_loading && !m_deleting && !m_gridUnread && m_gridOwner >= 0 &&
        m_gridOwner < static_cast<int>(names.size()) && m_gridOwner != row) {
      if (!saveGridTo(names[static_cast<std::size_t>(m_gridOwner)])) {
        // The grid still holds the unsaved members: it stays with them.
        m_reverting = true;
        m_types->setCurrentRow(m_gridOwner);
        m_reverting = false;
        return;
      }
    }
    loadGridOf(names[static_cast<std::size_t>(row)]);
  }
  m_newMember->setEnabled(row >= 0);
  m_deleteStructure->setEnabled(row >= 0);
  // Set last, because up to here it must still name the structure whose members the grid held.
  // With no selection it becomes -1, and what the grid still shows is no longer saved to any
  // structure.
  m_gridOwner = row;
}

bool TfrmUserDefData::lbTypesEditStart(int row) {
  if (row != m_types->currentRow()) m_types->setCurrentRow(row);
  return true;
}

// Checks the name and saves the grid but does not change the list entry; the caller has to write
// the cleaned text back. Both other outcomes give false, and only Refused sets m_refusal.
bool TfrmUserDefData::lbTypesEditDone(int row, QString& text) {
  return renameStructure(row, text) == RenameOutcome::Accepted;
}

// Cleans the name, checks it, looks for a duplicate and only then saves the grid under it. The
// list entry is left to the caller. A row outside the list answers SaveFailed, because there is no
// refusal to explain.
TfrmUserDefData::RenameOutcome TfrmUserDefData::renameStructure(int row, QString& text) {
  if (row < 0 || row >= m_types->count()) return RenameOutcome::SaveFailed;
  const std::string typed = toText(text);
  text = SanitizeName(text);
  const std::string name = toText(text);
  std::vector<std::string> names = StructureNames();
  const std::string current = names[static_cast<std::size_t>(row)];
  // An empty name, one whose file would be the list file, and one the
  // wizard's name check refuses: the entry keeps its old name, and the
  // message says why.
  if (const std::string reason = schema::StructureNameRefusal(name); !reason.empty()) {
    m_refusal = "\"" + schema::ShownName(typed) + "\" cannot be the name of " + structureAndFile(current) +
                ": " + reason + ".";
    return RenameOutcome::Refused;
  }
  // The new name replaces the old one in the copy before counting, so the entry itself counts once
  // and 2 means another one has the name. In {"A", "B"}, renaming row 1 to "a" counts 2 and is
  // refused, while changing it to "b" counts 1 and passes.
  names[static_cast<std::size_t>(row)] = name;
  if (schema::CountNameIgnoringCase(names, name) >= 2) {
    // Looks up the other entry so that the message shows its name in its own spelling, along with
    // its file.
    std::string taken;
    for (std::size_t other = 0; other < names.size(); ++other) {
      if (other != static_cast<std::size_t>(row) && schema::EqualIgnoringCase(names[other], name)) {
        taken = names[other];
        break;
      }
    }
    m_refusal = std::string(kDuplicateStructureMessage) + "\r\"" + schema::ShownName(name) +
                "\" is the name of " + structureAndFile(taken) + ".";
    return RenameOutcome::Refused;
  }
  // Only the structure shown in the grid has its members at hand to write under the new name. If
  // that write fails, the entry keeps its old name.
  if (row == m_gridOwner && !m_gridUnread && !saveGridTo(name)) return RenameOutcome::SaveFailed;
  return RenameOutcome::Accepted;
}

void TfrmUserDefData::btnNewComplexClick() {
  const QString name = toQString(schema::NextFreeName("UserDefined", StructureNames(), true));
  auto* item = new QListWidgetItem(name);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  m_types->addItem(item);
  const int row = m_types->count() - 1;
  m_types->setCurrentRow(row);
  // The selection change runs inside setCurrentRow. If saving the previous structure failed there,
  // lbTypesSelChange has already moved the selection back, and that is how the failure is noticed
  // here.
  if (m_types->currentRow() != row) {
    // The previous structure could not be saved; the new one is not added.
    delete m_types->takeItem(row);
    return;
  }
  // Selecting the new entry has loaded a grid for its name, possibly from a file already there.
  // The starter member replaces it, and since the grid is now the real content, m_gridUnread is
  // cleared.
  resetGrid({QStringLiteral("Member1"), QStringLiteral("String"), QStringLiteral("64"), QString()});
  m_gridUnread = false;
}

void TfrmUserDefData::btnDelStructureClick() {
  const int row = m_types->currentRow();
  if (row < 0) return;
  // The list file is written without the structure first; when that fails
  // the structure stays in the list.
  std::vector<std::string> names = StructureNames();
  names.erase(names.begin() + row);
  try {
    m_files.SaveList(names);
  } catch (const std::exception& failure) {
    reportFailure(failure);
    return;
  }
  m_deleting = true;
  // The list's own moves of the current entry while it changes are not
  // selections; the one selection follows.
  m_reverting = true;
  delete m_types->takeItem(row);
  // The entry that moves up is selected, or the new last one. With 3 entries, deleting row 1 gives
  // 1, and deleting row 2 also gives 1; deleting the only entry gives -1.
  const int next = row < m_types->count() ? row : m_types->count() - 1;
  m_types->setCurrentRow(next);
  m_reverting = false;
  // The grid still holds the deleted structure's members and the rows below have moved up, so the
  // old owner number could now mean another structure. With -1, nothing is saved under it.
  m_gridOwner = -1;
  // Called directly, because the signals of the steps above were ignored.
  lbTypesSelChange();
  if (m_types->count() == 0) {
    m_deleteStructure->setEnabled(false);
    // With nothing left to select, lbTypesSelChange loads no grid, so the deleted members are
    // cleared here.
    resetGrid({});
  }
  if (m_types->currentRow() < 0) m_newMember->setEnabled(false);
  m_deleting = false;
}

// Appends a String member of length 64 under a free name. The file is not written here; the next
// accepted cell edit, selection change, rename or OK does that.
void TfrmUserDefData::btnNewMemberClick() {
  const QString name = toQString(schema::NextFreeName("Member", memberNames(), false));
  const int row = m_grid->rowCount();
  m_grid->setRowCount(row + 1);
  setCellText(row, 0, QString());
  setCellText(row, kNameColumn, name);
  setCellText(row, kTypeColumn, QStringLiteral("String"));
  setCellText(row, kLengthColumn, QStringLiteral("64"));
  setCellText(row, kCommentColumn, QString());
  // The grid had at least one row before, so there are now two or more and one may be removed.
  m_deleteMember->setEnabled(true);
  m_gridUnread = false;
}

void TfrmUserDefData::btnDelMemberClick() {
  if (m_grid->rowCount() == 1) {
    // The last row is emptied instead of removed, so the grid never drops to zero rows.
    for (int c = 0; c < kColumnCount; ++c) setCellText(0, c, QString());
  } else if (m_grid->currentRow() >= 0) {
    m_grid->removeRow(m_grid->currentRow());
  }
  if (m_grid->rowCount() <= 1) m_deleteMember->setEnabled(false);
  m_gridUnread = false;
}

void TfrmUserDefData::btnOKClick() {
  // Only the shown grid can still hold unsaved members, as the others were saved when the
  // selection left them. A failure here or in saveList keeps the dialog open.
  if (m_types->count() > 0 && m_gridOwner >= 0 && !m_gridUnread) {
    if (!saveGridTo(StructureNames()[static_cast<std::size_t>(m_gridOwner)])) return;
  }
  if (!saveList()) return;
  accept();
}

// Writes nothing and takes nothing back: grid files already saved by cell edits or selection
// changes stay as they are.
void TfrmUserDefData::btnCancelClick() { reject(); }

TfrmUserDefData::TEditorType TfrmUserDefData::AdvGridGetEditorType(int column) const {
  if (column == kTypeColumn) return edComboList;
  if (column == kLengthColumn) return edSpinEdit;
  return edNormal;
}

bool TfrmUserDefData::AdvGridCanEditCell(int row, int column) const {
  if (row < 0 || row >= m_grid->rowCount() || column < 1 || column >= kColumnCount) return false;
  // Other types have no length of their own to enter; AdvGridComboChange sets it to 1 for them.
  if (column == kLengthColumn) return cellText(row, kTypeColumn) == QStringLiteral("String");
  return true;
}

// Keeps Length in line with the type. String to Integer sets 1, and going back to String finds
// that 1 and sets 64. A String length of 20 stays 20 when String is chosen again.
void TfrmUserDefData::AdvGridComboChange(int row, const QString& type) {
  if (row < 0 || row >= m_grid->rowCount()) return;
  if (type == QStringLiteral("String")) {
    // A member without a length (its row was emptied) gets one as well.
    const QString length = cellText(row, kLengthColumn);
    if (length == QStringLiteral("1") || length.isEmpty())
      setCellText(row, kLengthColumn, QStringLiteral("64"));
  } else {
    setCellText(row, kLengthColumn, QStringLiteral("1"));
  }
}

bool TfrmUserDefData::AdvGridCellValidate(int row, int column, QString& text) {
  const std::string typed = toText(text);
  if (column == kNameColumn) text = SanitizeName(text);
  // The structure's name only goes into the message; without a valid owner it stays empty and that
  // part is left out.
  const std::string structure = m_gridOwner >= 0 && m_gridOwner < m_types->count()
                                    ? toText(m_types->item(m_gridOwner)->text())
                                    : std::string();
  if (column == kNameColumn) {
    // A member name the wizard's name check would refuse would block every
    // database: it is refused here, with the reason.
    if (const std::string reason = schema::MemberNameRefusal(toText(text)); !reason.empty()) {
      m_refusal = "\"" + schema::ShownName(typed) + "\" cannot be the name of a member" +
                  (structure.empty() ? std::string() : " of " + structureAndFile(structure)) + ": " + reason +
                  ".";
      return false;
    }
  }
  std::vector<std::string> names = memberNames();
  // The new name stands in for the row's old one before counting, so a member does not clash with
  // itself. With "Member1" and "Member2", typing "member1" in the second row counts 2 and is
  // refused; retyping "Member2" counts 1.
  if (column == kNameColumn && row >= 0 && row < static_cast<int>(names.size())) {
    names[static_cast<std::size_t>(row)] = toText(text);
  }
  // Stored ahead of the test, so it has a meaning only when the method returns false.
  m_refusal = kDuplicateMemberMessage;
  return schema::CountNameIgnoringCase(names, toText(text)) < 2;
}

void TfrmUserDefData::AdvGridSelectCell(int /*row*/, int /*column*/) {
  // Runs whenever the current cell moves. A lone row cannot be deleted from here, and neither can
  // rows shown without a selected structure.
  m_deleteMember->setEnabled(m_grid->rowCount() > 1 && m_types->currentRow() >= 0);
}

}  // namespace quillmar::ui
