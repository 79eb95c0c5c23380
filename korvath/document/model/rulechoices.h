#pragma once
// Which rule kinds a rule's drop-down offers, from what its ends are: the rule table and the
// destination business-object windows enable the same kinds. Windowless and stateless; any thread.

#include <set>
#include <vector>

// The kinds' menu string ids (also the drop-down items' data).
enum {
    RULE_CHOICE_JOIN = 500,
    RULE_CHOICE_MOVE = 501,
    RULE_CHOICE_SPLIT = 502,
    RULE_CHOICE_SUBMAP = 504,
    RULE_CHOICE_CUSTOM = 506,
    RULE_CHOICE_SET_VALUE = 508,
};

// The kinds enabled for a rule with a destination (whether it is a business object) and its
// sources (whether each is one): without sources Set value and Custom; with one Custom, Submap
// when both ends are business objects, Move and Split when neither is; with more Join and Custom,
// Submap when every end is a business object. Without a destination, none.
std::set<int> EnabledRuleChoices(bool hasDest, bool destIsBusObj,
                                 const std::vector<bool>& sourcesAreBusObjs);
