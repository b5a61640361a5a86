/*
 * Shows a query definition as an editable tree of rows and writes the user's edits back into
 * m_query, from which BuildSQL makes the statement. Rows and their boxes hold a node's index path
 * instead of a pointer, and handlers look the node up again through Node. Adding or removing nodes
 * and changing a field or operator end in Refresh, which rebuilds the rows from m_query; values,
 * ticks and link types are stored without a rebuild. While m_filling is set, the tree's and the
 * field list's change signals are ignored. Fields, operators and SQL need a schema from
 * SetStructure first.
 */
#include "tk_query_panel.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace quillmar::ui {

using querypanel::TCondition;
using querypanel::TConditionNode;
using querypanel::TLinkType;
using querypanel::TQueryDefinition;
using querypanel::TQueryOperator;
using querypanel::TValueKind;

namespace {

// Item data role under which a row keeps its node's path, in kItemColumn.
constexpr int kPathRole = Qt::UserRole + 1;

QString text(const std::string& value) { return QString::fromStdString(value); }

QString linkCaption(TLinkType link) {
  switch (link) {
    case TLinkType::fltAll:
      return QStringLiteral("all of the following apply");
    case TLinkType::fltAny:
      return QStringLiteral("any of the following apply");
    case TLinkType::fltNone:
      return QStringLiteral("none of the following apply");
    case TLinkType::fltNotAll:
      return QStringLiteral("not all of the following apply");
  }
  return {};
}

// Packs a path as a list of integers so that it fits into item data; pathOf reads it back. The
// root's path is an empty list.
QVariant pathData(const TKQueryPanel::NodePath& path) {
  QVariantList list;
  for (int index : path) list.push_back(index);
  return list;
}

// A null item gives the empty path, which is also the root's. Callers therefore see "nothing
// selected" and "root selected" as the same.
TKQueryPanel::NodePath pathOf(const QTreeWidgetItem* item) {
  TKQueryPanel::NodePath path;
  if (item == nullptr) return path;
  for (const QVariant& index : item->data(TKQueryPanel::kItemColumn, kPathRole).toList())
    path.push_back(index.toInt());
  return path;
}

// A value box: typed text, and the field's value list when it opens.
class ValueBox : public QComboBox {
 public:
  explicit ValueBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Without NoInsert, pressing Return would add the typed text to the drop-down entries.
    setInsertPolicy(QComboBox::NoInsert);
  }
  std::function<void(ValueBox*)> BeforePopup;
  void showPopup() override {
    // The hook runs before the base class opens the list, so entries it adds are already there
    // when the popup is laid out.
    if (BeforePopup) BeforePopup(this);
    QComboBox::showPopup();
  }
};

// A box of the condition grid, as wide as its longest entry.
QComboBox* gridBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return box;
}

bool isListOperator(const TQueryOperator* op) { return op != nullptr && op->ValueKind == TValueKind::vkList; }

// Splits at commas, trims the parts and drops empty ones: "a, , b" gives {"a", "b"}. There is no
// quoting, so a value that itself holds a comma becomes two values.
std::vector<std::string> splitList(const QString& text) {
  std::vector<std::string> items;
  for (const QString& item : text.split(QLatin1Char(','))) {
    const QString trimmed = item.trimmed();
    if (!trimmed.isEmpty()) items.push_back(trimmed.toStdString());
  }
  return items;
}

// Shows stored values in the form splitList reads: {"1", "2"} becomes "1, 2".
QString joinList(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << text(item);
  return list.join(QStringLiteral(", "));
}

// Walks the tree and stops at the first condition whose field the table lacks. A condition without
// a field name passes, since it may still be unfinished; so does an empty group.
bool conditionFieldsExist(const TConditionNode& node, const querypanel::TKDBStructure& schema,
                          const std::string& table) {
  if (!node.IsGroup) {
    return node.Condition.FieldName.empty() || schema.FindField(table, node.Condition.FieldName) != nullptr;
  }
  for (const TConditionNode& item : node.Items) {
    if (!conditionFieldsExist(item, schema, table)) return false;
  }
  return true;
}

}  // namespace

