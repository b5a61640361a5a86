/*
 * Pairs the key field of a master table with a related field of its detail table and stores the
 * choice in the page's layout object and in a settings file. Setup comes first: it reads the
 * document, fills the field lists for the page's tables and selects the remembered pairs. OK then
 * passes the chosen entries to SaveRelation, and LoadRelation reads back the same setting keys at
 * the next use. The layout number steers all of this: 0 uses two pairs, 1 and 2 use one, and any
 * other value uses none.
 */
#include "frm_relations.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "form_layout.h"
#include "gui.h"
#include "silver/layout_dm.h"
#include "tollery/pellmor_dm.h"
#include "silver/vesk_grid_ini.h"

namespace quillmar::ui {
namespace {

// Field names ride along with each entry as their original bytes.
constexpr int kNameRole = Qt::UserRole;

QComboBox* fieldCombo(const char* name) {
  auto* combo = named(new QComboBox, name);
  // With no free text, a valid current index means that a listed field is chosen, which is what
  // updateOkButton and chosenField rely on.
  combo->setEditable(false);
  combo->setMinimumWidth(180);
  return combo;
}

// "Table a" over one list, the picture, "Table b" over the other.
QWidget* pairPanel(const char* name, const QString& left, QComboBox* leftCombo, const QString& right,
                   QComboBox* rightCombo, const QStyle& style) {
  auto* panel = named(new QWidget, name);
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(left), 0, 0);
  grid->addWidget(new QLabel(right), 0, 2);
  grid->addWidget(leftCombo, 1, 0);
  auto* picture = new QLabel;
  picture->setPixmap(standardPixmap(style, QStyle::SP_ArrowRight, 24));
  grid->addWidget(picture, 1, 1);
  grid->addWidget(rightCombo, 1, 2);
  return panel;
}

// The entry equal to the name, letter case ignored; -1 when none.
int findEntry(const QComboBox& combo, const std::string& name) {
  // The whole text has to match, so "ID" finds "Id" but not "OrderID".
  return combo.findText(QString::fromStdString(name), Qt::MatchFixedString);
}

}  // namespace

// The layout object is held by reference and has to outlive the dialog.
TfrmRelations::TfrmRelations(const std::filesystem::path& programFolder, silver::TLayoutDM& layout,
                             QWidget* parent)
    : QDialog(parent), IniFile(silver::VeskGridIniPath(programFolder)), m_layoutDM(layout) {
  setObjectName(QStringLiteral("frmRelations"));
  setWindowTitle(QStringLiteral("Tables Relationships"));

  m_table1 = fieldCombo("cbTable1");
  m_table2 = fieldCombo("cbTable2");
  m_table2b = fieldCombo("cbTable2b");
  m_table3 = fieldCombo("cbTable3");
  QWidget* upper =
      pairPanel("Panel1", QStringLiteral("Table 1"), m_table1, QStringLiteral("Table 2"), m_table2, *style());
  m_lowerPanel = pairPanel("Panel2", QStringLiteral("Table 2"), m_table2b, QStringLiteral("Table 3"),
                           m_table3, *style());
  m_lowerPanel->hide();

  m_ok = named(new QPushButton(QStringLiteral("&OK")), "btnOK");
  auto* cancel = named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* rows = new QVBoxLayout(this);
  rows->addWidget(upper);
  rows->addWidget(m_lowerPanel);
  rows->addStretch(1);
  rows->addLayout(okCancelRow(m_ok, cancel));
  // This needs m_ok to exist. Until Setup is called m_layout is 3, which requires no list, so the
  // button starts enabled.
  updateOkButton();
}

int TfrmRelations::FindTable(const std::string& name) const {
  for (std::size_t i = 0; i < m_tables.size(); ++i) {
    if (m_tables[i].ObjName == name) return static_cast<int>(i);
  }
  return -1;
}

// The table name is matched with letter case. An unknown table leaves the list empty, which
// disables OK when the layout uses that list.
void TfrmRelations::FillFieldCombo(const std::string& tableName, QComboBox& combo) {
  combo.clear();
  const int index = FindTable(tableName);
  if (index >= 0) {
    for (const schema::Field_record& field : m_tables[static_cast<std::size_t>(index)].Fields) {
      // The text is for display and the bytes are what gets saved: converting a name that is not
      // valid UTF-8 to a QString would lose its original bytes. addItem keeps the user data under
      // Qt::UserRole, which is kNameRole.
      combo.addItem(QString::fromStdString(field.FieldName),
                    QByteArray(field.FieldName.data(), static_cast<qsizetype>(field.FieldName.size())));
    }
  }
  if (combo.count() > 0) combo.setCurrentIndex(0);
  updateOkButton();
}

