#pragma once
// The collaboration dialog ("Collaboration"): picks, or takes typed, the collaboration that Send
// calls in synchronous mode; the list holds the agent's collaborations sorted. Made by the
// workbench tree for one run; user-interface thread only; fails in nothing.

#include <wx/combobox.h>
#include <wx/dialog.h>

class CProbeletDoc;

class CDlgSend : public wxDialog {
public:
    CDlgSend(wxWindow* parent, CProbeletDoc* doc);

    // The collaboration chosen or typed (after OK).
    wxString GetCollaboration() const { return m_collab->GetValue(); }
    wxComboBox* GetCollabField() const { return m_collab; }

private:
    wxComboBox* m_collab = nullptr;
};
