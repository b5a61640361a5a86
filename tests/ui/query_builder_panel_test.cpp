// The query panel widget on the offscreen platform: its controls edit the
// query it builds, and a definition naming what the schema lacks is refused.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/query_panel/tk_query_panel.h"

namespace quillmar::ui {
namespace {

using querypanel::TCondition;
using querypanel::TLinkType;

// Drives a real query panel through its own buttons and boxes and checks the SQL text it then
// builds. The fixture's handlers stand in for a database: one table, Orders, with four fields of
// different types, so that each test starts from the same schema with an empty query. Tests reach
// a row's boxes by node path, change them, and read the result back through the panel.
class QueryPanelTest : public ::testing::Test {
 protected:
  QueryPanelTest() {
    source.OnTablesRequest = [](querypanel::TKDBInfo&, std::vector<std::string>& tables) {
      tables.push_back("Orders");
    };
    // The order counts: tests pick fields by index, so 1 is Note and 3 is Name. The types differ
    // because the operators offered depend on them.
    source.OnFieldsRequest = [](querypanel::TKDBInfo&, const std::string&, querypanel::TDBFieldList& fields) {
      fields = {{"OrderID", 4, querypanel::ftInteger},
                {"Note", -1, querypanel::ftMemo},
                {"Paid", 1, querypanel::ftBoolean},
                {"Name", 40, querypanel::ftString}};
    };
    // Records each statement, so a test can tell whether a list was fetched. Values and captions
    // differ to show which of the two ends up in the box.
    source.OnGetSQLValues = [this](querypanel::TKDBInfo&, const std::string& sql,
                                   std::vector<std::string>& values, std::vector<std::string>& captions) {
      asked.push_back(sql);
      values = {"1", "2"};
      captions = {"one", "two"};
    };
    // The handlers above must be set before Rebuild, which reads the tables and fields through
    // them.
    schema.Operators = querypanel::SqlBuilderOperators();
    schema.Rebuild(source);
    panel.SetStructure(&schema, &source);
  }

  // Without a name the cell's widget is itself the box; the value column instead holds a
  // container, whose boxes are found by object name. Tests fetch a box again after each Refresh
  // instead of keeping the pointer.
  QComboBox* editor(const TKQueryPanel::NodePath& path, int column, const char* name = nullptr) {
    QWidget* widget = panel.ConditionTree()->itemWidget(panel.ItemOf(path), column);
    if (name == nullptr) return qobject_cast<QComboBox*>(widget);
    return widget->findChild<QComboBox*>(name);
  }
  // BuildSQL gives the SELECT line, the FROM line and, only when some condition counts, a WHERE
  // line; without one the result is empty.
  std::string where() {
    const std::vector<std::string> lines = panel.BuildSQL();
    return lines.size() > 2 ? lines[2] : std::string();
  }
  static QStringList items(QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
  }

