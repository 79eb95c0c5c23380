/*
 * Builds the window around its tree, which is given the server and the root's text before it is
 * filled.
 */
#include "roletypes.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "tesselinstrings.h"

CRoleTypes::CRoleTypes(wxWindow* parent, CJDServer* server)
    : wxDialog(parent, wxID_ANY, TesselinString(IDS_PARTICIPANT_TYPES), wxDefaultPosition,
               wxSize(440, 360), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW) {
    m_tree = new CBOTree(this, IDC_TREE);
    m_tree->SetServer(server);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    m_tree->SetRootText(TesselinString(IDS_PARTICIPANT_TYPES));
    m_tree->Fill();
    if (m_tree->GetRootItem().IsOk())
        m_tree->Expand(m_tree->GetRootItem());
    // Hiding keeps the window and its filled tree for the next showing; a close that cannot be
    // vetoed goes on to the default handler.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (e.CanVeto()) {
            Hide();
            e.Veto();
        } else {
            e.Skip();
        }
    });
}
