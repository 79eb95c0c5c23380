#pragma once
// The rule drop-down's list, shared by the grids that show rules (the rule table, the destination
// and temporary business-object windows): "<None>", the rule kinds and separators, each item's
// data its string id. UI thread only.

#include <set>

class CTreeComboCtrl;

// The item data of a separator of the rule list.
inline constexpr int RULE_CHOICE_SEPARATOR = 406;
// The item data of "<None>".
inline constexpr int RULE_CHOICE_NONE = 857;
// The separator items' text.
inline constexpr const char* RULE_CHOICE_SEPARATOR_TEXT = "---------------------------------";

// Appends "<None>" (always selectable), a separator, "Join...", "Move", "Split...", a separator,
// "Set value...", "Submap..." (only with `offerSubmap`), a separator and "Custom..." to the
// tree's top level; a kind is selectable when its string id is in `enabled`, separators never.
void FillRuleChoiceTree(CTreeComboCtrl& tree, const std::set<int>& enabled, bool offerSubmap);
