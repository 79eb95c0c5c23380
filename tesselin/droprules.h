#pragma once
// CRelDropRules: what a drop onto the relationship tree does, decided without a window, and the
// paths the drops work with. The drop target describes the node under the pointer and the dragged
// node (found through the payload's token) and asks Decide; the tree then carries the action out.
// Pure functions; any thread.

#include <cstdint>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "dragpayload.h"

// The node of the relationship tree under the pointer.
struct SDropTargetInfo {
    int m_nType = 0;                // its node type
    bool m_bHasChildren = false;
    wxString m_strBOName;           // a participant business object's business-object name
    std::uint64_t m_parent = 0;     // its parent's token
};

// The dragged node, as its own tree knows it.
struct SDragSourceInfo {
    int m_nMarker = 0;              // the business-object tree's multiplicity marker
    std::uint64_t m_parent = 0;     // its parent's token (relationship tree only)
};

enum class EDropAction { None, SetParticipantType, AddAttribute, SetDataType, MoveAttribute };

class CRelDropRules {
public:
    // The action a drop of `payload` onto `target` carries out; None when it is refused:
    // a definition or the data node onto a participant without a type yet (a definition held
    // with a multiplicity under another one never), an attribute onto the participant business
    // object of its own business object, a participant attribute onto an attribute beside it.
    static EDropAction Decide(const CRelDragPayload& payload, const SDragSourceInfo& source,
                              const SDropTargetInfo& target);

    // The attribute path of a business-object tree node from its labels and multiplicity markers,
    // given from the node up to its top-level definition: "Customer.Address[0].Street".
    static wxString AttributePath(const std::vector<std::pair<wxString, int>>& nodeToTop);

    // The attribute's name inside business object `boName`: `path` without the leading name and
    // its "." when it begins with them, else `path` as it is.
    static wxString AttributeName(const wxString& path, const wxString& boName);

    // Where an attribute moved from position `from` onto the one at `to` (0-based, among the
    // same parent's children) stands afterwards; -1 when the two are the same (nothing moves).
    static int MovedPosition(int from, int to) { return from == to ? -1 : to; }
};
