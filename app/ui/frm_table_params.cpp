/*
 * Lets the user pick the fields of a table that become grid columns and gives each a caption and a
 * width. LoadProject reads the document and fills the table list; cbTablesSelect then builds a row
 * per field from the data model and the remembered settings. The cells are the sole store of edits
 * until OK, so choosing another table drops them. OK tidies the widths and writes every row to the
 * settings file, after which the caller reads the checked rows as comma-separated lists.
 */
#include "frm_table_params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

#include "form_layout.h"
#include "gui.h"
#include "silver/comma_text.h"
#include "text/ascii.h"
#include "tollery/pellmor_dm.h"
#include "silver/vesk_grid_ini.h"

namespace quillmar::ui {
namespace {

// One width per column, in column order: fixed, select box, name, caption, width, date.
constexpr int kColumnWidths[TfrmTableParams::kColumnCount] = {12, 29, 110, 109, 92, 70};
// This limits the spin editor, not the settings: a remembered 12000 is shown as it is, but opening
// the editor on it brings it down to 9999.
constexpr int kMaxColumnWidth = 9999;

// The original name bytes ride along with each list entry and name cell, so
// that a name that is not valid UTF-8 is still found and written as it is.
constexpr int kNameRole = Qt::UserRole;

QString toQString(const std::string& text) { return QString::fromStdString(text); }
// The length is passed explicitly, so the bytes are copied in full even if the name contains a
// zero byte.
QByteArray nameBytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
std::string fromBytes(const QVariant& value) { return value.toByteArray().toStdString(); }

// Searches for the letters anywhere in the type name, in either case, so "datetime" and
// "SmallDateTime" count as dates while "time" does not.
bool isDateType(const std::string& typeName) {
  return ascii::uppered(typeName).find("DATE") != std::string::npos;
}

// Database "Shop" and field "Price" give "Shop.Price.Cap" and "Shop.Price.W". The table is not
// part of the key, so fields of the same name in two tables of a database share one caption and
// one width.
std::string columnKey(const std::string& database, const std::string& field, const char* suffix) {
  return database + "." + field + suffix;
}

}  // namespace

// The field grid's editors: a spin editor for the width, plain text for the
// caption; the other cells take none. A committed caption runs the cell
// check.
class VeskGridDelegate : public QStyledItemDelegate {
 public:
  explicit VeskGridDelegate(TfrmTableParams* form) : QStyledItemDelegate(form), m_form(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Two checks are needed: the form's edit rule admits the select column, and the editor type
    // then turns it away.
    if (!m_form->VeskGridCanEditCell(index.row(), index.column())) return nullptr;
    const TfrmTableParams::TEditorType type = m_form->VeskGridGetEditorType(index.column());
    // The select box changes by clicking it; it has no editor.
    if (type == TfrmTableParams::edNone) return nullptr;
    if (type == TfrmTableParams::edSpinEdit) {
      auto* spin = named(new QSpinBox(parent), "WidthEditor");
      spin->setRange(0, kMaxColumnWidth);
      return spin;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setObjectName(QStringLiteral("TextEditor"));
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      // A cell text that is no number is shown as 0, and the range set in createEditor clamps the
      // rest.
      spin->setValue(index.data(Qt::EditRole).toString().trimmed().toInt());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  // The width goes back as decimal text, because the cells keep it as a string and btnOKClick
  // parses it from there.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      model->setData(index, QString::number(spin->value()), Qt::EditRole);
    } else {
      QStyledItemDelegate::setModelData(editor, model, index);
    }
    // Runs after the new value is in the model, also when the text was committed unchanged. The
    // arguments are column then row, the reverse of VeskGridCanEditCell.
    m_form->VeskGridCellValidate(index.column(), index.row());
  }

