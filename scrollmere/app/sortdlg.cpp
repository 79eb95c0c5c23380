/*
 * Builds the dialog's three rows of controls and turns them into sort keys when OK is pressed. The
 * lists are filled from the document's visible columns, with the field index kept as client data,
 * so a selection leads back to a field without its header text. OnOK checks the rows from first to
 * last and ends the dialog itself; a refused choice shows a message and leaves the dialog open.
 */
#include "sortdlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "duzodido.h"
#include "logdoc.h"

CSort::CSort(wxWindow* parent, const CLogDoc& doc) : wxDialog(parent, 131, "Sort"), m_doc(doc) {
    static const char* const kLabels[3] = {"Sort by ", "Then by ", "Then by "};
    static const int kIds[3][3] = {{ID_SORTBY, ID_ASC1, ID_DESC1},
                                   {ID_THENBY1, ID_ASC2, ID_DESC2},
                                   {ID_THENBY2, ID_ASC3, ID_DESC3}};
    auto* top = new wxBoxSizer(wxVERTICAL);
    const std::vector<SFieldInfo>& columns = doc.GetVisibleColumns();
    for (int i = 0; i < 3; ++i) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, kLabels[i]);
        m_choice[i] = new wxChoice(box->GetStaticBox(), kIds[i][0], wxDefaultPosition, wxSize(200, -1));
        for (const SFieldInfo& col : columns)
            m_choice[i]->Append(col.header, reinterpret_cast<void*>(static_cast<std::intptr_t>(col.index)));
        // wxRB_GROUP starts a new group at each Ascending button, so the three pairs switch
        // independently.
        m_asc[i] = new wxRadioButton(box->GetStaticBox(), kIds[i][1], "Ascending", wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
        m_desc[i] = new wxRadioButton(box->GetStaticBox(), kIds[i][2], "Descending");
        m_asc[i]->SetValue(true);
        box->Add(m_choice[i], 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        auto* radios = new wxBoxSizer(wxVERTICAL);
        radios->Add(m_asc[i]);
        radios->Add(m_desc[i]);
        box->Add(radios, 0, wxALL, 4);
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    }
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CSort::OnOK, this, wxID_OK);
    CentreOnParent();
}

// Returns false in every case; the caller has to return without EndModal to keep the dialog open.
bool CSort::Refuse(const char* which) {
    CMessageService::Get().MessageBox(wxString("The sort reference is not valid.\nMake sure that ") + which,
                                      "Input Error", wxOK | wxICON_ERROR, this);
    return false;
}

void CSort::OnOK(wxCommandEvent&) {
    CSortKeys& keys = CSortKeys::Current();
    // count grows by one as a choice passes its check, so it covers just the entries filled in so
    // far.
    keys.count = 0;
    auto field = [this](int i) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(m_choice[i]->GetClientData(m_choice[i]->GetSelection())));
    };
    const int sel[3] = {m_choice[0]->GetSelection(), m_choice[1]->GetSelection(), m_choice[2]->GetSelection()};
    if (sel[0] == wxNOT_FOUND) {
        Refuse("the first Sort Choice isn't blank");
        return;
    }
    keys.count = 1;
    keys.fields[0] = field(0);
    keys.ascending[0] = !m_desc[0]->GetValue();
    // Columns count from 1 here, so the first visible one gives 1, and 0 remains when no visible
    // column matches.
    keys.headerColumn = 0;
    const std::vector<SFieldInfo>& columns = m_doc.GetVisibleColumns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].index == keys.fields[0]) {
            keys.headerColumn = static_cast<int>(c) + 1;
            break;
        }
    if (sel[1] == wxNOT_FOUND) {
        EndModal(wxID_OK);
        return;
    }
    // Positions can be compared because the three lists hold the same columns in the same order.
    if (sel[1] == sel[0]) {
        Refuse("second and first Sort Choices are not the same");
        return;
    }
    keys.count = 2;
    keys.fields[1] = field(1);
    keys.ascending[1] = !m_desc[1]->GetValue();
    if (sel[2] == wxNOT_FOUND) {
        EndModal(wxID_OK);
        return;
    }
    if (sel[2] != sel[0] && sel[2] != sel[1]) {
        keys.count = 3;
        keys.fields[2] = field(2);
        keys.ascending[2] = !m_desc[2]->GetValue();
        EndModal(wxID_OK);
        return;
    }
    // The first two choices already differ, so the third can equal one of them at most.
    Refuse(sel[2] == sel[1] ? "third and second Sort Choices are not the same"
                            : "third and first Sort Choices are not the same");
}
