/*
 * Compares the two objects once, in the constructor, and gives the resulting rows to a list
 * control; nothing is computed again while the dialog is open.
 */
#include "dlgbocompare.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "comparerows.h"
#include "tlboinst.h"

CDlgBOCompare::CDlgBOCompare(wxWindow* parent, const BusinessObject& first,
                             const wxString& firstHeading, const BusinessObject& second,
                             const wxString& secondHeading)
    : wxDialog(parent, wxID_ANY, "Business Object Comparison", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_list = new CTLBOInst(this, 1061);
    // The headings follow the order of the objects given to Build, so swapping one pair means
    // swapping the other.
    m_list->ShowRows(CCompareRows::Build(first, second), firstHeading, secondHeading);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Attributes"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}
