/*
 * Turns the user's choice of all relationships, an ID range or a participant value into a
 * selection on the view's service, then has the service fetch it. OnOK validates the input, closes
 * the dialog, empties the view's tree and fetches. The Retrieve methods set the selection first,
 * because Fetch passes no criteria of its own. When m_last is set, OnOK stores the choice there
 * for RepeatRetrieve and RestoreSelection to read. Get Count uses the same selection on the
 * service, so it puts the last choice back afterwards.
 */
#include "dlgretrieverel.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <bodkit.h>
#include <hostlink.h>
#include <messageservice.h>

#include "retrieverange.h"
#include "tavoutils.h"
#include "tavoview.h"
#include "tracelines.h"

namespace {
// The order matches the two columns of the attribute list: ByValueSelection reads the name from
// column 0 and the value from column 1.
wxVector<wxVariant> Row(const wxString& name, const wxString& value) {
    wxVector<wxVariant> row;
    row.push_back(wxVariant(name));
    row.push_back(wxVariant(value));
    return row;
}

const char* const kNoParticipant = "Please enter a valid participant for Retrieve by Value";
}  // namespace

CDlgRetrieveRel::CDlgRetrieveRel(CJDRelationDef* definition, CTavoView* view)
    : wxDialog(view, wxID_ANY, "Retrieve Relationships", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_def(definition), m_view(view) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "If there are more than 500 instances, not all of them may be retrieved."),
             0, wxALL, 6);
    top->Add(new wxStaticText(this, wxID_ANY, "Please use qualifiers to narrow the search."), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 6);
    m_all = new wxRadioButton(this, IDC_RETRIEVE_ALL, "Retrieve &All:", wxDefaultPosition,
                              wxDefaultSize, wxRB_GROUP);
    top->Add(m_all, 0, wxALL, 6);
    m_byId = new wxRadioButton(this, IDC_RETRIEVE_BY_ID, "Retrieve by &ID:");
    top->Add(m_byId, 0, wxALL, 6);
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    m_from = new wxTextCtrl(this, IDC_FROM);
    m_to = new wxTextCtrl(this, IDC_TO);
    range->Add(new wxStaticText(this, wxID_ANY, "From:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    range->Add(m_from, 1, wxRIGHT, 8);
    range->Add(new wxStaticText(this, wxID_ANY, "To:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    range->Add(m_to, 1);
    top->Add(range, 0, wxEXPAND | wxLEFT | wxRIGHT, 24);
    m_byValue = new wxRadioButton(this, IDC_RETRIEVE_BY_VALUE, "Retrieve by &Value:");
    top->Add(m_byValue, 0, wxALL, 6);
    auto* part = new wxBoxSizer(wxHORIZONTAL);
    m_participants = new wxComboBox(this, IDC_PARTICIPANTS);
    part->Add(new wxStaticText(this, wxID_ANY, "Participants:"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    part->Add(m_participants, 1);
    top->Add(part, 0, wxEXPAND | wxLEFT | wxRIGHT, 24);
    top->Add(new wxStaticText(this, wxID_ANY, "Attributes:"), 0, wxLEFT | wxTOP, 24);
    m_attributes = new wxDataViewListCtrl(this, IDC_ATTRIBUTES, wxDefaultPosition, wxSize(360, 160));
    m_attributes->AppendTextColumn("Attribute Name", wxDATAVIEW_CELL_INERT, 250);
    m_attributes->AppendTextColumn("Value", wxDATAVIEW_CELL_EDITABLE, 100);
    top->Add(m_attributes, 1, wxEXPAND | wxLEFT | wxRIGHT, 24);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_GET_COUNT, "Get &Count"), 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Get &Relationships"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    for (const auto& [name, role] : *m_def->getRoles(1)) {
        // Roles marked m_bZMManaged are not offered, so no search by value can name them through
        // this list.
        if (role->m_bZMManaged)
            continue;
        auto* bo = dynamic_cast<CJDRoleBO*>(role->getRoleType());
        // The client data is the role's business-object type, or null for a plain data role;
        // ChooseParticipant and ByValueSelection tell the two kinds apart by it. The text before
        // the colon is later read back as the role name.
        m_participants->Append(name + ":" + (bo ? bo->getBusinessObjectName() : wxString("Data")),
                               static_cast<void*>(bo));
    }
    // Setting the button from code sends no event, so the fields are enabled for the starting mode
    // by a direct call.
    m_all->SetValue(true);
    EnableForMode();

    for (wxRadioButton* radio : {m_all, m_byId, m_byValue})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableForMode(); });
    m_participants->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        ChooseParticipant(m_participants->GetSelection());
    });
    Bind(wxEVT_BUTTON, &CDlgRetrieveRel::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDlgRetrieveRel::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CDlgRetrieveRel::OnGetCount, this, IDC_GET_COUNT);
    if (tavotrace::On())
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            // CallAfter puts the trace off until the show event has been handled.
            if (event.IsShown())
                CallAfter([this] { tavotrace::Controls(*this); });
        });
}

