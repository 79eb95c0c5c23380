/*
 * Answers questions about label edits, pastes and indexed labels from node types and text alone,
 * keeping no state.
 */
#include "editrules.h"

#include "nodetypes.h"

bool CRelEditRules::CanBeginLabelEdit(int nodeType, bool hasObject, bool isNew) {
    switch (nodeType) {
    case REL_NODE_RELATIONSHIP:
    case REL_NODE_PARTICIPANT:
        return !hasObject || isNew;
    case REL_NODE_DATA:
        return true;
    default:
        return false;
    }
}

EPasteKind CRelEditRules::PasteKind(int selectedType, int copiedType) {
    if (selectedType == REL_NODE_RELATIONSHIP && copiedType == REL_NODE_PARTICIPANT)
        return EPasteKind::Participant;
    if (selectedType == REL_NODE_ROOT && copiedType == REL_NODE_RELATIONSHIP)
        return EPasteKind::Relationship;
    return EPasteKind::None;
}

std::optional<SIndexedLabel> CRelEditRules::SplitIndexedLabel(const wxString& label) {
    const int open = label.Find('[');
    const int close = label.Find("].");
    // For "Address[0].Street" open is 7 and close is 9, giving "Address[", "0" and "].Street".
    // Only the first "]." counts: one standing before the "[" yields none, even when another
    // follows.
    if (open == wxNOT_FOUND || close == wxNOT_FOUND || close < open)
        return std::nullopt;
    return SIndexedLabel{label.Left(open + 1), label.Mid(open + 1, close - open - 1),
                         label.Mid(close)};
}
