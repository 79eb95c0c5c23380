#pragma once
// CDropDecision: what a drop of attribute paths on a destination row means, as plain values: the
// drop effect from the modifier keys held and the user's key map, and the kind of rule that the
// effect, the number of dragged paths and their typing (business-object-typed or simple) build.
// No window code; any thread may use it and nothing fails: what builds no rule answers None.

#include <vector>

class CDropDecision {
public:
    // Drop effects: Copy_Key builds Move, Join or Submap rules, Split_Key Split rules,
    // Custom_Key Custom rules.
    enum Effect { NoDrop = 0, Copy = 1, Move = 2, Link = 4 };
    // The modifier bits of a drag key state (shift 4, control 8, alt 32); the others are mouse
    // buttons.
    static constexpr unsigned ModifierBits = 0x2C;
    enum RuleKind { None, MoveRule, JoinRule, SplitRule, SubmapRule, CustomRule };

    // The effect of a drop at (x, y), in the target's client coordinates, `onRow` when a data row
    // lies under the point: none left of or above the target or off the rows; otherwise the held
    // modifiers (mouse bits ignored) compared with Copy_Key, then Split_Key, then Custom_Key, so
    // that of two equal settings the earlier one wins; none when no setting matches.
    static Effect DropEffect(unsigned keyState, int x, int y, bool onRow, unsigned copyKey,
                             unsigned splitKey, unsigned customKey);

    // The rule a drop with `effect` builds from sources of the given typing (in dragged order)
    // into a destination of `destTyped`: Copy builds Move from one simple source into a simple
    // destination, Join from several simple ones, Submap when all are typed; Split needs exactly
    // one simple source and a simple destination; Link builds Custom from any sources. Mixed
    // typing, no sources and NoDrop build None.
    static RuleKind Decide(int effect, const std::vector<bool>& sourceTyped, bool destTyped);
};
