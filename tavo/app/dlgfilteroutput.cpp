/*
 * Turns a flat list of participants into a tree in one pass, with a map from instance ID to role
 * row finding the group each one belongs to. Groups appear in the order in which their first
 * participant comes.
 */
#include "dlgfilteroutput.h"

#include <unordered_map>

#include <hostlink.h>

#include "tavoview.h"

CDlgFIlterOutput::CDlgFIlterOutput(std::vector<std::unique_ptr<CJDParticipant>> participants,
                                   const wxString& role, CTavoView* view, int includeInactive)
    : m_view(view), m_role(role), m_includeInactive(includeInactive),
      m_participants(std::move(participants)) {}

// The participants are freed right after this body, while the base class with its rows still
// exists; clearing later would leave rows with dangling pointers.
CDlgFIlterOutput::~CDlgFIlterOutput() {
    // The rows go before the participants they show.
    if (Tree())
        ClearRows();
}

bool CDlgFIlterOutput::Create() {
    if (!CreateWindow(m_view, "Filter Results [" + m_role + "]"))
        return false;
    Fill();
    return true;
}

void CDlgFIlterOutput::Fill() {
    std::vector<std::unique_ptr<CParticipantRow>> roots;
    roots.reserve(m_participants.size());
    std::unordered_map<long, CParticipantRow*> roleRows;  // by instance ID
    roleRows.reserve(m_participants.size());
    for (const auto& owned : m_participants) {
        CJDParticipant* participant = owned.get();
        const long id = participant->getInstanceId();
        // A reference into the map: a new ID yields null, and assigning roleRow below records the
        // group. IDs 7, 9, 7 give two top rows, and the third participant joins the first group.
        CParticipantRow*& roleRow = roleRows[id];
        if (!roleRow) {
            auto top = std::make_unique<CParticipantRow>();
            top->participant = participant;
            top->number = id;
            auto role = std::make_unique<CParticipantRow>();
            role->participant = participant;
            role->owner = participant->getRole();
            role->label = participant->name(0);
            role->parent = top.get();
            roleRow = role.get();
            top->children.push_back(std::move(role));
            roots.push_back(std::move(top));
        }
        // Tested after the group is made, so an instance with deactivated participants only still
        // shows its two upper rows.
        if (!m_includeInactive && participant->getAction() == "Deactivate")
            continue;
        AddParticipantRow(roleRow, participant);
    }
    SetRoots(std::move(roots));
}
