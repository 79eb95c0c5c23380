#include "dlginstsfound.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <hostlink.h>

#include "tavoview.h"

CDlgInstsFound::CDlgInstsFound(const wxString& text, CTavoView* view)
    : wxDialog(view, wxID_ANY, "Relationship IDs", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_text(text), m_view(view) {
    wxArrayString ids;
    ids.reserve(view->FoundParticipants().size());
    for (const CJDParticipant* participant : view->FoundParticipants())
        ids.Add(wxString::Format("%ld", participant->getInstanceId()));
    // Sorted once here rather than entry by entry by the control: a find may give many.
    ids.Sort();
    m_list = new wxListBox(this, IDC_IDS, wxDefaultPosition, wxSize(200, 240), ids,
                           wxLB_SINGLE | wxLB_SORT | wxLB_NEEDED_SB);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    if (wxWindow* close = FindWindow(wxID_CANCEL))
        close->SetLabel("Close");
    SetSizerAndFit(top);

    m_list->Bind(wxEVT_LISTBOX_DCLICK, &CDlgInstsFound::OnDoubleClick, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

void CDlgInstsFound::GoToEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_list->GetCount()))
        return;
    m_list->SetSelection(index);
    m_view->SelectInstanceById(m_list->GetString(index));
}

void CDlgInstsFound::OnDoubleClick(wxCommandEvent& event) {
    GoToEntry(event.GetInt() >= 0 ? event.GetInt() : m_list->GetSelection());
}
