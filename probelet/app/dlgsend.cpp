/*
 * Offers the names that the shared rules split out of the document's collaboration list; the
 * caller reads the field once the dialog has ended.
 */
#include "dlgsend.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "probeletdoc.h"
#include "workbenchrules.h"

CDlgSend::CDlgSend(wxWindow* parent, CProbeletDoc* doc)
    : wxDialog(parent, wxID_ANY, "Collaboration") {
    // The control does the sorting, so names can be appended in any order.
    m_collab = new wxComboBox(this, 1055, wxString(), wxDefaultPosition, wxSize(240, -1), 0,
                              nullptr, wxCB_DROPDOWN | wxCB_SORT);
    for (const wxString& name : ProbeletRules::SplitCollabNames(doc->GetCollabNames()))
        m_collab->Append(name);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Collaboration Name"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_collab, 0, wxEXPAND | wxALL, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}
