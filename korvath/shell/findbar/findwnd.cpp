/*
 * Runs a search over the active document's map from a panel of options and shows the matching
 * attribute paths in a virtual list below them. InitLayout builds the controls inside an already
 * created window and binds their events. A press of Find or Enter in the text box reaches RunFind,
 * which passes the document's business objects and operations to CMapSearch and hands the hits to
 * the list. The list owns that copy and answers the control's requests for text and images from
 * it. Choosing a row sends its path to the owner window, which does the navigation.
 */
#include "findwnd.h"

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <jdbusobjdef.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maputils.h"

namespace {

enum { COL_ATTRIBUTE, COL_NAME, COL_CODE };
constexpr int kMarkColumnWidth = 50;

// The top-level attribute names of a type from the session's definitions; null while the session
// is not connected.
CMapSearch::AttrNames ServerAttrNames() {
    // Called anew for each search, so a session connected since the last search is picked up by
    // the next one.
    CZMHBXServer* server = CKorvathDoc::GetServer();
    if (!server || !server->IsConnected())
        return nullptr;
    return [server](const wxString& type, wxArrayString& names) {
        CJDBusObjDef* def = nullptr;
        // The connection is tested again on each call because it may have dropped since the lambda
        // was made. A type whose definition cannot be had gives false, which keeps it apart from a
        // definition with no attributes: true with no names added.
        if (!server->IsConnected() || !server->IsBusObjOnServer(type, false) ||
            !server->GetBusObjDef(type, def) || !def)
            return false;
        const CBODefAttrArray* attrs = def->GetAttrs(0);
        if (!attrs)
            return false;
        for (const CBODefAttr* attr : *attrs)
            names.Add(attr->name());
        return true;
    };
}

}  // namespace

// --- result list

CFindResultList::CFindResultList(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(-1, 120),
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN) {
    InsertColumn(COL_ATTRIBUTE, "Attribute");
    InsertColumn(COL_NAME, "Name", wxLIST_FORMAT_LEFT, kMarkColumnWidth);
    InsertColumn(COL_CODE, "Code", wxLIST_FORMAT_LEFT, kMarkColumnWidth);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The path column takes what the two mark columns leave: a client width of 250 gives 250 -
        // 100 = 150, while 120 would give 20 and is raised to 40.
        SetColumnWidth(COL_ATTRIBUTE, std::max(40, GetClientSize().x - 2 * kMarkColumnWidth));
    });
}

void CFindResultList::SetHits(std::vector<SFindHit> hits) {
    // The hits are replaced before the count is set, since the control may ask for any row below
    // the new count. Refresh repaints rows whose content changed although the count stayed the
    // same.
    m_hits = std::move(hits);
    SetItemCount(static_cast<long>(m_hits.size()));
    Refresh();
}

wxString CFindResultList::GetSelectedPath() const {
    // GetNextItem gives -1 when no row is selected, which ends as an empty path.
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && row < static_cast<long>(m_hits.size()) ? m_hits[row].m_strPath
                                                               : wxString();
}

wxString CFindResultList::OnGetItemText(long item, long column) const {
    return column == COL_ATTRIBUTE && item >= 0 && item < static_cast<long>(m_hits.size())
               ? m_hits[item].m_strPath
               : wxString();
}

int CFindResultList::OnGetItemImage(long /*item*/) const {
    return -1;
}

int CFindResultList::OnGetItemColumnImage(long item, long column) const {
    if (item < 0 || item >= static_cast<long>(m_hits.size()))
        return -1;
    const SFindHit& hit = m_hits[item];
    // For the attribute column both tests fail, so its cells get -1, meaning no image.
    const bool marked = column == COL_NAME ? hit.m_bName : column == COL_CODE && hit.m_bCode;
    return marked ? IMG_CHECK_MARK : -1;
}

// --- bar

bool CFindWnd::Create(wxWindow* owner, int id) {
    // Kept apart from the window's parent because GoToResult addresses its message to this window
    // first.
    m_pOwner = owner;
    return wxPanel::Create(owner, id, wxDefaultPosition, wxSize(250, 400), wxTAB_TRAVERSAL,
                           "CFindWnd");
}