TKQueryPanel::TKQueryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("QPanel"));
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("tvConditions"));
  m_tree->setColumnCount(4);
  m_tree->setHeaderLabels({QStringLiteral("Condition"), QStringLiteral("Field"), QStringLiteral("Operator"),
                           QStringLiteral("Value")});
  m_tree->header()->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
  m_tree->setColumnWidth(kItemColumn, 150);
  m_tree->setColumnWidth(kFieldColumn, 170);
  m_tree->setColumnWidth(kOperatorColumn, 190);

  m_resultFields = new QListWidget(this);
  m_resultFields->setObjectName(QStringLiteral("lbResultFields"));

  const auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
  };
  m_addCondition = button("btnAddCondition", QStringLiteral("Add condition"), QStyle::SP_FileIcon);
  m_addGroup = button("btnAddGroup", QStringLiteral("Add group"), QStyle::SP_DirIcon);
  m_delete = button("btnDeleteCondition", QStringLiteral("Delete"), QStyle::SP_TrashIcon);
  connect(m_addCondition, &QToolButton::clicked, this, [this] { AddCondition(selectedGroupPath()); });
  connect(m_addGroup, &QToolButton::clicked, this, [this] { AddGroup(selectedGroupPath()); });
  connect(m_delete, &QToolButton::clicked, this, [this] {
    const NodePath path = selectedPath();
    // The empty path means the root or no selection, and neither can be deleted.
    if (!path.empty()) RemoveNode(path);
  });

  connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // itemChanged also fires while addRow sets paths, texts and check states; without the
    // m_filling test those would be taken for clicks by the user.
    if (m_filling || column != kItemColumn || !Appearance.ShowCheckBoxes) return;
    if (TConditionNode* node = Node(pathOf(item)))
      node->Enabled = item->checkState(kItemColumn) == Qt::Checked;
  });
  connect(m_resultFields, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (m_filling) return;
    // The chosen fields are rebuilt from the ticked rows, so they end up in the list's order, not
    // in the order of ticking. With rows A, B, C, ticking C and then A gives {A, C}. A name that
    // has no row is dropped here.
    m_query.ResultFields.clear();
    for (int row = 0; row < m_resultFields->count(); ++row) {
      QListWidgetItem* item = m_resultFields->item(row);
      if (item->checkState() == Qt::Checked) m_query.ResultFields.push_back(item->text().toStdString());
    }
  });

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(m_addCondition);
  buttons->addWidget(m_addGroup);
  buttons->addWidget(m_delete);
  buttons->addStretch(1);
  auto* conditions = new QWidget(this);
  auto* conditionsLayout = new QVBoxLayout(conditions);
  conditionsLayout->setContentsMargins(0, 0, 0, 0);
  conditionsLayout->addWidget(m_tree, 1);
  conditionsLayout->addLayout(buttons);
  auto* fields = new QWidget(this);
  auto* fieldsLayout = new QVBoxLayout(fields);
  fieldsLayout->setContentsMargins(0, 0, 0, 0);
  fieldsLayout->addWidget(new QLabel(QStringLiteral("Result fields"), fields));
  fieldsLayout->addWidget(m_resultFields, 1);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(conditions);
  splitter->addWidget(fields);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
  // Runs last because it uses the tree, the list and the buttons made above. With no schema yet it
  // shows just the root row and disables the add buttons.
  Refresh();
}

// Both pointers are kept, not owned, and either may be null. The query itself is left as it is, so
// one that names a table the new schema lacks makes TableName return an empty string.
void TKQueryPanel::SetStructure(querypanel::TKDBStructure* structure, querypanel::TKDBInfo* source) {
  m_structure = structure;
  m_source = source;
  Refresh();
}

