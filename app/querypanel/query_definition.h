#pragma once

// What the user put together in the query panel: the result fields and the
// tree of conditions, over one table of the schema.

#include <string>
#include <vector>

namespace quillmar::querypanel {

// How the items of a group are linked.
enum class TLinkType {
  fltAll,    // all of them hold:        a AND b
  fltAny,    // any of them holds:       a OR b
  fltNone,   // none of them holds:      NOT (a OR b)
  fltNotAll  // not all of them hold:    NOT (a AND b)
};

// One condition: a field of the query's table, an operator (by name) and
// its values (one per "@n" of a scalar operator's template, or the items of
// a list).
struct TCondition {
  std::string FieldName;
  std::string OperatorName;
  std::vector<std::string> Values;
  bool operator==(const TCondition&) const = default;
};

// A condition or a group of them. Unchecked items are left out of the SQL.
struct TConditionNode {
  bool IsGroup = false;
  bool Enabled = true;
  TCondition Condition;                // when not a group
  TLinkType Link = TLinkType::fltAll;  // when a group
  std::vector<TConditionNode> Items;   // when a group

  static TConditionNode MakeCondition(TCondition condition);
  static TConditionNode MakeGroup(TLinkType link, std::vector<TConditionNode> items = {});
  bool operator==(const TConditionNode&) const = default;
};

struct TQueryDefinition {
  // The table the query reads; empty: the schema's first table.
  std::string TableName;
  // The fields of the select list, in order; none selects every field.
  std::vector<std::string> ResultFields;
  TConditionNode Root = TConditionNode::MakeGroup(TLinkType::fltAll);

  bool IsEmpty() const { return TableName.empty() && ResultFields.empty() && Root.Items.empty(); }
  bool operator==(const TQueryDefinition&) const = default;
};

}  // namespace quillmar::querypanel