void CDlgRetrieveRel::EnableForMode() {
    const bool byId = m_byId->GetValue();
    const bool byValue = m_byValue->GetValue();
    m_from->Enable(byId);
    m_to->Enable(byId);
    m_participants->Enable(byValue);
    m_attributes->Enable(byValue);
}

// An index outside the list, such as the -1 of an empty selection, changes nothing. Otherwise the
// attribute rows are replaced, and values typed for the previous participant are lost.
void CDlgRetrieveRel::ChooseParticipant(int index) {
    if (index < 0 || index >= static_cast<int>(m_participants->GetCount()))
        return;
    m_participants->SetSelection(index);
    m_attributes->DeleteAllItems();
    auto* bo = static_cast<CJDRoleBO*>(m_participants->GetClientData(index));
    // A data role has no attributes, so it gets the single row Data, whose value ByValueSelection
    // takes from row 0.
    if (!bo) {
        m_attributes->AppendItem(Row("Data", wxString()));
        return;
    }
    // Key and other attributes are merged and sorted by path, so the list does not show which are
    // keys.
    std::vector<wxString> names;
    for (const CJDRoleBOAttrMap* map : {&bo->m_mapKeyAttrs, &bo->m_mapOtherAttrs})
        for (const auto& [path, attr] : *map)
            names.push_back(path);
    std::sort(names.begin(), names.end());
    for (const wxString& name : names)
        m_attributes->AppendItem(Row(name, wxString()));
}

// Builds the role name and the value to search for. On false a message has been shown and the
// outputs may be partly set, so callers must drop them.
bool CDlgRetrieveRel::ByValueSelection(wxString& role, wxString& value) {
    const wxString text = m_participants->GetValue();
    // The box accepts typed text, so the entry is looked up by its text, with case respected,
    // instead of by the current selection. Text that matches no entry is refused.
    const int index = m_participants->FindString(text, true);
    if (text.empty() || index == wxNOT_FOUND) {
        CMessageService::Get().MessageBox(kNoParticipant, "Tavo", wxOK, this);
        return false;
    }
    // An entry reading Buyer:Customer gives the role Buyer.
    role = text.BeforeFirst(':');
    auto* bo = static_cast<CJDRoleBO*>(m_participants->GetClientData(index));
    if (!bo) {
        value = m_attributes->GetItemCount() > 0 ? m_attributes->GetTextValue(0, 1) : wxString();
        return true;
    }
    // The search value is a new object that gets only the attributes with typed text. If one of
    // three rows is filled in, one attribute is set and the other two are left alone.
    BusinessObject object(bo->getBusinessObjectName());
    for (int row = 0; row < m_attributes->GetItemCount(); ++row) {
        const wxString path = m_attributes->GetTextValue(row, 0);
        const wxString typed = m_attributes->GetTextValue(row, 1);
        if (typed.empty())
            continue;
        const int type = CTavoUtils::GetAttrTypeNum(path, &object);
        if (!CTavoUtils::IsValueOfType(typed, type)) {
            CMessageService::Get().MessageBox(
                wxString::Format("\"%s\" is not a value of type %s for %s.", typed,
                                 CTavoUtils::GetTypeName(type), path),
                "Error", wxOK | wxICON_STOP, this);
            return false;
        }
        CTavoUtils::SetAttrValueText(path, typed, type, &object);
    }
    wxString error;
    if (!object.toText(value, &error)) {
        CMessageService::Get().MessageBox(error, "Error", wxOK | wxICON_STOP, this);
        return false;
    }
    return true;
}

// Leaves from and to unchanged when the texts cannot be read as a range. For 20 to 10 the user is
// asked: Yes gives 10 to 20, any other answer keeps 20 to 10, and both return true.
bool CDlgRetrieveRel::IdRange(long& from, long& to) {
    CRetrieveRange range;
    wxString error;
    if (!range.Read(m_from->GetValue(), m_to->GetValue(), error)) {
        CMessageService::Get().MessageBox(error, "Incorrect interval", wxOK | wxICON_STOP, this);
        return false;
    }
    if (range.IsDescending() &&
        CMessageService::Get().MessageBox(range.DescendingQuestion(), "Incorrect interval",
                                          wxYES_NO | wxICON_WARNING) == wxYES)
        range.Swap();
    from = range.from;
    to = range.to;
    return true;
}

// Fetches with whatever selection the service holds, so one must be set before the call. A
// CJDException becomes a cleared tree, a message and false; other exceptions pass to the caller.
bool CDlgRetrieveRel::Fetch() {
    m_view->SetCommandsEnabled();
    try {
        tavotrace::Line("fetching");
        m_view->Service()->IretrieveRelationshipInstance();
        tavotrace::Line(wxString::Format("fetched %zu", m_view->Service()->GetRelInsts().size()));
        return true;
    } catch (const CJDException& e) {
        m_view->ClearTree();
        m_view->Message(e.getExceptionStr(), "Error", wxOK);
        return false;
    }
}