void TKQueryPanel::SetActiveRowColor(const QColor& color) {
  QPalette palette = m_tree->palette();
  palette.setColor(QPalette::Highlight, color);
  palette.setColor(QPalette::HighlightedText, Qt::black);
  m_tree->setPalette(palette);
}

// A table named by the query counts only if the schema has it; there is no fallback to another
// table in that case. The schema's first table is used when the query names none.
std::string TKQueryPanel::TableName() const {
  if (m_structure == nullptr) return {};
  if (!m_query.TableName.empty()) return m_structure->FindTable(m_query.TableName) ? m_query.TableName : "";
  return m_structure->Tables().empty() ? std::string() : m_structure->Tables().front().Name;
}

bool TKQueryPanel::LoadQueryDefinition(const TQueryDefinition& definition) {
  // An empty definition skips the checks, so it can be loaded even without a schema.
  if (!definition.IsEmpty()) {
    if (m_structure == nullptr) return false;
    std::string table = definition.TableName;
    // The same default as in TableName, so the fields are checked against the table the panel will
    // then use.
    if (table.empty() && !m_structure->Tables().empty()) table = m_structure->Tables().front().Name;
    if (m_structure->FindTable(table) == nullptr) return false;
    for (const std::string& field : definition.ResultFields) {
      if (m_structure->FindField(table, field) == nullptr) return false;
    }
    if (!conditionFieldsExist(definition.Root, *m_structure, table)) return false;
  }
  // Assigned only after the checks have passed, which leaves the old query whole on a false
  // return.
  m_query = definition;
  // Node and addRow start at the root and reach the other nodes through its items, so the root has
  // to be a group.
  m_query.Root.IsGroup = true;
  Refresh();
  return true;
}

void TKQueryPanel::ClearQuery() {
  m_query = TQueryDefinition{};
  Refresh();
}

// Hands the current options, name quoting and event to the builder at each call, so changes to
// those public members take effect without a Refresh.
std::vector<std::string> TKQueryPanel::BuildSQL() const {
  if (m_structure == nullptr) throw querypanel::EQueryBuildError("The query has no schema");
  querypanel::TSqlBuildSettings settings;
  settings.Options = SQLOptions;
  settings.QuoteName = QuoteName;
  settings.OnBuildCondition = OnBuildSQL;
  return querypanel::BuildQuerySQL(m_query, *m_structure, settings);
}

// Follows the indices from the root: {1, 0} is the first item of the root's second item, and {} is
// the root. An index out of range, or a step below a condition, gives null. The pointer refers
// into the Items vectors, so adding or removing nodes can invalidate it; look the node up again
// afterwards.
TConditionNode* TKQueryPanel::Node(const NodePath& path) {
  TConditionNode* node = &m_query.Root;
  for (int index : path) {
    if (!node->IsGroup || index < 0 || static_cast<std::size_t>(index) >= node->Items.size()) return nullptr;
    node = &node->Items[static_cast<std::size_t>(index)];
  }
  return node;
}

// Appends a condition to the group and returns its path: with two items already in the root,
// adding to {} returns {2}. If the path does not lead to a group, nothing changes and the result
// is the empty path.
TKQueryPanel::NodePath TKQueryPanel::AddCondition(const NodePath& group, TCondition condition) {
  TConditionNode* parent = Node(group);
  if (parent == nullptr || !parent->IsGroup) return {};
  if (condition.FieldName.empty() && m_structure != nullptr) {
    if (const querypanel::TDBTable* table = m_structure->FindTable(TableName());
        table && !table->Fields.empty()) {
      condition.FieldName = table->Fields.front().FieldName;
    }
  }
  // Comes after the field default, because the operators on offer depend on the type of the field
  // just chosen. An unknown field leaves the operator empty.
  if (condition.OperatorName.empty() && m_structure != nullptr) {
    if (const querypanel::TDBFieldInfo* field = m_structure->FindField(TableName(), condition.FieldName)) {
      const auto operators = m_structure->OperatorsFor(field->DataType);
      if (!operators.empty()) condition.OperatorName = operators.front()->Name;
    }
  }
  parent->Items.push_back(TConditionNode::MakeCondition(std::move(condition)));
  NodePath path = group;
  path.push_back(static_cast<int>(parent->Items.size()) - 1);
  // Rows are rebuilt after the node is stored, so that ItemOf finds the returned path.
  Refresh();
  return path;
}

