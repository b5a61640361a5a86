#pragma once

// The query panel: a tree of conditions (groups linked by all / any / none /
// not all, conditions with a field, an operator and values) and a list of
// result fields over the first table of its schema model, and the SELECT
// statement they make. The schema, the operators and the value formats come
// from the schema model (querypanel/db_structure.h); value lists from its
// schema source. The SQL is built by querypanel/sql_builder.h.

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "querypanel/db_structure.h"
#include "querypanel/query_definition.h"
#include "querypanel/sql_builder.h"

class QComboBox;
class QListWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillmar::ui {

class TKQueryPanel : public QWidget {
 public:
  // Where a node sits: the indices from the root group down.
  using NodePath = std::vector<int>;

  // Appearance options the panel honours.
  struct TAppearance {
    bool FlatButtons = true;      // buttons without a frame until hovered
    bool ShowCheckBoxes = true;   // a check box per condition and group
    bool PopupValue = true;       // value boxes offer the field's value list
    bool HideRowButtons = false;  // no add/delete buttons
  };

  explicit TKQueryPanel(QWidget* parent = nullptr);

  // The schema model and its source; both outlive the panel.
  void SetStructure(querypanel::TKDBStructure* structure, querypanel::TKDBInfo* source);
  querypanel::TKDBStructure* Structure() const { return m_structure; }

  querypanel::TSQLOptions SQLOptions;
  TAppearance Appearance;
  // The link types offered for groups, in order.
  std::vector<querypanel::TLinkType> LinkTypes{querypanel::TLinkType::fltAll, querypanel::TLinkType::fltAny,
                                               querypanel::TLinkType::fltNone,
                                               querypanel::TLinkType::fltNotAll};
  // How names go into SQL; the standard form unless set.
  std::function<std::string(std::string_view)> QuoteName = querypanel::StandardSqlName;
  // Called for each condition once its SQL text is formed.
  querypanel::TBuildConditionEvent OnBuildSQL;
  void SetActiveRowColor(const QColor& color);

  // Replaces the query with a definition: false (and nothing changed) when
  // it names a table, result field or condition field the schema lacks.
  bool LoadQueryDefinition(const querypanel::TQueryDefinition& definition);
  // Discards every condition and result field.
  void ClearQuery();
  const querypanel::TQueryDefinition& Query() const { return m_query; }
  // Shows the schema and the query again.
  void Refresh();

  // The statement's lines; throws querypanel::EQueryBuildError when
  // information is missing.
  std::vector<std::string> BuildSQL() const;

  // Editing, as the panel's controls do it.
  NodePath AddCondition(const NodePath& group, querypanel::TCondition condition = {});
  NodePath AddGroup(const NodePath& group, querypanel::TLinkType link = querypanel::TLinkType::fltAll);
  void RemoveNode(const NodePath& path);
  querypanel::TConditionNode* Node(const NodePath& path);
  void SetResultFields(const std::vector<std::string>& fields);

  // The name of the table the query reads; empty without one.
  std::string TableName() const;
  // The value list of a field (values and captions) from the schema source.
  void FieldValues(const std::string& field, std::vector<std::string>& values,
                   std::vector<std::string>& captions) const;

  // The tree item of a node (for the tests and the display).
  QTreeWidgetItem* ItemOf(const NodePath& path) const;
  QTreeWidget* ConditionTree() const { return m_tree; }
  QListWidget* ResultFieldList() const { return m_resultFields; }

  static constexpr int kItemColumn = 0;
  static constexpr int kFieldColumn = 1;
  static constexpr int kOperatorColumn = 2;
  static constexpr int kValueColumn = 3;

 private:
  void addRow(QTreeWidgetItem* parent, const querypanel::TConditionNode& node, NodePath path);
  void addConditionEditors(QTreeWidgetItem* item, const querypanel::TConditionNode& node,
                           const NodePath& path);
  void refreshLater();
  NodePath selectedGroupPath() const;
  NodePath selectedPath() const;
  void fillResultFields();
  // Widens the field and operator columns to their widest box.
  void fitColumnsToBoxes();

  querypanel::TKDBStructure* m_structure = nullptr;
  querypanel::TKDBInfo* m_source = nullptr;
  querypanel::TQueryDefinition m_query;
  QTreeWidget* m_tree = nullptr;
  QListWidget* m_resultFields = nullptr;
  QToolButton* m_addCondition = nullptr;
  QToolButton* m_addGroup = nullptr;
  QToolButton* m_delete = nullptr;
  bool m_filling = false;
};

}  // namespace quillmar::ui