 private:
  TfrmTableParams* m_form;
};

TfrmTableParams::TfrmTableParams(const std::filesystem::path& programFolder, QWidget* parent)
    : QDialog(parent), IniFile(silver::VeskGridIniPath(programFolder)) {
  setObjectName(QStringLiteral("frmTableParams"));
  setWindowTitle(QStringLiteral("VeskGrid"));

  m_tablesCombo = named(new QComboBox, "cbTables");
  m_tablesCombo->setEditable(false);
  m_tablesCombo->setMinimumWidth(220);
  // Fires for the user's choice alone; LoadProject and SelectTable set the index in code and call
  // cbTablesSelect themselves.
  connect(m_tablesCombo, &QComboBox::activated, this, [this](int) { cbTablesSelect(); });
  auto* top = named(new QWidget, "pnlTop");
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(0, 0, 0, 0);
  topRow->addWidget(new QLabel(QStringLiteral("Select Table or View")));
  topRow->addWidget(m_tablesCombo, 1);

  m_grid = named(new QTableWidget(0, kColumnCount), "VeskGrid");
  m_grid->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Field Name"),
                                     QStringLiteral("Field Caption"), QStringLiteral("Column Width"),
                                     QStringLiteral("Date Field")});
  m_grid->verticalHeader()->hide();
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // A single click starts no editor, so clicking a select box just toggles it.
  m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  m_grid->setItemDelegate(new VeskGridDelegate(this));
  for (int column = 0; column < kColumnCount; ++column) m_grid->setColumnWidth(column, kColumnWidths[column]);

  auto* invert = named(new QPushButton(QStringLiteral("Invert Selected")), "btnSelect");
  connect(invert, &QPushButton::clicked, this, [this] { btnSelectClick(); });

  auto* options = named(new QGroupBox(QStringLiteral("Options")), "VeskOptions");
  m_showFilter = named(new QCheckBox(QStringLiteral("Show Filter Box")), "cbShowFilter");
  m_showFilter->setChecked(true);
  m_showAll = named(new QRadioButton(QStringLiteral("Show All Navigation Buttons")), "rbShowAll");
  m_showAll->setChecked(true);
  m_showPagerOnly = named(new QRadioButton(QStringLiteral("Show Page Selector Only")), "rbShowPagerOnly");
  // The layout makes both radio buttons children of the group box, and radio buttons with the same
  // parent exclude each other, so turning one on turns the other off.
  auto* optionRows = new QVBoxLayout(options);
  optionRows->addWidget(m_showFilter);
  optionRows->addWidget(m_showAll);
  optionRows->addWidget(m_showPagerOnly);

  auto* below = new QHBoxLayout;
  below->addWidget(invert, 0, Qt::AlignTop);
  below->addWidget(options, 1);

  m_ok = named(new QPushButton(QStringLiteral("&OK")), "btnOK");
  auto* cancel = named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
  m_ok->setDefault(true);
  // Stays disabled until cbTablesSelect finds a table chosen.
  m_ok->setEnabled(false);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

  auto* rows = new QVBoxLayout(this);
  rows->addWidget(top);
  rows->addWidget(m_grid, 1);
  rows->addLayout(below);
  rows->addLayout(okCancelRow(m_ok, cancel));
  resize(470, 440);
}

void TfrmTableParams::SetProjectFile(const std::filesystem::path& path) { m_projectFile = path; }

void TfrmTableParams::LoadProject() {
  m_tablesCombo->clear();
  m_tables.clear();
  tollery::TPellmorDM::LoadDataModel(m_projectFile, m_tables);
  // The database name, and the server type whose quoting the table's names
  // take in the page's SQL, from one reading of the document.
  const std::vector<std::string> texts =
      tollery::TPellmorDM::ReadNodeTexts(m_projectFile, {"DatabaseName", "ServerType"});
  m_databaseName = texts[0];
  int serverType = 0;
  // A server type that is not a whole number, an empty one included, becomes -1 so that it cannot
  // be taken for type 0.
  m_serverType = silver::ParseWholeNumber(ascii::trimmedSpace(texts[1]), serverType) ? serverType : -1;
  for (const schema::TableView_record& object : m_tables) {
    // An object is offered from three fields on, and the "sys" prefix is compared with letter
    // case. The skipped ones stay in m_tables, which is why cbTablesSelect looks the table up by
    // name and not by list position.
    if (object.Fields.size() <= 2 || object.ObjName.starts_with("sys")) continue;
    m_tablesCombo->addItem(toQString(object.ObjName), nameBytes(object.ObjName));
  }
  if (m_tablesCombo->count() > 0) m_tablesCombo->setCurrentIndex(0);
  // Called for an empty list too: it then clears the grid, the table name and the OK button left
  // from the previous project.
  cbTablesSelect();
}

int TfrmTableParams::FindTable(const std::string& name) const {
  for (std::size_t i = 0; i < m_tables.size(); ++i) {
    if (m_tables[i].ObjName == name) return static_cast<int>(i);
  }
  return -1;
}

