/*
 * Lets the user tick business objects in a list and turns the ticks into names to delete. A row's
 * item data is the real tick and the image in its first column only shows it, so both are changed
 * together in ToggleMark. The button and the activation of a row both lead to OnOK, which collects
 * the ticked names, asks, and ends the dialog with the answer.
 */
#include "dlgdelbo.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "korvathdoc.h"
#include "listfindlink.h"
#include "maputils.h"

namespace {

enum { IDS_DELETE_ONE = 758, IDS_DELETE_SEVERAL = 759 };

}  // namespace

CDlgDelBo::CDlgDelBo(wxWindow* parent)
    : wxDialog(parent, IDD, "Delete Business Objects", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(420, 240),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_findBox = CreateListFindBox(this, m_list, COL_NAME);
    m_list->InsertColumn(COL_DELETE, "Delete", wxLIST_FORMAT_CENTRE);
    m_list->InsertColumn(COL_NAME, "Business Object");
    m_list->InsertColumn(COL_TYPE, "Type");
    if (CKorvathDoc* doc = CKorvathDoc::GetActiveDoc()) {
        m_list->SetImageList(doc->GetImageList(), wxIMAGE_LIST_SMALL);
        for (const auto& obj : doc->m_busObjs) {
            const long row = m_list->InsertItem(m_list->GetItemCount(), wxString(),
                                                IMG_CHECK_EMPTY);
            m_list->SetItem(row, COL_NAME, obj->m_strVarName, IMG_BUSOBJ);
            m_list->SetItem(row, COL_TYPE, obj->m_strBOType);
            // Zero means unticked and matches the empty box the row was inserted with.
            m_list->SetItemData(row, 0);
        }
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&Delete");
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Business Object:"), 0, wxLEFT | wxTOP | wxRIGHT,
               8);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(m_findBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    // Must follow the fit, because the widths are shares of the list's laid-out client area.
    SizeColumns();

    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    m_list->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // Skipped first so that the list still does its own selecting and focusing with the click.
        e.Skip();
        int flags = 0;
        const long row = m_list->HitTest(e.GetPosition(), flags);
        // A click on the empty area below the rows hits no item and toggles nothing.
        if (row >= 0 && (flags & wxLIST_HITTEST_ONITEM))
            ToggleMark(row);
    });
    m_list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& e) {
        // The focused row is where the keyboard stands; it is -1 when there is none, and the key
        // then goes on to the list.
        const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        if (e.GetKeyCode() == WXK_SPACE && row >= 0)
            ToggleMark(row);
        else
            e.Skip();
    });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        // OnOK may open a message box and end the dialog, so it runs after the list's event is
        // done, and only if the dialog is still modal.
        CallAfter([this] {
            if (IsModal())
                OnOK();
        });
    });
    CentreOnParent();
}

void CDlgDelBo::SizeColumns() {
    // The columns take 10, 60 and 30 percent: a width of 400 gives 40, 240 and 120.
    const int width = std::max(m_list->GetClientSize().x, 200);
    m_list->SetColumnWidth(COL_DELETE, width / 10);
    m_list->SetColumnWidth(COL_NAME, width * 6 / 10);
    m_list->SetColumnWidth(COL_TYPE, width * 3 / 10);
}

bool CDlgDelBo::IsMarked(long row) const {
    return m_list->GetItemData(row) != 0;
}

void CDlgDelBo::ToggleMark(long row) {
    const bool mark = !IsMarked(row);
    m_list->SetItemData(row, mark ? 1 : 0);
    m_list->SetItemImage(row, mark ? IMG_CHECK_MARK : IMG_CHECK_EMPTY);
}

void CDlgDelBo::OnOK() {
    m_boNames.clear();
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        if (IsMarked(row))
            m_boNames.push_back(m_list->GetItemText(row, COL_NAME));
    if (m_boNames.empty()) {
        EndModal(wxID_CANCEL);
        return;
    }
    const long flags = wxYES_NO | wxICON_EXCLAMATION;
    // Only the message for a single object is given a name to show.
    const int answer = m_boNames.size() == 1
                           ? AppMessageBoxFormat(this, IDS_DELETE_ONE, m_boNames[0], flags)
                           : AppMessageBox(this, IDS_DELETE_SEVERAL, flags);
    // The names stay in m_boNames after a No, so the caller must go by the dialog's result and not
    // by the array.
    EndModal(answer == wxYES ? wxID_OK : wxID_CANCEL);
}
