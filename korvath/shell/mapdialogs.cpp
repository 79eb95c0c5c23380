/*
 * Runs two modal dialogs over the server's maps, plus the search box that the picker puts above
 * its list. Each dialog's constructor fetches the maps once, fills a one-column list and binds the
 * list's handlers last, so filling it triggers none of them. In the picker, searching and
 * selecting feed each other: a hit selects a row, and the list's selection events move the
 * finder's position. The save dialog links its list and name edit both ways, with m_bTyping
 * keeping one from overwriting the other. Results are stored just before EndModal(wxID_OK), so
 * callers read them after the dialog returns.
 */
#include "mapdialogs.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <messageservice.h>

#include "korvathapp.h"
#include "korvathdoc.h"
#include "mapname.h"
#include "shellstrings.h"

namespace {

// The document keeps ownership of the images, so callers pass them on with SetImageList, not
// AssignImageList, which would make the list delete them. Null without an active document; the
// lists then show no icons.
wxImageList* SharedImages() {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    return doc ? doc->GetImageList() : nullptr;
}

// A client width of 20 or less is taken as a list not laid out yet and gives 300; a width of 316
// is used as it is.
void SizeOnlyColumn(wxListCtrl* list) {
    int width = list->GetClientSize().x;
    list->SetColumnWidth(0, width > 20 ? width : 300);
}

// Starting at -1 makes the search include row 0, and a negative result ends it, so the rows come
// out in ascending order and an empty selection gives an empty vector.
std::vector<long> SelectedRows(const wxListCtrl* list) {
    std::vector<long> rows;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

}  // namespace

// --- list find box

CListFindBox::CListFindBox(wxWindow* parent, wxWindow* list, std::function<int()> rowCount,
                           CListFind::RowText rowText, std::function<void(int)> select, int editId)
    : wxPanel(parent, wxID_ANY), m_list(list), m_rowCount(std::move(rowCount)),
      m_rowText(std::move(rowText)), m_select(std::move(select)) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Find:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_edit = new wxTextCtrl(this, editId);
    sizer->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
    auto* prev = new wxBitmapButton(this, IDC_FIND_PREV,
                                    wxArtProvider::GetBitmap(wxART_GO_UP, wxART_BUTTON));
    auto* next = new wxBitmapButton(this, IDC_FIND_NEXT,
                                    wxArtProvider::GetBitmap(wxART_GO_DOWN, wxART_BUTTON));
    prev->SetToolTip("Find previous");
    next->SetToolTip("Find next");
    sizer->Add(prev, 0, wxLEFT, 4);
    sizer->Add(next, 0, wxLEFT, 2);
    SetSizer(sizer);

    // The reset to -1 has to follow m_select: selecting a row can fire the owner's selection
    // handler, which would leave the position on the hit.
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        int hit = m_find.TextChanged(m_edit->GetValue(), m_rowCount(), m_rowText);
        if (hit >= 0)
            m_select(hit);
        m_find.SetPosition(-1);
    });
    prev->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindPrevious(); });
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(); });
}

void CListFindBox::FindNext() {
    if (m_find.GetText().empty())
        return;
    int hit = m_find.Next(m_rowCount(), m_rowText);
    if (hit >= 0)
        m_select(hit);
    m_list->SetFocus();
}

void CListFindBox::FindPrevious() {
    if (m_find.GetText().empty())
        return;
    // The position is set again after m_select because the owner's handler may have moved it to
    // the first selected row. With row 1 also selected and a hit at row 3, it would otherwise
    // stand at 1.
    int hit = m_find.Previous(m_rowCount(), m_rowText);
    if (hit >= 0) {
        m_select(hit);
        m_find.SetPosition(hit);
    }
    m_list->SetFocus();
}

void FillMapList(wxListCtrl* list, const std::vector<CShellMapInfo>& maps) {
    list->DeleteAllItems();
    long row = 0;
    // Rows follow the order of `maps`, so row n shows maps[n].
    for (const CShellMapInfo& map : maps)
        list->InsertItem(row++, map.m_strName, map.m_bOldFormat ? IMG_OLD_MAP : IMG_MAP);
}

// --- map picker

CDlgMap::CDlgMap(bool openMode, wxWindow* parent)
    : wxDialog(parent, IDD, openMode ? "Open Map" : "Delete Map", wxDefaultPosition,
               wxSize(360, 420), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_bOpenMode(openMode) {
    long style = wxLC_REPORT | wxBORDER_SUNKEN | (openMode ? wxLC_SINGLE_SEL : 0);
    m_list = new wxListCtrl(this, IDC_MAP_LIST, wxDefaultPosition, wxSize(320, 260), style);
    // The list must exist before the find box, which keeps the pointer it is given here. The
    // callbacks read the list on each search, so the box needs no notice when the rows change.
    m_findBox = new CListFindBox(
        this, m_list, [this] { return m_list->GetItemCount(); },
        [this](int row) { return m_list->GetItemText(row); }, [this](int row) { SelectHit(row); });
    m_list->InsertColumn(0, "Map");
    if (wxImageList* images = SharedImages())
        m_list->SetImageList(images, wxIMAGE_LIST_SMALL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, openMode ? "&Open" : "&Delete");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_findBox, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    std::vector<CShellMapInfo> maps;
    shellsession::GetMapInfos(maps);
    FillMapList(m_list, maps);
    SizeOnlyColumn(m_list);
    // Layout can change the list's width, so the column is sized again afterwards.
    Layout();
    SizeOnlyColumn(m_list);

    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // A double click or Enter on a row is posted as a press of the OK button, so the list finishes
    // handling its own event before OnOK opens a message box or ends the dialog.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        wxCommandEvent cmd(wxEVT_BUTTON, wxID_OK);
        cmd.SetEventObject(FindWindow(wxID_OK));
        wxPostEvent(FindWindow(wxID_OK), cmd);
    });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { e.Skip(); FollowSelection(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { e.Skip(); FollowSelection(); });
    CentreOnParent();
}

