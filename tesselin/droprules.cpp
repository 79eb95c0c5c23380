/*
 * Decides from plain values what a drop does, and builds and shortens attribute paths. Decide
 * switches on the dragged kind, which works for both trees because their node type numbers do not
 * overlap. A case whose conditions fail ends in None.
 */
#include "droprules.h"

#include "nodetypes.h"

EDropAction CRelDropRules::Decide(const CRelDragPayload& payload, const SDragSourceInfo& source,
                                  const SDropTargetInfo& target) {
    switch (payload.m_nKind) {
    case BO_NODE_DEFINITION:
        if (target.m_nType == REL_NODE_PARTICIPANT && !target.m_bHasChildren &&
            source.m_nMarker <= 0)
            return EDropAction::SetParticipantType;
        break;
    case BO_NODE_ATTRIBUTE:
        if (target.m_nType == REL_NODE_PARTICIPANT_BO && target.m_strBOName == payload.m_strBOName)
            return EDropAction::AddAttribute;
        break;
    case BO_NODE_DATA:
        if (target.m_nType == REL_NODE_PARTICIPANT && !target.m_bHasChildren)
            return EDropAction::SetDataType;
        break;
    case REL_NODE_ATTRIBUTE:
    case REL_NODE_KEY_ATTRIBUTE:
        // A parent token of 0 means none is known, so two such nodes do not pass as siblings.
        if (IsRelAttributeNode(target.m_nType) && target.m_parent != 0 &&
            target.m_parent == source.m_parent)
            return EDropAction::MoveAttribute;
        break;
    default:
        break;
    }
    return EDropAction::None;
}

wxString CRelDropRules::AttributePath(const std::vector<std::pair<wxString, int>>& nodeToTop) {
    wxString path;
    // Labels arrive node first, so each goes in front: "Street", then "Address[0].Street" for a
    // marker of 1, then "Customer.Address[0].Street".
    for (const auto& [label, marker] : nodeToTop) {
        wxString part = label;
        if (marker > 0)
            part += "[0]";
        path = path.empty() ? part : part + "." + path;
    }
    return path;
}

wxString CRelDropRules::AttributeName(const wxString& path, const wxString& boName) {
    if (!boName.empty() && path.StartsWith(boName + "."))
        return path.Mid(boName.length() + 1);
    return path;
}
