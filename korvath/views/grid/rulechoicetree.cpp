/*
 * Builds the rule list in two passes: first the ids in display order, then one top-level item per
 * id.
 */
#include "rulechoicetree.h"

#include <vector>

#include "korvathstrings.h"
#include "rulechoices.h"
#include "treecomboctrl.h"

void FillRuleChoiceTree(CTreeComboCtrl& tree, const std::set<int>& enabled, bool offerSubmap) {
    std::vector<int> items = {RULE_CHOICE_NONE,    RULE_CHOICE_SEPARATOR, RULE_CHOICE_JOIN,
                              RULE_CHOICE_MOVE,    RULE_CHOICE_SPLIT,     RULE_CHOICE_SEPARATOR,
                              RULE_CHOICE_SET_VALUE};
    if (offerSubmap)
        items.push_back(RULE_CHOICE_SUBMAP);
    items.insert(items.end(), {RULE_CHOICE_SEPARATOR, RULE_CHOICE_CUSTOM});
    for (int item : items) {
        const bool separator = item == RULE_CHOICE_SEPARATOR;
        // A separator's id only marks its place, so its text is the constant; the other ids are
        // string ids and are loaded.
        tree.AddItem(wxTreeItemId(), separator ? wxString(RULE_CHOICE_SEPARATOR_TEXT)
                                               : LoadResString(item),
                     item, item == RULE_CHOICE_NONE || enabled.count(item) != 0);
    }
}
