/*
 * Creates the two kinds of condition tree node from a default node, so both start enabled and the
 * fields of the other kind keep their defaults.
 */
#include "query_definition.h"

#include <utility>

namespace quillmar::querypanel {

TConditionNode TConditionNode::MakeCondition(TCondition condition) {
  TConditionNode node;
  node.Condition = std::move(condition);
  return node;
}

TConditionNode TConditionNode::MakeGroup(TLinkType link, std::vector<TConditionNode> items) {
  TConditionNode node;
  node.IsGroup = true;
  node.Link = link;
  node.Items = std::move(items);
  return node;
}

}  // namespace quillmar::querypanel
