// The view's participant activity commands: Filter, Clean Up Participants and Deactivated
// Participants, each on the role of the selected role node.
#include "tavoview.h"

#include <wx/utils.h>

#include <hostlink.h>

#include "dlgdeactiveinsts.h"
#include "dlgfilter.h"
#include "dlgfilteroutput.h"
#include "dlgrollback.h"
#include "tavoids.h"

namespace {
// Takes the role name from the selected tree node, lets the user save or cancel first, then calls
// the service under a busy cursor and turns a CJDException into an error message. Filter gives its
// results to a new window on each run. The deactivated instances instead stay in the view's
// m_deactivated, shown by the one window that m_deactivatedWindow points to. Clean Up changes the
// server's data and then rebuilds the whole tree.
const char* const kNoWindow = "Could not create a dialog box\n";
}  // namespace

bool CTavoView::IsActivityCommandEnabled(int command) const {
    const std::vector<CRelInstItem*> selection = Selection();
    const bool oneRole = selection.size() == 1 && selection[0]->kind == CRelInstItem::ROLE;
    switch (command) {
    case ID_FILTER:
        return m_commandsEnabled && oneRole;
    case ID_CLEAN_UP_PARTICIPANTS:
        // The first selected item names the role; nothing selected names none.
        return m_commandsEnabled && !selection.empty() &&
               selection[0]->kind == CRelInstItem::ROLE;
    case ID_DEACTIVATED_PARTICIPANTS:
        return m_commandsEnabled && oneRole && !IsManagedIdentityRole(selection[0]->role);
    default:
        return false;
    }
}

// False tells the caller to stop: nothing is selected, there is no service, or the save question
// returned 0. The kind of the node is not checked here; that rests on IsActivityCommandEnabled.
bool CTavoView::ActivityRole(wxString& role) {
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.empty() || !m_service)
        return false;
    // Read before the question: a save refills the tree and loses the selection.
    role = selection[0]->text[CRelTreeModel::COL_NAME];
    return AskSaveChanges() != 0;
}

void CTavoView::OnFilter() {
    wxString role;
    if (!ActivityRole(role))
        return;
    CDlgFilter dlg(this);
    if (dlg.ShowModal() != wxID_OK)
        return;
    std::vector<std::unique_ptr<CJDParticipant>> participants;
    {
        // The block ends the busy cursor before a message or window can follow a successful call.
        wxBusyCursor wait;
        try {
            m_service->IretrieveParticipantActivity(&dlg.m_from, &dlg.m_to, role, participants);
        } catch (const CJDException& e) {
            Message(e.getExceptionStr(), "Error", wxOK | wxICON_STOP);
            return;
        }
    }
    if (participants.empty())
        return;
    // The participants move into the window, so nothing here may use the vector afterwards.
    auto* window = new CDlgFIlterOutput(std::move(participants), role, this, dlg.m_includeInactive);
    if (!window->Create()) {
        delete window;
        Message(kNoWindow, "Information", wxOK | wxICON_INFORMATION);
        return;
    }
    window->Show();
    window->SetFocus();
}

void CTavoView::OnCleanUpParticipants() {
    wxString role;
    if (!ActivityRole(role))
        return;
    CDlgRollback dlg(this);
    if (dlg.ShowModal() != wxID_OK)
        return;
    wxBusyCursor wait;
    try {
        m_service->IreverseParticipantActivity(role, &dlg.m_date);
    } catch (const CJDException& e) {
        Message(e.getExceptionStr(), "Error", wxOK | wxICON_STOP);
    }
    // A failed reversal does not end the command. The tree is cleared and fetched again either
    // way, so a server that fails both calls gives two messages.
    ClearTree();
    try {
        m_service->IretrieveRelationshipInstance();
    } catch (const CJDException& e) {
        Message(e.getExceptionStr(), "Error", wxOK | wxICON_STOP);
    }
    FillTree();
}

void CTavoView::OnDeactivatedParticipants() {
    wxString role;
    if (!ActivityRole(role))
        return;
    // The new list is fetched before the old one goes, so that a failure leaves the open window
    // showing instances that still exist.
    std::vector<std::unique_ptr<CJDRelInst>> instances;
    {
        wxBusyCursor wait;
        try {
            m_service->IretrieveDeactivatedParticipantInstance(role, instances);
        } catch (const CJDException& e) {
            Message(e.getExceptionStr(), "Error", wxOK | wxICON_STOP);
            return;
        }
    }
    if (m_deactivatedWindow) {
        ClearDeactivatedInstances();
        // Refill receives just the role, so the new list has to be in m_deactivated before it
        // runs.
        m_deactivated = std::move(instances);
        m_deactivatedWindow->Refill(role);
        m_deactivatedWindow->Raise();
        m_deactivatedWindow->SetFocus();
        return;
    }
    ClearDeactivatedInstances();
    m_deactivated = std::move(instances);
    auto* window = new CDlgDeactiveInsts(role, this);
    m_deactivatedWindow = window;
    if (!window->Create()) {
        // Cleared before the delete, so that the view never points to a destroyed window.
        m_deactivatedWindow = nullptr;
        window->ForgetView();
        delete window;
        Message(kNoWindow, "Information", wxOK | wxICON_INFORMATION);
        return;
    }
    window->Show();
    window->SetFocus();
}

void CTavoView::ClearDeactivatedInstances() { m_deactivated.clear(); }

void CTavoView::DeactivatedWindowGone(CDlgDeactiveInsts* window) {
    // A call from a window other than the current one must not empty the list that the current one
    // shows.
    if (window != m_deactivatedWindow)
        return;
    m_deactivatedWindow = nullptr;
    ClearDeactivatedInstances();
}
