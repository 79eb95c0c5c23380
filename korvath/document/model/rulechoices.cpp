/*
 * Maps what a rule's ends are to the set of kind ids that may be offered, starting from Custom and
 * adding kinds the ends allow.
 */
#include "rulechoices.h"

#include <algorithm>

std::set<int> EnabledRuleChoices(bool hasDest, bool destIsBusObj,
                                 const std::vector<bool>& sourcesAreBusObjs) {
    if (!hasDest)
        return {};
    // Must precede the tests below, since all_of and none_of are both true for an empty range.
    if (sourcesAreBusObjs.empty())
        return {RULE_CHOICE_SET_VALUE, RULE_CHOICE_CUSTOM};
    const auto isTrue = [](bool b) { return b; };
    // Mixed ends make both all and none false, so a single business-object source with a plain
    // destination gets Custom alone.
    const bool all = destIsBusObj && std::all_of(sourcesAreBusObjs.begin(),
                                                 sourcesAreBusObjs.end(), isTrue);
    const bool none = !destIsBusObj && std::none_of(sourcesAreBusObjs.begin(),
                                                    sourcesAreBusObjs.end(), isTrue);
    std::set<int> enabled{RULE_CHOICE_CUSTOM};
    if (sourcesAreBusObjs.size() == 1) {
        if (all)
            enabled.insert(RULE_CHOICE_SUBMAP);
        if (none)
            enabled.insert({RULE_CHOICE_MOVE, RULE_CHOICE_SPLIT});
    } else {
        enabled.insert(RULE_CHOICE_JOIN);
        if (all)
            enabled.insert(RULE_CHOICE_SUBMAP);
    }
    return enabled;
}
