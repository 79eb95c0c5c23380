/*
 * Builds a three-level tree from the list the view owns: instance, role, participant. The rows
 * hold plain pointers into that list, so they have to be cleared before the list goes. Activate
 * works on the selected participant rows and takes away the ones the service accepted, leaving the
 * instance and role rows above them.
 */
#include "dlgdeactiveinsts.h"

#include <menutable.h>

#include <hostlink.h>

#include "tavoapp.h"
#include "tavoids.h"
#include "tavoview.h"

CDlgDeactiveInsts::CDlgDeactiveInsts(const wxString& role, CTavoView* view)
    : m_role(role), m_view(view) {}

CDlgDeactiveInsts::~CDlgDeactiveInsts() {
    // The rows go before the instances they show.
    if (Tree())
        ClearRows();
    // Comes after ClearRows, because the view gives up the instances at this point. The pointer is
    // null once ForgetView was called.
    if (m_view)
        m_view->DeactivatedWindowGone(this);
}

bool CDlgDeactiveInsts::Create() {
    if (!CreateWindow(m_view, "Deactivated Participants [" + m_role + "]"))
        return false;
    Fill();
    Tree()->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CDlgDeactiveInsts::OnContextMenu, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Activate(); }, ID_ACTIVATE_PARTICIPANT);
    return true;
}

void CDlgDeactiveInsts::Refill(const wxString& role) {
    // Set before Fill, which picks the participants by this name.
    m_role = role;
    SetTitle("Deactivated Participants [" + m_role + "]");
    ClearRows();
    Fill();
}

// Each instance in the list gets its own row and a role row, even when none of its participants
// has the role m_role. Without a view the tree becomes empty.
void CDlgDeactiveInsts::Fill() {
    std::vector<std::unique_ptr<CParticipantRow>> roots;
    if (!m_view) {
        SetRoots(std::move(roots));
        return;
    }
    for (const auto& owned : m_view->DeactivatedInstances()) {
        CJDRelInst* instance = owned.get();
        auto top = std::make_unique<CParticipantRow>();
        top->kind = CParticipantRow::INSTANCE;
        top->instance = instance;
        top->image = 0;
        top->number = instance->getInstanceID();
        auto role = std::make_unique<CParticipantRow>();
        role->kind = CParticipantRow::ROLE;
        role->instance = instance;
        role->image = 1;
        if (CJDRelationDef* def = instance->GetDefinition())
            role->owner = def->FindRole(m_role);
        role->label = m_role;
        role->parent = top.get();
        // Taken before the move: the row keeps its address when its ownership passes to the
        // parent's children.
        CParticipantRow* roleRow = role.get();
        top->children.push_back(std::move(role));
        for (CJDParticipant* participant : instance->GetSetOfParts())
            if (participant->name(0) == m_role)
                AddParticipantRow(roleRow, participant);
        roots.push_back(std::move(top));
    }
    SetRoots(std::move(roots));
}

// One instance or role row in the selection is enough to refuse the menu, and so is an empty
// selection.
bool CDlgDeactiveInsts::HasParticipantMenu() const {
    const std::vector<CParticipantRow*> selection = Selection();
    if (selection.empty())
        return false;
    for (const CParticipantRow* row : selection)
        if (row->kind != CParticipantRow::PARTICIPANT)
            return false;
    return true;
}

void CDlgDeactiveInsts::OnContextMenu(wxDataViewEvent&) {
    if (!HasParticipantMenu())
        return;
    if (CMenuTable::PopupCommand(*Tree(), {{ID_ACTIVATE_PARTICIPANT, "Activate"}}) ==
        ID_ACTIVATE_PARTICIPANT)
        Activate();
}

void CDlgDeactiveInsts::Activate() {
    if (!m_view || !m_view->Service())
        return;
    // Participant rows only: none lies below another, so removing one frees no other.
    std::vector<CParticipantRow*> rows;
    // Filters again although the context menu was checked, since the menu command bound in Create
    // reaches Activate without HasParticipantMenu. The rows are gathered first because RemoveRow
    // changes the tree during the second loop.
    for (CParticipantRow* row : Selection())
        if (row->kind == CParticipantRow::PARTICIPANT && row->participant)
            rows.push_back(row);
    for (CParticipantRow* row : rows) {
        CJDParticipant* participant = row->participant;
        try {
            m_view->Service()->IactivateParticipantInstance(
                dynamic_cast<CJDRelInst*>(participant->GetParent()), participant);
        } catch (const CJDException& e) {
            m_view->Message(e.getExceptionStr(), "Tavo", wxOK | wxICON_STOP);
            // The failed row stays in the tree, and the loop goes on: with three rows selected and
            // the second refused, the first and third go.
            continue;
        }
        RemoveRow(row);
    }
    Refresh();
}