bool CDlgRetrieveRel::RetrieveAll() {
    m_view->Service()->SetAll();
    return Fetch();
}

bool CDlgRetrieveRel::RetrieveByIdRange(long from, long to) {
    m_view->Service()->SetIdRange(from, to);
    return Fetch();
}

bool CDlgRetrieveRel::RetrieveByValue(const wxString& role, const wxString& value) {
    m_view->Service()->SetPartRange(role, value);
    return Fetch();
}

// Does nothing when there is no m_last or when its mode is none of the three kinds. The tree is
// not cleared first here, unlike in OnOK.
void CDlgRetrieveRel::RepeatRetrieve() {
    if (!m_last)
        return;
    switch (m_last->mode) {
    case CRetrieveSelection::ALL: RetrieveAll(); break;
    case CRetrieveSelection::ID_RANGE: RetrieveByIdRange(m_last->fromId, m_last->toId); break;
    case CRetrieveSelection::BY_VALUE: RetrieveByValue(m_last->role, m_last->value); break;
    default: break;
    }
}

// Input is checked before anything changes: a refused value or range returns with the dialog still
// open, and the tree and m_last as they were.
void CDlgRetrieveRel::OnOK(wxCommandEvent&) {
    tavotrace::Line("ok");
    CRetrieveSelection chosen;
    if (m_byValue->GetValue()) {
        if (!ByValueSelection(chosen.role, chosen.value))
            return;
        chosen.mode = CRetrieveSelection::BY_VALUE;
    } else if (m_byId->GetValue()) {
        if (!IdRange(chosen.fromId, chosen.toId))
            return;
        chosen.mode = CRetrieveSelection::ID_RANGE;
    } else {
        chosen.mode = CRetrieveSelection::ALL;
    }
    // EndModal only asks the modal loop to stop, so the rest of this handler, the fetch included,
    // runs before ShowModal returns. The result is wxID_OK even if the fetch then fails.
    EndModal(wxID_OK);
    m_view->ClearTree();
    // Stored before the fetch, so RepeatRetrieve can try the same choice again after a failure.
    if (m_last)
        *m_last = chosen;
    // The mode is one of three by now, so the default case stands for BY_VALUE.
    switch (chosen.mode) {
    case CRetrieveSelection::ALL: RetrieveAll(); break;
    case CRetrieveSelection::ID_RANGE: RetrieveByIdRange(chosen.fromId, chosen.toId); break;
    default: RetrieveByValue(chosen.role, chosen.value); break;
    }
}

// Commands are enabled here because this path never reaches Fetch, which does it for OnOK.
void CDlgRetrieveRel::OnCancel(wxCommandEvent&) {
    m_view->SetCommandsEnabled();
    EndModal(wxID_CANCEL);
}

// Puts the last stored choice back on the service without fetching; with nothing stored it selects
// all.
void CDlgRetrieveRel::RestoreSelection() {
    CJDRelService* service = m_view->Service();
    const int mode = m_last ? m_last->mode : CRetrieveSelection::NONE;
    if (mode == CRetrieveSelection::ID_RANGE)
        service->SetIdRange(m_last->fromId, m_last->toId);
    else if (mode == CRetrieveSelection::BY_VALUE)
        service->SetPartRange(m_last->role, m_last->value);
    else
        service->SetAll();
}

// Counts for the choice now in the dialog without closing it or changing m_last. A refused input
// returns before the service is touched, so nothing needs restoring then.
void CDlgRetrieveRel::OnGetCount(wxCommandEvent&) {
    CJDRelService* service = m_view->Service();
    if (m_byValue->GetValue()) {
        wxString role, value;
        if (!ByValueSelection(role, value))
            return;
        service->SetPartRange(role, value);
    } else if (m_byId->GetValue()) {
        long from = 0, to = 0;
        if (!IdRange(from, to))
            return;
        service->SetIdRange(from, to);
    } else {
        // Retrieve All is counted as an ID range from 1 up to the largest signed 32-bit number,
        // not through SetAll.
        service->SetIdRange(1, 2147483647L);
    }
    try {
        const long n = service->ICountRelationshipInstances();
        CMessageService::Get().MessageBox(
            wxString::Format("The number of Relationships approximately are %ld", n), "Count",
            wxOK | wxICON_INFORMATION, this);
    } catch (const CJDException& e) {
        CMessageService::Get().MessageBox(e.getExceptionStr(), "Error", wxOK, this);
    }
    // Reached after a count and after a caught error alike. If the last retrieve was 10 to 20 and
    // the count used 1 to 5, the service is set back to 10 to 20.
    RestoreSelection();
}