// Caption and width come in holding the defaults and are replaced where a setting exists. The
// result tells whether the field was selected when last saved.
bool TfrmTableParams::ReadColumnSetting(const std::string& fieldName, std::string& caption,
                                        int& width) const {
  caption = silver::ReadSetting(IniFile, silver::kVeskGridSection,
                                columnKey(m_databaseName, fieldName, ".Cap"), caption);
  const int remembered = silver::ReadIntegerSetting(IniFile, silver::kVeskGridSection,
                                                    columnKey(m_databaseName, fieldName, ".W"), 0);
  // A width of 0 stands for both a field without an entry and one saved as unselected. The width
  // then keeps its default, but a remembered caption has already been taken over, so a deselected
  // field does not lose it.
  if (remembered == 0) return false;
  width = remembered;
  return true;
}

void TfrmTableParams::WriteColumnSetting(const std::string& fieldName, const std::string& caption,
                                         int width) {
  silver::WriteSetting(IniFile, silver::kVeskGridSection, columnKey(m_databaseName, fieldName, ".Cap"),
                       caption);
  silver::WriteSetting(IniFile, silver::kVeskGridSection, columnKey(m_databaseName, fieldName, ".W"),
                       std::to_string(width));
}

void TfrmTableParams::cbTablesSelect() {
  const int entry = m_tablesCombo->currentIndex();
  // itemData reads Qt::UserRole by default, the role under which addItem stored the name bytes, so
  // FindTable compares the exact name.
  m_tableName = entry >= 0 ? fromBytes(m_tablesCombo->itemData(entry)) : std::string();
  m_grid->clearContents();
  m_grid->setRowCount(0);
  // Set before the early return, so that OK follows the list even when the grid stays empty.
  m_ok->setEnabled(entry >= 0);
  const int index = entry >= 0 ? FindTable(m_tableName) : -1;
  if (index < 0) return;
  const schema::ArrayOfFields& fields = m_tables[static_cast<std::size_t>(index)].Fields;
  m_grid->setRowCount(static_cast<int>(fields.size()));
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    const schema::Field_record& field = fields[static_cast<std::size_t>(row)];
    std::string caption = field.FieldName;
    int width = kDefaultWidth;
    // A field seen for the first time starts unchecked, with its own name as caption and
    // kDefaultWidth as width.
    const bool chosen = ReadColumnSetting(field.FieldName, caption, width);

    auto* fixed = new QTableWidgetItem;
    fixed->setFlags(Qt::ItemIsEnabled);
    fixed->setBackground(palette().button());
    m_grid->setItem(row, kFixedColumn, fixed);
    auto* select = new QTableWidgetItem;
    select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    select->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(row, kSelectColumn, select);
    auto* name = new QTableWidgetItem(toQString(field.FieldName));
    name->setData(kNameRole, nameBytes(field.FieldName));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_grid->setItem(row, kNameColumn, name);
    // The caption and width items keep the default flags, which include editing; the items of the
    // other columns have their flags narrowed so that the view offers no editor there.
    m_grid->setItem(row, kCaptionColumn, new QTableWidgetItem(toQString(caption)));
    m_grid->setItem(row, kWidthColumn, new QTableWidgetItem(QString::number(width)));
    auto* date = new QTableWidgetItem;
    date->setFlags(Qt::ItemIsEnabled);
    // A check state is set just for date types. Other cells have no such data at all, and
    // GetCheckedColumn goes by its presence to tell date fields apart. Without the user-checkable
    // flag the box cannot be clicked.
    if (isDateType(field.FieldType)) date->setCheckState(Qt::Checked);
    m_grid->setItem(row, kDateColumn, date);
  }
}

QString TfrmTableParams::cellText(int row, int column) const {
  const QTableWidgetItem* item = m_grid->item(row, column);
  return item == nullptr ? QString() : item->text();
}

bool TfrmTableParams::isChecked(int row) const {
  const QTableWidgetItem* item = m_grid->item(row, kSelectColumn);
  return item != nullptr && item->checkState() == Qt::Checked;
}