void CFindWnd::InitLayout() {
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_WHAT_GROUP, "What to find? "), wxVERTICAL);
    // wxRB_GROUP starts a new group and the next radio button joins it, so selecting one clears
    // the other.
    auto* text = new wxRadioButton(group->GetStaticBox(), IDC_TEXT, "Text", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    auto* unlinked = new wxRadioButton(group->GetStaticBox(), IDC_UNLINKED,
                                       "Unlinked Attributes");
    group->Add(text, 0, wxLEFT | wxTOP, 8);
    group->Add(unlinked, 0, wxLEFT | wxTOP | wxBOTTOM, 3);

    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    findRow->Add(new wxStaticText(this, IDC_FIND_LABEL, "Find:"), 0,
                 wxALIGN_CENTRE_VERTICAL | wxRIGHT, 2);
    // Without wxTE_PROCESS_ENTER the box would not send the wxEVT_TEXT_ENTER event bound below.
    m_edit = new wxTextCtrl(this, IDC_FIND_EDIT, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_PROCESS_ENTER);
    findRow->Add(m_edit, 1);

    m_attribute = new wxCheckBox(this, IDC_ATTRIBUTE, "Attribute");
    m_code = new wxCheckBox(this, IDC_CODE, "Code");
    m_case = new wxCheckBox(this, IDC_CASE_SENSITIVE, "Case Sensitive");
    auto* checks = new wxBoxSizer(wxVERTICAL);
    checks->Add(m_attribute, 0, wxBOTTOM, 3);
    checks->Add(m_code, 0, wxBOTTOM, 3);
    checks->Add(m_case);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* find = new wxButton(this, IDC_FIND, "&Find");
    find->SetDefault();
    buttons->Add(find, 0, wxEXPAND | wxBOTTOM, 2);
    buttons->Add(new wxButton(this, IDC_CLOSE, "&Close"), 0, wxEXPAND);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(checks, 1);
    options->Add(buttons, 0);

    m_results = new CFindResultList(this, IDC_RESULTS);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3);
    sizer->Add(findRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    sizer->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(m_results, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 3);
    SetSizer(sizer);
    Layout();

    // Setting a radio button from code sends no event, so SetMode does not run here.
    text->SetValue(true);
    // SetMode disables these controls for the unlinked search, which reads none of them.
    m_unlinkedDisabled = {IDC_FIND_LABEL, IDC_FIND_EDIT, IDC_ATTRIBUTE, IDC_CODE,
                          IDC_CASE_SENSITIVE};

    Bind(wxEVT_BUTTON, &CFindWnd::OnCommand, this, IDC_FIND);
    Bind(wxEVT_BUTTON, &CFindWnd::OnClose, this, IDC_CLOSE);
    Bind(wxEVT_RADIOBUTTON, &CFindWnd::OnCommand, this, IDC_TEXT);
    Bind(wxEVT_RADIOBUTTON, &CFindWnd::OnCommand, this, IDC_UNLINKED);
    Bind(wxEVT_MENU, &CFindWnd::OnCommand, this, IDC_GO_TO_RESULT);
    m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { RunFind(); });
    m_results->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { GoToResult(); });
    // One click on a row goes to it as well; a row chosen with the keys waits for Enter.
    m_results->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        // CallAfter puts the jump off until the list has finished handling the selection, so
        // GoToResult reads the settled row.
        if (wxGetMouseState().LeftIsDown())
            CallAfter(&CFindWnd::GoToResult);
    });
}

void CFindWnd::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case IDC_FIND:
        RunFind();
        break;
    case IDC_TEXT:
        SetMode(MODE_TEXT);
        break;
    case IDC_UNLINKED:
        SetMode(MODE_UNLINKED);
        break;
    case IDC_GO_TO_RESULT:
        GoToResult();
        break;
    }
}

void CFindWnd::OnClose(wxCommandEvent& /*event*/) {
    // Inside an AUI layout the pane is hidden through its manager, and Update applies the change.
    // The window is not destroyed, so the search text and results are still there when it is shown
    // again.
    if (wxAuiManager* manager = wxAuiManager::GetManager(this)) {
        manager->GetPane(this).Hide();
        manager->Update();
    } else {
        Hide();
    }
}

void CFindWnd::SetMode(int mode) {
    if (mode == m_nMode)
        return;
    // The listed results stay as they are until the next search, even though they came from the
    // other mode.
    m_nMode = mode;
    for (int id : m_unlinkedDisabled)
        if (wxWindow* control = FindWindow(id))
            control->Enable(mode == MODE_TEXT);
}

void CFindWnd::RunFind() {
    CAppBusyCursor wait;
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    // The image list is set on every search because the active document may have changed.
    // SetImageList does not take ownership, so the list remains the document's.
    if (doc)
        m_results->SetImageList(doc->GetImageList(), wxIMAGE_LIST_SMALL);
    // With no document or no open map the earlier hits are cleared, so no paths of a closed map
    // stay on show.
    if (!doc || !doc->m_bMapOpen) {
        m_results->SetHits({});
        return;
    }
    if (m_nMode == MODE_TEXT)
        m_results->SetHits(CMapSearch::FindText(
            doc->m_busObjs, doc->m_operations, m_edit->GetValue(), m_attribute->GetValue(),
            m_code->GetValue(), m_case->GetValue(), ServerAttrNames()));
    else
        m_results->SetHits(
            CMapSearch::FindUnlinked(doc->m_busObjs, doc->m_operations, ServerAttrNames()));
}

void CFindWnd::GoToResult() {
    // The hit is a path stored at search time, not a pointer into the map, so later edits to the
    // map cannot leave it dangling. An empty path, as when no row is selected, sends nothing.
    const wxString path = m_results->GetSelectedPath();
    if (!path.empty())
        SendKorvathMessage(m_pOwner ? m_pOwner : GetParent(), WM_SELECT_ATTRIBUTE, 0, 0, path);
}
