/*
 * Decides in two steps what a drop of attribute paths does: DropEffect turns the held keys into an
 * effect, and Decide turns an effect and the paths' typing into a rule kind. Both work on their
 * arguments alone and share no state.
 */
#include "dropdecision.h"

#include <algorithm>

CDropDecision::Effect CDropDecision::DropEffect(unsigned keyState, int x, int y, bool onRow,
                                                unsigned copyKey, unsigned splitKey,
                                                unsigned customKey) {
    if (x < 0 || y < 0 || !onRow)
        return NoDrop;
    // The match is exact after masking: a state of 9 becomes 8 and matches a copyKey of 8, but
    // shift with control gives 12 and does not.
    const unsigned keys = keyState & ModifierBits;
    if (keys == copyKey)
        return Copy;
    if (keys == splitKey)
        return Move;
    if (keys == customKey)
        return Link;
    return NoDrop;
}

CDropDecision::RuleKind CDropDecision::Decide(int effect, const std::vector<bool>& sourceTyped,
                                              bool destTyped) {
    if (sourceTyped.empty())
        return None;
    // Tested before the typing, so sources of mixed typing still build a custom rule.
    if (effect == Link)
        return CustomRule;
    const bool typed = sourceTyped.front();
    const bool same = destTyped == typed &&
                      std::all_of(sourceTyped.begin(), sourceTyped.end(),
                                  [typed](bool t) { return t == typed; });
    if (!same)
        return None;
    if (effect == Copy)
        return typed ? SubmapRule : sourceTyped.size() == 1 ? MoveRule : JoinRule;
    if (effect == Move)
        return !typed && sourceTyped.size() == 1 ? SplitRule : None;
    return None;
}
