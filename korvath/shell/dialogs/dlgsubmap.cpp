/*
 * Offers the maps that fit a rule's source and destination types and stores the chosen one with a
 * condition. The constructor runs FillMaps, which asks the server and selects the rule's current
 * map if it is listed. When nothing fits, FillMaps only sets m_bNoMaps, and DoModal acts on it
 * later, so the dialog must be run through DoModal.
 */
#include "dlgsubmap.h"

#include <algorithm>

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "listfindlink.h"
#include "maputils.h"
#include "shellservices.h"

namespace {

enum { IDS_NO_SUBMAP = 770 };

}  // namespace

CDlgSubmap::CDlgSubmap(COperationSubMap* rule, wxWindow* parent)
    : CRuleDialog(parent, IDD, "Submap"), m_rule(rule) {
    m_list = new wxListCtrl(this, IDC_MAP_LIST, wxDefaultPosition, wxSize(400, 220),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_findBox = CreateListFindBox(this, m_list);
    m_list->InsertColumn(0, "Map");
    if (CKorvathDoc* doc = CKorvathDoc::GetActiveDoc())
        m_list->SetImageList(doc->GetImageList(), wxIMAGE_LIST_SMALL);
    m_condition = new wxTextCtrl(this, IDC_CONDITION);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_findBox, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateLabelledRow("&Condition:", m_condition), 0, wxEXPAND | wxALL, 8);
    sizer->Add(CreateRuleButtons(), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    FillMaps();
    m_list->SetColumnWidth(0, std::max(m_list->GetClientSize().x, 200));
    // Ending is put off until the list has finished handling its own event. By then the dialog may
    // have ended already, for instance through an earlier queued activation, hence the IsModal
    // test.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        CallAfter([this] {
            if (IsModal())
                EndWith(RULEDLG_OK);
        });
    });
    CentreOnParent();
}

void CDlgSubmap::FillMaps() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    if (!m_rule)
        return;
    wxArrayString sourceTypes, destTypes, names;
    for (const COperationBase::BOAttrPath& source : m_rule->m_sources)
        sourceTypes.push_back(source.GetBOTypeName());
    destTypes.push_back(m_rule->m_dest.GetBOTypeName());
    // A failed query and an empty answer differ: failure falls back to the rule's own map name, if
    // it has one, while an empty answer sets m_bNoMaps.
    if (!server || !server->GetMapsBySignature(sourceTypes, destTypes, names)) {
        names.clear();
        if (!m_rule->m_strSubMapName.empty())
            names.push_back(m_rule->m_strSubMapName);
    } else if (names.empty()) {
        m_bNoMaps = true;
    }
    for (const wxString& name : names)
        m_list->InsertItem(m_list->GetItemCount(), name, IMG_MAP);
    // If the rule's map is not found no row is selected, and Apply then treats OK as a cancel
    // unless the user picks one.
    const int row = CListFind::SearchForward(m_rule->m_strSubMapName, -1, m_list->GetItemCount(),
                                             [this](int r) { return m_list->GetItemText(r); });
    if (row >= 0)
        SelectListRow(m_list, row);
    m_condition->ChangeValue(m_rule->m_strCondition);
}

int CDlgSubmap::DoModal() {
    if (m_bNoMaps) {
        // The box is parented to the caller's window because this dialog has not been shown.
        AppMessageBox(GetParent(), IDS_NO_SUBMAP, wxOK | wxICON_EXCLAMATION);
        return RULEDLG_CANCEL;
    }
    return CRuleDialog::DoModal();
}

// Returning false does not by itself close the dialog, so the case with no choice ends it
// explicitly and leaves the rule unwritten.
bool CDlgSubmap::Apply() {
    const long row = FirstSelectedRow(m_list);
    if (!m_rule || row < 0) {
        // Nothing chosen: the dialog ends as cancelled.
        EndModal(wxID_CANCEL);
        return false;
    }
    m_rule->m_strSubMapName = m_list->GetItemText(row);
    m_rule->m_strCondition = m_condition->GetValue();
    // Set on every apply, whatever type the rule had before.
    m_rule->m_strSubMapType = COperationSubMap::SubMapTypeMap;
    return true;
}
