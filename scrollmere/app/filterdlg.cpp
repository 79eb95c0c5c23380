/*
 * Lets the user edit a filter on a working copy, m_work, and writes it back to the caller's filter
 * in OnOK alone. One set of controls serves all nine tabs: ShowTab first has KeepChoices store
 * what the tab being left holds, then shows, hides and fills the controls for the new field. The
 * Time tab is the exception, as its dates and mode stay in their controls until OnOK reads them.
 * m_shownField tells KeepChoices which field the controls stand for, so it must change only after
 * that call.
 */
#include "filterdlg.h"

#include <algorithm>
#include <unordered_set>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include "datetimectrl.h"
#include "duzodido.h"
#include "logdoc.h"
#include "logtext.h"

// The fields also index m_checks, whose nine slots are filled through the same field constants, so
// the nine must be the numbers 0 to 8 with none repeated.
const int CFilterDlg::kTabField[9] = {FIELD_TYPE, FIELD_BO,  FIELD_SYSTEM, FIELD_SS,    FIELD_FID,
                                      FIELD_MSGID, FIELD_TIME, FIELD_MESG,  FIELD_THREAD};

CFilterDlg::CFilterDlg(wxWindow* parent, CFilter& filter, const CLogDoc& doc)
    : wxDialog(parent, 130, "Filter settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_filter(filter), m_work(filter), m_doc(doc) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    // Which filters are active.
    struct Check { int id; const char* text; int field; };
    static const Check kChecks[9] = {
        {ID_CHK_TYPE, "Type", FIELD_TYPE},        {ID_CHK_BUSOBJ, "BusObj", FIELD_BO},
        {ID_CHK_SYSTEM, "System", FIELD_SYSTEM},  {ID_CHK_SUBSYSTEM, "Subsystem", FIELD_SS},
        {ID_CHK_FLOW, "Flow Initiator ID", FIELD_FID}, {ID_CHK_MSGID, "Msg ID", FIELD_MSGID},
        {ID_CHK_TIME, "Time", FIELD_TIME},        {ID_CHK_MESSAGE, "Message", FIELD_MESG},
        {ID_CHK_THREAD, "Thread", FIELD_THREAD}};
    auto* actives = new wxStaticBoxSizer(wxVERTICAL, this, "Activate Filters");
    for (const Check& c : kChecks) {
        auto* box = new wxCheckBox(actives->GetStaticBox(), c.id, c.text);
        // The message filter keeps its state in m_msgCheck as well as in m_active, and here
        // m_msgCheck decides.
        box->SetValue(c.field == FIELD_MESG ? m_work.m_msgCheck != 0 : m_work.m_active[c.field] != 0);
        m_checks[c.field] = box;
        actives->Add(box, 0, wxALL, 3);
    }
    top->Add(actives, 0, wxEXPAND | wxALL, 8);

    // The tabs, and below them the controls of the tab shown.
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_tabs = new wxNotebook(this, ID_TABS);
    static const char* const kTabs[9] = {"Type", "BusObj", "System", "Subsystem", "FlowInitiatorID",
                                         "MsgID", "Time", "Message", "Thread"};
    // The pages are empty panels: the notebook serves just as a strip of tabs, and the controls
    // below it belong to the dialog.
    for (const char* t : kTabs)
        m_tabs->AddPage(new wxPanel(m_tabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), t);
    right->Add(m_tabs, 0, wxEXPAND);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxCheckListBox(this, ID_LIST, wxDefaultPosition, wxSize(320, 220));
    listRow->Add(m_list, 1, wxEXPAND | wxRIGHT, 6);
    auto* selCol = new wxBoxSizer(wxVERTICAL);
    m_selButtons[0] = new wxButton(this, ID_SELECTALL, "Select All");
    m_selButtons[1] = new wxButton(this, ID_DESELECTALL, "Deselect All");
    m_selButtons[2] = new wxButton(this, ID_INVERT, "Invert Selection");
    for (wxButton* b : m_selButtons)
        selCol->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    listRow->Add(selCol);
    right->Add(listRow, 1, wxEXPAND | wxTOP, 6);

    m_lblBased = new wxStaticText(this, ID_LBL_BASED, "Select based on:");
    m_modes[0] = new wxRadioButton(this, ID_MODE_START, "Start Date", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_modes[1] = new wxRadioButton(this, ID_MODE_END, "End Date");
    m_modes[2] = new wxRadioButton(this, ID_MODE_RANGE, "Time Range");
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(m_lblBased, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    for (wxRadioButton* r : m_modes)
        modeRow->Add(r, 0, wxRIGHT, 8);
    right->Add(modeRow, 0, wxTOP, 6);
    m_lblStart = new wxStaticText(this, ID_LBL_START, "Start Date:");
    m_startCtrl = new CDateTimeCtrl(this, ID_START);
    m_lblEnd = new wxStaticText(this, ID_LBL_END, "End Date:");
    m_endCtrl = new CDateTimeCtrl(this, ID_END);
    auto* dates = new wxFlexGridSizer(2, 6, 8);
    dates->Add(m_lblStart, 0, wxALIGN_CENTER_VERTICAL);
    dates->Add(m_startCtrl);
    dates->Add(m_lblEnd, 0, wxALIGN_CENTER_VERTICAL);
    dates->Add(m_endCtrl);
    right->Add(dates, 0, wxTOP, 6);

    m_lblMsg = new wxStaticText(this, ID_LBL_MSG, "Show only messages containing text:");
    m_msgText = new wxTextCtrl(this, ID_MSGTEXT);
    m_noCase = new wxCheckBox(this, ID_NOCASE, "Ignore the Case");
    right->Add(m_lblMsg, 0, wxTOP, 6);
    right->Add(m_msgText, 0, wxEXPAND | wxTOP, 4);
    right->Add(m_noCase, 0, wxTOP, 4);

    right->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxTOP, 10);
    top->Add(right, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // Dates: the stored bounds, else the earliest and latest record times.
    const CParseContext& ctx = CParseContext::Current();
    m_startCtrl->SetTime(m_work.m_start.IsValid() ? m_work.m_start : ctx.earliest);
    m_endCtrl->SetTime(m_work.m_end.IsValid() ? m_work.m_end : ctx.latest);
    // The mode indexes m_modes, so a stored value outside 0 to 2 is pulled in: 5 becomes 2.
    const int mode = std::clamp(m_work.m_dateMode, 0, 2);
    m_modes[mode]->SetValue(true);

    m_list->Bind(wxEVT_CHECKLISTBOX, [](wxCommandEvent&) {});
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        for (unsigned i = 0; i < m_list->GetCount(); ++i)
            m_list->Check(i, true);
    }, ID_SELECTALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        for (unsigned i = 0; i < m_list->GetCount(); ++i)
            m_list->Check(i, false);
    }, ID_DESELECTALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        for (unsigned i = 0; i < m_list->GetCount(); ++i)
            m_list->Check(i, !m_list->IsChecked(i));
    }, ID_INVERT);
    for (int i = 0; i < 3; ++i)
        m_modes[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { ShowDateMode(i); });
    Bind(wxEVT_BUTTON, &CFilterDlg::OnOK, this, wxID_OK);
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CFilterDlg::OnTabChanged, this);

    // m_shownField is still -100 here, so KeepChoices stores nothing before the first tab is
    // filled.
    ShowTab(0);
    CentreOnParent();
}