// The order matters: FillFieldCombo searches m_tables, LoadRelation builds its keys from
// m_databaseName and can select just among entries already filled in, and updateOkButton goes by
// m_layout.
void TfrmRelations::Setup(const std::filesystem::path& documentPath, int layout) {
  m_tables.clear();
  tollery::TPellmorDM::LoadDataModel(documentPath, m_tables);
  m_databaseName = tollery::TPellmorDM::ReadNodeText(documentPath, "DatabaseName");
  m_layout = layout;
  m_lowerPanel->hide();
  // Three tables form a chain here. Table 1 of the page is filled in twice, as the detail of the
  // first pair and as the master of the second, and the two lists are chosen independently.
  if (layout == 0) {
    m_lowerPanel->show();
    FillFieldCombo(m_layoutDM.GetTableName(0), *m_table1);
    FillFieldCombo(m_layoutDM.GetTableName(1), *m_table2);
    FillFieldCombo(m_layoutDM.GetTableName(1), *m_table2b);
    FillFieldCombo(m_layoutDM.GetTableName(2), *m_table3);
    LoadRelation(0);
    LoadRelation(1);
  } else if (layout == 1 || layout == 2) {
    FillFieldCombo(m_layoutDM.GetTableName(0), *m_table1);
    FillFieldCombo(m_layoutDM.GetTableName(1), *m_table2);
    LoadRelation(0);
  }
  // A layout without pairs fills no list, so nothing before this point has updated the button for
  // it.
  updateOkButton();
}

void TfrmRelations::SaveRelation(const std::string& keyField, const std::string& relatedField, int pair) {
  // Pair k uses relation slots 2k and 2k + 1, so pair 1 goes to slots 2 and 3. Its master is page
  // table k.
  m_layoutDM.SetRelationField(2 * pair, keyField);
  m_layoutDM.SetRelationField(2 * pair + 1, relatedField);
  const std::string master = m_layoutDM.GetTableName(pair);
  // For database "Shop", master "Orders", key "Id" and related field "OrderId", this stores
  // "Shop.Orders.Id" = "OrderId", and the next write stores "Shop.Orders" = "Id". Relations of
  // other keys of that table stay remembered, while the second entry names the key chosen last.
  silver::WriteSetting(IniFile, silver::kTableRelationSection, m_databaseName + "." + master + "." + keyField,
                       relatedField);
  silver::WriteSetting(IniFile, silver::kTableKeySection, m_databaseName + "." + master, keyField);
}

// The lookup takes two steps: the master table gives its last key, and table and key together give
// the related field. If either is absent, both lists keep their first entries.
void TfrmRelations::LoadRelation(int pair) {
  const std::string master = m_layoutDM.GetTableName(pair);
  const std::string key =
      silver::ReadSetting(IniFile, silver::kTableKeySection, m_databaseName + "." + master, {});
  if (key.empty()) return;
  const std::string related = silver::ReadSetting(IniFile, silver::kTableRelationSection,
                                                  m_databaseName + "." + master + "." + key, {});
  if (related.empty()) return;
  QComboBox& keyCombo = pair == 0 ? *m_table1 : *m_table2b;
  QComboBox& relatedCombo = pair == 0 ? *m_table2 : *m_table3;
  // A remembered field the table no longer has leaves the list's choice.
  if (const int entry = findEntry(keyCombo, key); entry >= 0) keyCombo.setCurrentIndex(entry);
  if (const int entry = findEntry(relatedCombo, related); entry >= 0) relatedCombo.setCurrentIndex(entry);
}

// Returns the original name bytes, not the displayed text, or an empty string when nothing is
// chosen.
std::string TfrmRelations::chosenField(const QComboBox& combo) {
  const int entry = combo.currentIndex();
  return entry < 0 ? std::string() : combo.itemData(entry, kNameRole).toByteArray().toStdString();
}

void TfrmRelations::updateOkButton() {
  const auto chosen = [](const QComboBox* combo) { return combo->currentIndex() >= 0; };
  bool ready = true;
  if (m_layout == 0) {
    ready = chosen(m_table1) && chosen(m_table2) && chosen(m_table2b) && chosen(m_table3);
  } else if (m_layout == 1 || m_layout == 2) {
    ready = chosen(m_table1) && chosen(m_table2);
  }
  m_ok->setEnabled(ready);
}

// The pairs are stored in order, and accept is reached just when no write threw. After a failure
// the dialog stays open, and another OK stores the pairs again from the start. A layout without
// pairs simply closes.
void TfrmRelations::btnOKClick() {
  try {
    if (m_layout == 0) {
      SaveRelation(chosenField(*m_table1), chosenField(*m_table2), 0);
      SaveRelation(chosenField(*m_table2b), chosenField(*m_table3), 1);
    } else if (m_layout == 1 || m_layout == 2) {
      SaveRelation(chosenField(*m_table1), chosenField(*m_table2), 0);
    }
  } catch (const std::exception& failure) {
    ShowException(failure.what());
    return;
  }
  accept();
}

}  // namespace quillmar::ui