// Works like AddCondition, including the empty path on failure; the new group starts without
// items.
TKQueryPanel::NodePath TKQueryPanel::AddGroup(const NodePath& group, TLinkType link) {
  TConditionNode* parent = Node(group);
  if (parent == nullptr || !parent->IsGroup) return {};
  parent->Items.push_back(TConditionNode::MakeGroup(link));
  NodePath path = group;
  path.push_back(static_cast<int>(parent->Items.size()) - 1);
  Refresh();
  return path;
}

void TKQueryPanel::RemoveNode(const NodePath& path) {
  if (path.empty()) return;
  NodePath parentPath(path.begin(), path.end() - 1);
  TConditionNode* parent = Node(parentPath);
  // A negative index turns into a huge unsigned number in the cast and is refused by the same
  // comparison.
  if (parent == nullptr || static_cast<std::size_t>(path.back()) >= parent->Items.size()) return;
  parent->Items.erase(parent->Items.begin() + path.back());
  // Removing {1} moves the former {2} to {1}, so the paths kept in rows and handlers are out of
  // date until this rebuild.
  Refresh();
}

// Names are stored unchecked, in the order given. One the table lacks stays in the query but gets
// no row in the list.
void TKQueryPanel::SetResultFields(const std::vector<std::string>& fields) {
  m_query.ResultFields = fields;
  Refresh();
}

void TKQueryPanel::FieldValues(const std::string& field, std::vector<std::string>& values,
                               std::vector<std::string>& captions) const {
  // Cleared before the early return, so that without a source, table or field the caller gets
  // empty lists instead of old contents.
  values.clear();
  captions.clear();
  const std::string table = TableName();
  if (m_source == nullptr || table.empty() || field.empty()) return;
  m_source->SQLValues(querypanel::ValueListSQL(table, field, QuoteName), values, captions);
}

// Takes the same steps as Node, but through the tree. The two agree because addRow adds child rows
// in the order of Items.
QTreeWidgetItem* TKQueryPanel::ItemOf(const NodePath& path) const {
  if (m_tree->topLevelItemCount() == 0) return nullptr;
  QTreeWidgetItem* item = m_tree->topLevelItem(0);
  for (int index : path) {
    if (index < 0 || index >= item->childCount()) return nullptr;
    item = item->child(index);
  }
  return item;
}

TKQueryPanel::NodePath TKQueryPanel::selectedPath() const { return pathOf(m_tree->currentItem()); }

// Finds the group a new node goes into: the selected group itself, or the group around a selected
// condition. With {0, 2} selected and a condition there, the result is {0}. No selection gives the
// root.
TKQueryPanel::NodePath TKQueryPanel::selectedGroupPath() const {
  NodePath path = selectedPath();
  // Node is not const, but the node is only read here.
  TConditionNode* node = const_cast<TKQueryPanel*>(this)->Node(path);
  if (node != nullptr && !node->IsGroup && !path.empty()) path.pop_back();
  return node == nullptr ? NodePath{} : path;
}