// GetNextItem gives -1 when nothing is selected, which clears the finder's position; with several
// rows selected the first one counts.
void CDlgMap::FollowSelection() {
    m_findBox->Finder().SetPosition(
        static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)));
}

void CDlgMap::SelectHit(int row) {
    m_list->EnsureVisible(row);
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CDlgMap::OnOK() {
    if (!m_bOpenMode) {
        CKorvathApp* app = CKorvathApp::Get();
        // Without an application object there is no preference to read, so the question is asked.
        // Any answer but Yes leaves the dialog open with its selection intact.
        bool warn = !app || app->m_prefs.m_bDisplayDeleteMapWarning;
        if (warn && ShellMessageBox(IDS_DELETE_MAPS_QUESTION, wxYES_NO | wxICON_EXCLAMATION, this) !=
                        wxYES)
            return;
    }
    // With no row selected the dialog still ends with OK and leaves m_mapNames empty, so callers
    // must accept an empty array.
    m_mapNames.clear();
    for (long row : SelectedRows(m_list))
        m_mapNames.push_back(m_list->GetItemText(row));
    EndModal(wxID_OK);
}

// --- Save Map As

CDlgSaveMapAs::CDlgSaveMapAs(wxWindow* parent)
    : wxDialog(parent, IDD, "Save Map As", wxDefaultPosition, wxSize(360, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Maps:"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
    m_list = new wxListCtrl(this, IDC_MAP_LIST, wxDefaultPosition, wxSize(320, 240),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->InsertColumn(0, "Map");
    if (wxImageList* images = SharedImages())
        m_list->SetImageList(images, wxIMAGE_LIST_SMALL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Map &name:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_name = new wxTextCtrl(this, IDC_MAP_NAME);
    nameRow->Add(m_name, 1);
    sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&Save");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    std::vector<CShellMapInfo> maps;
    shellsession::GetMapInfos(maps);
    FillMapList(m_list, maps);
    SizeOnlyColumn(m_list);

    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // These handlers are bound as methods, not lambdas, because the destructor's Unbind has to
    // name the same function and object.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CDlgSaveMapAs::OnItemActivated, this);
    m_list->Bind(wxEVT_LIST_ITEM_FOCUSED, &CDlgSaveMapAs::OnItemFocused, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CDlgSaveMapAs::OnItemSelected, this);
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameTyped(); });
    CentreOnParent();
}

CDlgSaveMapAs::~CDlgSaveMapAs() {
    m_list->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CDlgSaveMapAs::OnItemActivated, this);
    m_list->Unbind(wxEVT_LIST_ITEM_FOCUSED, &CDlgSaveMapAs::OnItemFocused, this);
    m_list->Unbind(wxEVT_LIST_ITEM_SELECTED, &CDlgSaveMapAs::OnItemSelected, this);
}

void CDlgSaveMapAs::OnItemActivated(wxListEvent&) { OnOK(); }

// A focused row names the map, the selected one first, unless the name is being typed.
void CDlgSaveMapAs::OnItemFocused(wxListEvent& event) {
    event.Skip();
    if (m_bTyping)
        return;
    long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        row = event.GetIndex();
    // ChangeValue sends no text event, so filling in a name from the list does not run
    // OnNameTyped.
    if (row >= 0)
        m_name->ChangeValue(m_list->GetItemText(row));
}

void CDlgSaveMapAs::OnItemSelected(wxListEvent& event) {
    event.Skip();
    if (!m_bTyping)
        m_name->ChangeValue(m_list->GetItemText(event.GetIndex()));
}

void CDlgSaveMapAs::OnNameTyped() {
    const wxString text = m_name->GetValue();
    if (text.empty())
        return;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (CListFind::Matches(m_list->GetItemText(row), text)) {
            // SetItemState fires the selection handlers before it returns. Without the flag,
            // typing "Ord" with "Orders" as the matching row would replace the typed text with
            // "Orders" in mid-word.
            m_bTyping = true;
            m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            m_list->EnsureVisible(row);
            m_bTyping = false;
            return;
        }
    }
}

void CDlgSaveMapAs::OnOK() {
    const wxString name = m_name->GetValue();
    if (!ValidateMapNameReport(name, this))
        return;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        // Case is ignored, so typing "orders" when "Orders" exists asks about replacing it. After
        // Yes, m_strMapName keeps the spelling as typed.
        if (m_list->GetItemText(row).CmpNoCase(name) == 0) {
            if (ShellMessageBoxFormat(IDS_REPLACE_MAP, name, wxYES_NO | wxICON_EXCLAMATION, this) !=
                wxYES)
                return;
            break;
        }
    }
    m_strMapName = name;
    EndModal(wxID_OK);
}