  querypanel::TKDBInfo source;
  querypanel::TKDBStructure schema;
  std::vector<std::string> asked;
  // Declared last and so destroyed first, while the schema and source it was given pointers to
  // still exist.
  TKQueryPanel panel;
};

TEST_F(QueryPanelTest, ControlsEditTheQuery) {
  panel.findChild<QToolButton*>("btnAddCondition")->click();
  // A path lists child indexes from the root: {} is the root, {0} its first child, {1, 0} the
  // first child of its second.
  const TKQueryPanel::NodePath first{0};
  ASSERT_NE(panel.ItemOf(first), nullptr);
  // A new condition starts on the first field with its first operator.
  EXPECT_EQ(panel.Node(first)->Condition, (TCondition{"OrderID", "Equal", {}}));
  // Equal needs a value and none is entered yet, so building throws instead of giving half a
  // condition.
  EXPECT_THROW(panel.BuildSQL(), querypanel::EQueryBuildError);

  editor(first, TKQueryPanel::kValueColumn, "cbValue1")->setEditText("7");
  EXPECT_EQ(where(), "WHERE Orders.OrderID = '7'");

  // Another field offers its own operators; one that no longer applies
  // becomes the field's first.
  editor(first, TKQueryPanel::kFieldColumn)->setCurrentIndex(1);
  panel.Refresh();
  // Equal is not offered for a memo field, so the operator falls back to the first in the list,
  // which needs no value.
  EXPECT_EQ(panel.Node(first)->Condition.OperatorName, "IsNull");
  EXPECT_EQ(items(editor(first, TKQueryPanel::kOperatorColumn)),
            (QStringList{"is null", "starts with", "does not start with", "contains", "does not contain"}));
  EXPECT_EQ(where(), "WHERE Orders.Note is null");

  editor(first, TKQueryPanel::kFieldColumn)->setCurrentIndex(3);
  panel.Refresh();
  QComboBox* op = editor(first, TKQueryPanel::kOperatorColumn);
  // Between takes two values, so cbValue2 is looked up only after the refresh that follows this
  // choice.
  op->setCurrentIndex(op->findText("is between"));
  panel.Refresh();
  editor(first, TKQueryPanel::kValueColumn, "cbValue1")->setEditText("A");
  // The quote inside the value must come out doubled: M'x becomes 'M''x'.
  editor(first, TKQueryPanel::kValueColumn, "cbValue2")->setEditText("M'x");
  EXPECT_EQ(where(), "WHERE Orders.Name between 'A' and 'M''x'");

  // A group under the root, linked by "none".
  panel.ConditionTree()->setCurrentItem(panel.ItemOf({}));
  // The add buttons work on the current item. With the root current, the group lands after
  // condition {0} and gets path {1}.
  panel.findChild<QToolButton*>("btnAddGroup")->click();
  panel.ConditionTree()->setCurrentItem(panel.ItemOf({1}));
  panel.findChild<QToolButton*>("btnAddCondition")->click();
  ASSERT_NE(panel.Node({1, 0}), nullptr);
  QComboBox* link = editor({1}, TKQueryPanel::kFieldColumn);
  EXPECT_EQ(items(link), (QStringList{"all of the following apply", "any of the following apply",
                                      "none of the following apply", "not all of the following apply"}));
  // Index 2 is "none of the following apply", which puts NOT before the bracketed group.
  link->setCurrentIndex(2);
  editor({1, 0}, TKQueryPanel::kValueColumn, "cbValue1")->setEditText("3");
  EXPECT_EQ(where(), "WHERE Orders.Name between 'A' and 'M''x' AND NOT (Orders.OrderID = '3')");

  // Unchecking leaves a condition out; deleting removes it.
  panel.ItemOf({0})->setCheckState(TKQueryPanel::kItemColumn, Qt::Unchecked);
  // The unchecked condition stays in the tree, so the group keeps path {1}, but its text and the
  // joining AND are gone.
  EXPECT_EQ(where(), "WHERE NOT (Orders.OrderID = '3')");
  panel.ConditionTree()->setCurrentItem(panel.ItemOf({1, 0}));
  panel.findChild<QToolButton*>("btnDeleteCondition")->click();
  // The group is now empty and the other condition unchecked, so no WHERE line is left.
  EXPECT_EQ(where(), "");

  // Result fields in field order, whatever the order of checking.
  QListWidget* fields = panel.ResultFieldList();
  ASSERT_EQ(fields->count(), 4);
  fields->item(3)->setCheckState(Qt::Checked);
  fields->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(panel.BuildSQL()[0], "SELECT Orders.OrderID, Orders.Name");
}

TEST_F(QueryPanelTest, ValueBoxesOfferValueLists) {
  const TKQueryPanel::NodePath path = panel.AddCondition({}, TCondition{"OrderID", "InList", {}});
  QComboBox* box = editor(path, TKQueryPanel::kValueColumn, "cbValue1");
  box->showPopup();
  EXPECT_EQ(asked, std::vector<std::string>{"SELECT DISTINCT OrderID, OrderID FROM Orders ORDER BY OrderID"});
  EXPECT_EQ(items(box), (QStringList{"one", "two"}));
  box->setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends it
  // itself.
  emit box->activated(1);
  box->hidePopup();
  // The list shows the caption "two", but choosing it puts the value "2" into the box.
  EXPECT_EQ(box->currentText(), "2");
  box->setEditText("5, 2");
  EXPECT_EQ(where(), "WHERE Orders.OrderID in (5, 2)");
  // Booleans offer the value formats' texts without asking the source.
  const TKQueryPanel::NodePath paid = panel.AddCondition({}, TCondition{"Paid", "Equal", {}});
  QComboBox* flag = editor(paid, TKQueryPanel::kValueColumn, "cbValue1");
  flag->showPopup();
  EXPECT_EQ(items(flag), (QStringList{"true", "false"}));
  flag->hidePopup();
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(QueryPanelTest, DefinitionsNamingWhatTheSchemaLacksAreRefused) {
  // A condition already in the panel shows that a refused definition leaves the current query
  // untouched.
  panel.AddCondition({}, TCondition{"OrderID", "IsNull", {}});
  querypanel::TQueryDefinition bad;
  bad.ResultFields = {"Nope"};
  EXPECT_FALSE(panel.LoadQueryDefinition(bad));
  // Reset each time, so that every definition has just one fault.
  bad = {};
  bad.TableName = "Items";
  EXPECT_FALSE(panel.LoadQueryDefinition(bad));
  bad = {};
  // Field names are matched with case: "orderid" is not OrderID.
  bad.Root.Items = {querypanel::TConditionNode::MakeCondition(TCondition{"orderid", "IsNull", {}})};
  EXPECT_FALSE(panel.LoadQueryDefinition(bad));
  EXPECT_EQ(where(), "WHERE Orders.OrderID is null");

  querypanel::TQueryDefinition good;
  good.ResultFields = {"Note"};
  good.Root = querypanel::TConditionNode::MakeGroup(
      TLinkType::fltAny, {querypanel::TConditionNode::MakeCondition(TCondition{"Name", "Contains", {"x"}}),
                          querypanel::TConditionNode::MakeCondition(TCondition{"Paid", "Equal", {"true"}})});
  ASSERT_TRUE(panel.LoadQueryDefinition(good));
  EXPECT_EQ(panel.ItemOf({})->childCount(), 2);
  EXPECT_EQ(panel.BuildSQL(),
            (std::vector<std::string>{"SELECT Orders.Note", "FROM Orders",
                                      "WHERE Orders.Name like '%x%' OR Orders.Paid = 'true'"}));
  // An empty definition is valid and clears the query.
  ASSERT_TRUE(panel.LoadQueryDefinition({}));
  EXPECT_TRUE(panel.Query().IsEmpty());
  EXPECT_EQ(panel.ItemOf({})->childCount(), 0);
  EXPECT_EQ(panel.BuildSQL(), (std::vector<std::string>{"SELECT *", "FROM Orders"}));
}

// The longest caption of the link and operator boxes and a field name longer
// than either: every box of the grid, of groups and of conditions, shows its
// longest entry whole and stays inside its own column. Before, the columns
// had fixed widths and cut "all of the following apply" and "is greater than
// or equal to".
TEST_F(QueryPanelTest, ConditionBoxesAreWideEnoughForTheirLongestEntry) {
  source.OnFieldsRequest = [](querypanel::TKDBInfo&, const std::string&, querypanel::TDBFieldList& fields) {
    fields = {{"OrderID", 4, querypanel::ftInteger},
              {"QuantityShippedToTheCustomerBeforeTheInvoiceDate", 4, querypanel::ftInteger}};
  };
  // The new field list reaches the panel only once the schema is rebuilt and set again.
  schema.Rebuild(source);
  panel.SetStructure(&schema, &source);
  const TKQueryPanel::NodePath group = panel.AddGroup({}, TLinkType::fltNotAll);
  panel.AddCondition(group, TCondition{"OrderID", "GreaterOrEqual", {}});
  panel.AddCondition({}, TCondition{"OrderID", "Equal", {}});
  panel.resize(935, 300);
  panel.show();
  // Lets the pending show and layout events run, so that the widths measured below are final.
  QApplication::processEvents();

  struct BoxCase {
    TKQueryPanel::NodePath path;
    int column;
    QString longest;
  };
  const std::vector<BoxCase> cases = {
      {{}, TKQueryPanel::kFieldColumn, "not all of the following apply"},
      {group, TKQueryPanel::kFieldColumn, "not all of the following apply"},
      {{0, 0}, TKQueryPanel::kFieldColumn, "QuantityShippedToTheCustomerBeforeTheInvoiceDate"},
      {{0, 0}, TKQueryPanel::kOperatorColumn, "is greater than or equal to"},
      {{1}, TKQueryPanel::kFieldColumn, "QuantityShippedToTheCustomerBeforeTheInvoiceDate"},
      {{1}, TKQueryPanel::kOperatorColumn, "is greater than or equal to"},
  };
  QTreeWidget* tree = panel.ConditionTree();
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.longest.toStdString() + " in column " + std::to_string(c.column));
    QComboBox* box = editor(c.path, c.column);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(items(box).contains(c.longest));
    // The width the style gives a box whose text is the longest entry.
    const QFontMetrics metrics = box->fontMetrics();
    int textWidth = 0;
    for (const QString& entry : items(box)) textWidth = std::max(textWidth, metrics.horizontalAdvance(entry));
    // Guards the table of cases: the entry named there must really be the widest in pixels.
    EXPECT_EQ(textWidth, metrics.horizontalAdvance(c.longest));
    QStyleOptionComboBox option;
    option.initFrom(box);
    // initFrom fills in only the general widget state; the editable and frame settings are combo
    // box options and are copied by hand.
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const int needed =
        box->style()
            ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, metrics.height()), box)
            .width();
    EXPECT_GE(box->width(), needed);
    // The box stays inside its cell and hides no other box.
    const int columnLeft = tree->columnViewportPosition(c.column);
    EXPECT_GE(box->geometry().left(), columnLeft);
    // QRect's right() is the last pixel inside, hence the minus one: a column at 100, 50 wide,
    // ends at 149.
    EXPECT_LE(box->geometry().right(), columnLeft + tree->columnWidth(c.column) - 1);
  }
}

}  // namespace
}  // namespace quillmar::ui