// Refresh discards the row boxes, and a box must not go away while its own signal is still being
// handled. The zero timer puts the rebuild off to the event loop, and with the panel as its
// context it is dropped if the panel is destroyed first.
void TKQueryPanel::refreshLater() {
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

// Rebuilds the display from m_query and the schema without changing either. The former selection
// is not restored. Code that changes Appearance or LinkTypes has to call this for the rows to
// follow.
void TKQueryPanel::Refresh() {
  m_filling = true;
  m_tree->clear();
  const bool flat = Appearance.FlatButtons;
  for (QToolButton* b : {m_addCondition, m_addGroup, m_delete}) {
    b->setAutoRaise(flat);
    b->setVisible(!Appearance.HideRowButtons);
  }
  addRow(nullptr, m_query.Root, {});
  m_tree->expandAll();
  // Needs the boxes of the finished rows to measure.
  fitColumnsToBoxes();
  fillResultFields();
  const bool hasTable = !TableName().empty();
  m_addCondition->setEnabled(hasTable);
  m_addGroup->setEnabled(hasTable);
  m_filling = false;
}

// With boxes 120 and 210 wide, a column of 190 grows to 210 and one of 250 is left alone. Group
// rows have no operator box and are passed over in that column.
void TKQueryPanel::fitColumnsToBoxes() {
  // A column narrower than one of its boxes would cut that box's text; a
  // wider one (as the user left it) stays.
  for (const int column : {kFieldColumn, kOperatorColumn}) {
    int needed = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
      if (const QWidget* box = m_tree->itemWidget(*it, column))
        needed = std::max(needed, box->sizeHint().width());
    }
    if (m_tree->columnWidth(column) < needed) m_tree->setColumnWidth(column, needed);
  }
}

// Is called with m_filling set; otherwise the first check state set here would start the
// itemChanged handler, which would overwrite ResultFields from a half-filled list.
void TKQueryPanel::fillResultFields() {
  m_resultFields->clear();
  if (m_structure == nullptr) return;
  const querypanel::TDBTable* table = m_structure->FindTable(TableName());
  if (table == nullptr) return;
  for (const querypanel::TDBFieldInfo& field : table->Fields) {
    auto* item = new QListWidgetItem(text(field.FieldName), m_resultFields);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Compared letter for letter, so a result field stored in another letter case shows as
    // unticked.
    const bool chosen = std::find(m_query.ResultFields.begin(), m_query.ResultFields.end(),
                                  field.FieldName) != m_query.ResultFields.end();
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
  }
}

// Adds the row of one node and, for a group, the rows below it, depth first. A null parent makes
// the top-level row, which is the root's.
void TKQueryPanel::addRow(QTreeWidgetItem* parent, const TConditionNode& node, NodePath path) {
  auto* item = parent == nullptr ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(parent);
  item->setData(kItemColumn, kPathRole, pathData(path));
  // The root gets no check box.
  if (Appearance.ShowCheckBoxes && !path.empty()) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kItemColumn, node.Enabled ? Qt::Checked : Qt::Unchecked);
  }
  if (node.IsGroup) {
    item->setText(kItemColumn, path.empty() ? QStringLiteral("Where") : QStringLiteral("Group"));
    auto* link = gridBox(m_tree, "cbLink");
    for (TLinkType type : LinkTypes) link->addItem(linkCaption(type), static_cast<int>(type));
    // A link type that LinkTypes does not offer is not found and leaves the box blank, while the
    // node keeps it. The signal is connected afterwards so that this first selection is not
    // written back.
    link->setCurrentIndex(link->findData(static_cast<int>(node.Link)));
    m_tree->setItemWidget(item, kFieldColumn, link);
    // The path is captured by value, since the node reference may not outlive later edits. No
    // rebuild follows, as the other boxes do not depend on the link type.
    connect(link, &QComboBox::currentIndexChanged, this, [this, link, path](int) {
      if (TConditionNode* target = Node(path))
        target->Link = static_cast<TLinkType>(link->currentData().toInt());
    });
    for (std::size_t i = 0; i < node.Items.size(); ++i) {
      NodePath child = path;
      child.push_back(static_cast<int>(i));
      addRow(item, node.Items[i], child);
    }
    return;
  }
  item->setText(kItemColumn, QStringLiteral("Condition"));
  addConditionEditors(item, node, path);
}