void CFilterDlg::OnTabChanged(wxBookCtrlEvent& e) {
    if (e.GetEventObject() == m_tabs && e.GetSelection() >= 0)
        ShowTab(e.GetSelection());
}

void CFilterDlg::KeepChoices() {
    if (m_shownField == -100 || m_shownField == FIELD_TIME)
        return;
    std::vector<std::string>& values = m_work.m_values[m_shownField];
    if (m_shownField == FIELD_MESG) {
        m_work.SetMessageText(m_msgText->GetValue(), m_noCase->GetValue());
        return;
    }
    // The ticked values replace the stored ones outright. Row i of the list stands for
    // m_listValues[i], so the raw value is stored and not its displayed form: with A, B and C
    // listed and B unticked, A and C are kept. An earlier choice that no record holds any more
    // isn't listed, and so drops out here.
    values.clear();
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        if (m_list->IsChecked(i))
            values.push_back(m_listValues[i]);
}

void CFilterDlg::ShowTab(int tab) {
    if (tab < 0 || tab >= 9)
        return;
    // ChangeSelection sends no page event, so selecting the tab from code doesn't call this method
    // again.
    if (m_tabs->GetSelection() != tab)
        m_tabs->ChangeSelection(tab);
    wxWindowUpdateLocker lock(this);
    // Must run while m_shownField and the controls still belong to the old tab; later, the old
    // ticks would be stored under the new field.
    KeepChoices();
    const int field = kTabField[tab];
    m_shownField = field;
    // After OK the document's filter takes this over, so its display mode is the field of the tab
    // shown last.
    m_work.m_displayMode = field;
    const bool isList = field != FIELD_TIME && field != FIELD_MESG;
    m_list->Show(isList);
    for (wxButton* b : m_selButtons) {
        b->Show(isList);
        b->Enable(isList);
    }
    const bool isTime = field == FIELD_TIME;
    m_lblBased->Show(isTime);
    for (wxRadioButton* r : m_modes)
        r->Show(isTime);
    if (isTime) {
        ShowDateMode(SelectedDateMode());
    } else {
        m_lblStart->Hide();
        m_lblEnd->Hide();
        m_startCtrl->Hide();
        m_endCtrl->Hide();
    }
    const bool isMsg = field == FIELD_MESG;
    m_lblMsg->Show(isMsg);
    m_msgText->Show(isMsg);
    m_noCase->Show(isMsg);
    // With no stored text the box keeps whatever it holds. ChangeValue fills it without a text
    // event.
    if (isMsg && m_work.HasMessageText()) {
        m_msgText->ChangeValue(m_work.GetMessageText());
        m_noCase->SetValue(m_work.GetIgnoreCase());
    }
    if (isList) {
        // Every distinct non-empty value of the field, in the order of all records.
        m_list->Clear();
        m_listValues.clear();
        // Holds views and not copies, so the text they point into must stay put through the loop.
        // Fields reading DB, empty, APP, DB give the list DB, APP.
        std::unordered_set<std::string_view> seen;
        const CRecordStore& store = m_doc.GetStore();
        for (std::uint32_t row : m_doc.GetAllRows()) {
            std::string_view v = store[row].Field(field);
            if (!v.empty() && seen.insert(v).second)
                m_listValues.emplace_back(v);
        }
        wxArrayString items;
        for (const std::string& v : m_listValues)
            items.Add(logtext::ToWx(v));
        m_list->Set(items);
        const std::vector<std::string>& chosen = m_work.m_values[field];
        for (std::size_t i = 0; i < m_listValues.size(); ++i)
            if (std::find(chosen.begin(), chosen.end(), m_listValues[i]) != chosen.end())
                m_list->Check(static_cast<unsigned>(i), true);
    }
    Layout();
}

