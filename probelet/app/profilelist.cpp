/*
 * Edits a working copy of the document's profiles and hands it back only on OK. The constructor
 * fills the list from the document; adding, deleting and editing then change the rows alone, so
 * leaving by Cancel drops them with the dialog. A row's state lies in two places, its visible
 * columns in the list control and its password in m_passwords at the same index, so SetRow and
 * OnDelete change both together. OnOK reads each row back through RowValues into the document.
 */
#include "profilelist.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "duzodido.h"
#include "profile.h"

CProfileList::CProfileList(wxWindow* parent, CProbeletDoc& doc)
    : wxDialog(parent, wxID_ANY, "Profiles", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_doc(doc) {
    m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(420, 160),
                            wxLC_REPORT | wxBORDER_SUNKEN);
    m_list->InsertColumn(0, "Server", wxLIST_FORMAT_LEFT, 70);
    m_list->InsertColumn(1, "Connector", wxLIST_FORMAT_LEFT, 140);
    m_list->InsertColumn(2, "Configuration File", wxLIST_FORMAT_LEFT, 200);
    // The row number passed equals the current count, which SetRow takes as a request to append.
    for (const auto& p : doc.Profiles())
        SetRow(m_list->GetItemCount(), *p);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, IDC_ADD, "Add"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, IDC_DELETE, "Delete"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, IDC_EDIT, "Edit"), 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    row->Add(buttons);

    // wxRB_GROUP starts the group that the next radio button joins, so choosing one clears the
    // other.
    auto* start = new wxRadioButton(this, IDC_START_AGENT, "Start Agent and Connect Automatically",
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* started = new wxRadioButton(this, IDC_AGENT_STARTED, "Connect to Agent already started");
    // SetValue sends no radio event; the button shown as chosen agrees with m_choice because that
    // starts at 0.
    start->SetValue(true);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxEXPAND | wxALL, 10);
    top->Add(start, 0, wxLEFT | wxRIGHT, 10);
    top->Add(started, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, IDC_EDIT);
    // This handler doesn't skip the event, so wxDialog's own OK handling does not run and the
    // dialog stays open until OnOK calls EndModal. Cancel has no handler here and keeps the
    // default one.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_choice = 0; }, IDC_START_AGENT);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_choice = 1; }, IDC_AGENT_STARTED);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOK(); });

    if (m_list->GetItemCount() > 0)
        SelectOnly(0);
    m_list->SetFocus();
}

// Any row at or past the end means a new row. With two rows, SetRow(2, ...) inserts item 2 and
// grows m_passwords to three, so the index used below exists for both.
void CProfileList::SetRow(long row, const CProfileRecord& values) {
    if (row >= m_list->GetItemCount()) {
        row = m_list->InsertItem(m_list->GetItemCount(), values.m_server);
        m_passwords.push_back(values.m_password);
    }
    m_list->SetItem(row, 0, values.m_server);
    m_list->SetItem(row, 1, values.m_connector);
    m_list->SetItem(row, 2, values.m_configPath);
    m_passwords[static_cast<size_t>(row)] = values.m_password;
}

// The row must exist: the password index is not checked. The password goes second in the record,
// though it has no column.
CProfileRecord CProfileList::RowValues(long row) const {
    return {m_list->GetItemText(row, 0), m_passwords[static_cast<size_t>(row)],
            m_list->GetItemText(row, 1), m_list->GetItemText(row, 2)};
}

// Starting from -1 includes row 0 in the search. The list allows several selected rows; the lowest
// is returned, or -1 when there is none.
long CProfileList::FirstSelected() const {
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// Every other row is cleared explicitly, since a list without wxLC_SINGLE_SEL keeps earlier
// selections.
void CProfileList::SelectOnly(long row) {
    for (long i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetItemState(i, i == row ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->SetFocus();
}

void CProfileList::OnAdd() {
    CProfile dlg(this);
    // The new profile starts from the connection's current values, not from the selected row.
    const CServerEvent::Profile current = m_doc.Connection().GetProfile();
    dlg.SetValues({current.m_server, current.m_password, current.m_connector, current.m_configPath});
    if (dlg.ShowModal() != wxID_OK)
        return;
    const long row = m_list->GetItemCount();
    SetRow(row, dlg.GetValues());
    SelectOnly(row);
}

void CProfileList::OnDelete() {
    // Goes from the last row to the first, so a deletion shifts only rows already visited. With
    // rows 1 and 3 selected, 3 goes first and 1 still has its number.
    for (long row = m_list->GetItemCount() - 1; row >= 0; --row) {
        if (m_list->GetItemState(row, wxLIST_STATE_SELECTED) == 0)
            continue;
        m_list->DeleteItem(row);
        m_passwords.erase(m_passwords.begin() + row);
    }
    if (m_list->GetItemCount() > 0)
        SelectOnly(0);
}

void CProfileList::OnEdit() {
    const long row = FirstSelected();
    if (row < 0) {
        CMessageService::Get().MessageBox("Please make a selection", "Information",
                                          wxOK | wxICON_INFORMATION, this);
        return;
    }
    CProfile dlg(this);
    // With several rows selected only the first is edited, and it alone stays selected afterwards.
    dlg.SetValues(RowValues(row));
    if (dlg.ShowModal() != wxID_OK)
        return;
    SetRow(row, dlg.GetValues());
    SelectOnly(row);
}

void CProfileList::OnOK() {
    const long row = FirstSelected();
    if (row < 0) {
        CMessageService::Get().MessageBox("Please make a selection", "Information",
                                          wxOK | wxICON_INFORMATION, this);
        return;
    }
    const CProfileRecord chosen = RowValues(row);
    m_doc.Connection().SetProfile(chosen.m_server, chosen.m_password, chosen.m_connector,
                                  chosen.m_configPath);
    // The rows and passwords are the dialog's own copies, so the document's list can be emptied
    // and rebuilt from them in row order. Writing comes last, when all rows are back.
    m_doc.ClearProfiles();
    for (long i = 0; i < m_list->GetItemCount(); ++i) {
        const CProfileRecord values = RowValues(i);
        m_doc.AddProfile(values.m_server, values.m_password, values.m_connector,
                         values.m_configPath);
    }
    m_doc.WriteProfiles();
    EndModal(wxID_OK);
}