// Fills the three editor columns of a condition row. Field decides the operators offered, and
// operator decides the number and kind of value boxes, so a change to either of the first two
// calls for a rebuild.
void TKQueryPanel::addConditionEditors(QTreeWidgetItem* item, const TConditionNode& node,
                                       const NodePath& path) {
  const std::string table = TableName();
  const querypanel::TDBTable* tableInfo = m_structure ? m_structure->FindTable(table) : nullptr;
  auto* field = gridBox(m_tree, "cbField");
  if (tableInfo != nullptr) {
    for (const querypanel::TDBFieldInfo& info : tableInfo->Fields) field->addItem(text(info.FieldName));
  }
  // An unknown field name selects nothing: the box is blank, but the stored name stays until the
  // user picks another.
  field->setCurrentIndex(
      field->findText(text(node.Condition.FieldName), Qt::MatchExactly | Qt::MatchCaseSensitive));
  m_tree->setItemWidget(item, kFieldColumn, field);
  connect(field, &QComboBox::currentIndexChanged, this, [this, field, path](int) {
    TConditionNode* target = Node(path);
    if (target == nullptr || m_structure == nullptr) return;
    target->Condition.FieldName = field->currentText().toStdString();
    const querypanel::TDBFieldInfo* info = m_structure->FindField(TableName(), target->Condition.FieldName);
    const querypanel::TQueryOperator* op = m_structure->FindOperator(target->Condition.OperatorName);
    // The operator is kept if it also applies to the new field's type; otherwise the first one
    // offered for that type replaces it. Values already entered are kept.
    if (info != nullptr && (op == nullptr || !op->AppliesTo.Contains(info->DataType))) {
      const auto operators = m_structure->OperatorsFor(info->DataType);
      target->Condition.OperatorName = operators.empty() ? std::string() : operators.front()->Name;
    }
    refreshLater();
  });

  const querypanel::TDBFieldInfo* info =
      m_structure ? m_structure->FindField(table, node.Condition.FieldName) : nullptr;
  auto* op = gridBox(m_tree, "cbOperator");
  if (info != nullptr) {
    for (const querypanel::TQueryOperator* candidate : m_structure->OperatorsFor(info->DataType)) {
      op->addItem(text(candidate->Caption), text(candidate->Name));
    }
  }
  // Captions are shown, but the operator is looked up and stored by its name, which is the item
  // data.
  op->setCurrentIndex(op->findData(text(node.Condition.OperatorName)));
  m_tree->setItemWidget(item, kOperatorColumn, op);
  connect(op, &QComboBox::currentIndexChanged, this, [this, op, path](int) {
    if (TConditionNode* target = Node(path)) {
      target->Condition.OperatorName = op->currentData().toString().toStdString();
      refreshLater();
    }
  });

  const querypanel::TQueryOperator* chosen =
      m_structure ? m_structure->FindOperator(node.Condition.OperatorName) : nullptr;
  auto* values = new QWidget(m_tree);
  values->setObjectName(QStringLiteral("pnlValues"));
  auto* layout = new QHBoxLayout(values);
  layout->setContentsMargins(0, 0, 0, 0);
  // Without a known operator there are no value boxes, just the empty panel.
  const int count = chosen == nullptr ? 0 : chosen->ValueCount();
  const bool list = isListOperator(chosen);
  for (int i = 0; i < count; ++i) {
    // The separator stands between boxes, so two values give box, separator, box.
    if (i > 0) layout->addWidget(new QLabel(text(chosen->ValuesSeparator), values));
    auto* box = new ValueBox(values);
    box->setObjectName(QStringLiteral("cbValue%1").arg(i + 1));
    if (list) {
      box->setEditText(joinList(node.Condition.Values));
      box->lineEdit()->setPlaceholderText(QStringLiteral("value, value, ..."));
    } else {
      const std::size_t index = static_cast<std::size_t>(i);
      // A value not stored yet shows as empty text. The text is set before editTextChanged is
      // connected, so filling the row does not write to the query.
      box->setEditText(index < node.Condition.Values.size() ? text(node.Condition.Values[index]) : QString());
      if (info != nullptr && m_structure != nullptr) {
        const querypanel::TValueFormats& formats = m_structure->ValueFormats;
        if (info->DataType == querypanel::ftDate)
          box->lineEdit()->setPlaceholderText(text(formats.DateFormat));
        if (info->DataType == querypanel::ftTime)
          box->lineEdit()->setPlaceholderText(text(formats.TimeFormat));
        if (info->DataType == querypanel::ftDateTime || info->DataType == querypanel::ftTimeStamp) {
          box->lineEdit()->setPlaceholderText(text(formats.DateTimeFormat));
        }
      }
    }
    if (Appearance.PopupValue) {
      // Fills the drop-down when it opens, so the source is asked for values at that moment and
      // not for each row during a rebuild. Boolean fields offer the schema's two texts without
      // asking the source.
      box->BeforePopup = [this, path](ValueBox* target) {
        const TConditionNode* current = Node(path);
        if (current == nullptr) return;
        std::vector<std::string> found;
        std::vector<std::string> captions;
        if (const querypanel::TDBFieldInfo* fieldInfo =
                m_structure->FindField(TableName(), current->Condition.FieldName);
            fieldInfo != nullptr && querypanel::IsBooleanType(fieldInfo->DataType)) {
          found = {m_structure->ValueFormats.TrueText, m_structure->ValueFormats.FalseText};
          captions = found;
        } else {
          FieldValues(current->Condition.FieldName, found, captions);
        }
        const QString typed = target->currentText();
        // Kept for the activated handler, because choosing an entry replaces the text in the box.
        target->setProperty("beforePopup", typed);
        // Clearing and refilling change the edit text; unblocked, editTextChanged would store
        // those passing texts as the condition's value.
        const QSignalBlocker blocker(target);
        target->clear();
        for (std::size_t k = 0; k < found.size() && k < captions.size(); ++k) {
          target->addItem(text(captions[k]), text(found[k]));
        }
        // The first entry added to an empty combo box becomes current and shows its text, so the
        // selection is undone and the typed text put back.
        target->setCurrentIndex(-1);
        target->setEditText(typed);
      };
    }
    // Choosing an entry shows its caption; this puts the value there instead. For a list operator
    // the value is appended to the earlier text: "1, 2" and a choice of 3 give "1, 2, 3". Setting
    // the text fires editTextChanged, which stores the result.
    connect(box, &QComboBox::activated, this, [box, list](int index) {
      const QString value = box->itemData(index).toString();
      const QString before = box->property("beforePopup").toString();
      box->setEditText(list && !before.trimmed().isEmpty() ? before + QStringLiteral(", ") + value : value);
    });
    connect(box, &QComboBox::editTextChanged, this, [this, path, i, list](const QString& typed) {
      TConditionNode* target = Node(path);
      if (target == nullptr) return;
      if (list) {
        target->Condition.Values = splitList(typed);
      } else {
        std::vector<std::string>& stored = target->Condition.Values;
        // Boxes may be filled in any order: typing in the second box while nothing is stored grows
        // the list to two, with an empty first value.
        if (stored.size() <= static_cast<std::size_t>(i)) stored.resize(static_cast<std::size_t>(i) + 1);
        stored[static_cast<std::size_t>(i)] = typed.toStdString();
      }
    });
    layout->addWidget(box, 1);
  }
  if (count == 0) layout->addStretch(1);
  m_tree->setItemWidget(item, kValueColumn, values);
}

}  // namespace quillmar::ui