// The position of a button in m_modes is its date mode, here as in the constructor and in the
// calls of ShowDateMode; with none on, the range counts as chosen.
int CFilterDlg::SelectedDateMode() const {
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->GetValue())
            return i;
    return CFilter::DATE_RANGE;
}

void CFilterDlg::ShowDateMode(int mode) {
    switch (mode) {
    case CFilter::DATE_START:
        m_lblStart->Hide();
        m_lblEnd->Hide();
        m_endCtrl->Hide();
        m_startCtrl->Show();
        break;
    case CFilter::DATE_END:
        m_lblStart->Hide();
        m_lblEnd->Hide();
        m_startCtrl->Hide();
        m_endCtrl->Show();
        break;
    default:
        // A range that runs backwards can arise while a single date is being edited. Both ends
        // then go back to the earliest and latest record times: a start of 200 against an end of
        // 100 drops both.
        if (m_startCtrl->GetTime().secs > m_endCtrl->GetTime().secs) {
            m_startCtrl->SetTime(CParseContext::Current().earliest);
            m_endCtrl->SetTime(CParseContext::Current().latest);
        }
        m_lblStart->Show();
        m_lblEnd->Show();
        m_startCtrl->Show();
        m_endCtrl->Show();
        break;
    }
    Layout();
}

void CFilterDlg::OnOK(wxCommandEvent&) {
    bool any = false;
    for (wxCheckBox* c : m_checks)
        any = any || c->GetValue();
    if (!any) {
        CMessageService::Get().MessageBox("No filters were activated. Please, make at least one active!",
                                          "Input Error", wxOK | wxICON_ERROR, this);
        return;
    }
    // The document offers its filter toggle only once this is set.
    m_work.m_setUp = 1;
    for (int f = 0; f < 9; ++f)
        m_work.m_active[f] = m_checks[f]->GetValue() ? 1 : 0;
    const int mode = SelectedDateMode();
    // In a one-sided mode the other bound keeps its earlier value in m_work.
    if (mode == CFilter::DATE_START) {
        m_work.m_start = m_startCtrl->GetTime();
    } else if (mode == CFilter::DATE_END) {
        m_work.m_end = m_endCtrl->GetTime();
    } else {
        m_work.m_start = m_startCtrl->GetTime();
        m_work.m_end = m_endCtrl->GetTime();
        // Equal seconds pass. The early return leaves the dialog open and m_filter untouched;
        // m_work is part filled by then, but the next OK sets these members again.
        if (m_work.m_end.secs < m_work.m_start.secs) {
            CMessageService::Get().MessageBox("Start Date can't be later than End Date", "Input Error",
                                              wxOK | wxICON_ERROR, this);
            return;
        }
    }
    m_work.m_dateMode = mode;
    // The tab on show has not been left, so its choices are not in m_work yet.
    KeepChoices();
    m_work.m_msgCheck = m_checks[FIELD_MESG]->GetValue() ? 1 : 0;
    m_filter = m_work;
    EndModal(wxID_OK);
}