void TfrmTableParams::setChecked(int row, bool checked) {
  if (QTableWidgetItem* item = m_grid->item(row, kSelectColumn)) {
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

// Adds one entry per checked row, in row order, so that the four lists line up by position and an
// empty entry has to be kept. With "Id" and a date field "Born" checked, the names are "Id" and
// "Born" and the formats are an empty text and kDateFormat.
std::string TfrmTableParams::GetCheckedColumn(int column) const {
  std::vector<std::string> entries;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    if (!isChecked(row)) continue;
    const QTableWidgetItem* item = m_grid->item(row, column);
    if (column == kDateColumn) {
      const bool hasDateBox = item != nullptr && item->data(Qt::CheckStateRole).isValid();
      entries.emplace_back(hasDateBox ? kDateFormat : "");
    } else if (column == kNameColumn && item != nullptr) {
      // The stored bytes are used here because the displayed text may differ from a name that is
      // not valid UTF-8.
      entries.push_back(fromBytes(item->data(kNameRole)));
    } else {
      entries.push_back(cellText(row, column).toStdString());
    }
  }
  return silver::CommaText(entries);
}

std::string TfrmTableParams::GetFieldNames() const { return GetCheckedColumn(kNameColumn); }
std::string TfrmTableParams::GetCaptions() const { return GetCheckedColumn(kCaptionColumn); }
std::string TfrmTableParams::GetWidths() const { return GetCheckedColumn(kWidthColumn); }
std::string TfrmTableParams::GetFormats() const { return GetCheckedColumn(kDateColumn); }

TfrmTableParams::TEditorType TfrmTableParams::VeskGridGetEditorType(int column) const {
  if (column == kWidthColumn) return edSpinEdit;
  if (column == kCaptionColumn) return edNormal;
  return edNone;
}

bool TfrmTableParams::VeskGridCanEditCell(int /*row*/, int column) const {
  // The fixed column is no cell of the grid's own; the select box changes by
  // clicking, not through an editor.
  return column != kFixedColumn && column != kNameColumn && column <= kWidthColumn;
}

void TfrmTableParams::VeskGridCellValidate(int column, int row) {
  // Giving a field a caption implies that it is wanted, so its row is selected. A new width leaves
  // the selection as it was.
  if (column == kCaptionColumn) setChecked(row, true);
}

void TfrmTableParams::btnSelectClick() {
  for (int row = 0; row < m_grid->rowCount(); ++row) setChecked(row, !isChecked(row));
}

// Unchecked rows are written as well, with width 0, which ReadColumnSetting takes as not selected;
// skipping them would bring an earlier selection back. The getters read the same cells afterwards,
// so page and settings agree on the tidied widths.
void TfrmTableParams::btnOKClick() {
  try {
    for (int row = 0; row < m_grid->rowCount(); ++row) {
      int width = 0;
      if (isChecked(row)) {
        if (silver::ParseWholeNumber(cellText(row, kWidthColumn).trimmed().toStdString(), width)) {
          // The page gets the width as it is remembered.
          m_grid->item(row, kWidthColumn)->setText(QString::number(width));
        } else {
          // A width that is no whole number cannot be a column of the page.
          setChecked(row, false);
          // Set again so that an unreadable width is stored as 0, whatever the failed parse left
          // in the variable.
          width = 0;
        }
      }
      const QTableWidgetItem* name = m_grid->item(row, kNameColumn);
      WriteColumnSetting(name == nullptr ? std::string() : fromBytes(name->data(kNameRole)),
                         cellText(row, kCaptionColumn).toStdString(), width);
    }
  } catch (const std::exception& failure) {
    ShowException(failure.what());
    return;
  }
  // Reached just when all rows were written. After a failure the dialog stays open with its edits,
  // and the next OK writes the rows again from the first.
  accept();
}

void TfrmTableParams::btnCancelClick() { reject(); }

bool TfrmTableParams::ShowFilterBox() const { return m_showFilter->isChecked(); }
void TfrmTableParams::SetShowFilterBox(bool checked) { m_showFilter->setChecked(checked); }
bool TfrmTableParams::ShowAllNavigation() const { return m_showAll->isChecked(); }
// Qt ignores unchecking the checked button of an exclusive pair, so passing false here does not
// switch to the other option. SetShowPageSelectorOnly(true) does that.
void TfrmTableParams::SetShowAllNavigation(bool checked) { m_showAll->setChecked(checked); }
void TfrmTableParams::SetShowPageSelectorOnly(bool checked) { m_showPagerOnly->setChecked(checked); }

void TfrmTableParams::SelectTable(const std::string& tableName) {
  m_tableName = tableName;
  if (!tableName.empty()) {
    // The name is matched as a whole, ignoring letter case. If the list lacks it, the current
    // entry stays, and cbTablesSelect loads that table and takes its name instead. An empty name
    // likewise reloads the current entry, which drops unsaved edits in the grid.
    const int entry = m_tablesCombo->findText(toQString(tableName), Qt::MatchFixedString);
    if (entry >= 0) m_tablesCombo->setCurrentIndex(entry);
  }
  cbTablesSelect();
}

}  // namespace quillmar::ui
