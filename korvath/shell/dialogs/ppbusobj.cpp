/*
 * Fills a list with the server's business-object names and passes the selected ones on in one of
 * two ways: AddSelected puts them into the open document, while OnOK keeps the first for the
 * caller to read. Create builds the list before the find box, whose callbacks read it, and binds
 * OnListFollow after both because that handler uses both. The handler keeps the finder's position
 * on the first selected row.
 */
#include "ppbusobj.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "korvathdoc.h"
#include "listfindlink.h"
#include "shellsession.h"

CPPBusObj::~CPPBusObj() {
    // The list is null until Create makes it, so a page that was never created has nothing to
    // unbind.
    if (m_list) {
        m_list->Unbind(wxEVT_LIST_ITEM_FOCUSED, &CPPBusObj::OnListFollow, this);
        m_list->Unbind(wxEVT_LIST_ITEM_SELECTED, &CPPBusObj::OnListFollow, this);
    }
}

void CPPBusObj::OnListFollow(wxListEvent& event) {
    event.Skip();
    m_findBox->Finder().SetPosition(static_cast<int>(FirstSelectedRow(m_list)));
}

bool CPPBusObj::Create(wxWindow* parent) {
    if (!CPropertyPageEx::Create(parent, "General", IDD))
        return false;
    m_list = new wxListCtrl(this, IDC_BO_LIST, wxDefaultPosition, wxSize(360, 260),
                            wxLC_REPORT | wxBORDER_SUNKEN);
    // A hit is the only selected row. The position follows the first selected row when a row
    // gains the focus; a click focuses its row before it selects it, so selecting follows too.
    m_findBox = new CListFindBox(
        this, m_list, [this] { return m_list->GetItemCount(); },
        [this](int row) { return m_list->GetItemText(row); },
        [this](int row) {
            // The list allows several selected rows and SelectListRow only adds to them, so the
            // old selection is cleared first. Each pass takes away the first selected row until
            // none is found.
            for (long sel = FirstSelectedRow(m_list); sel >= 0; sel = FirstSelectedRow(m_list))
                m_list->SetItemState(sel, 0, wxLIST_STATE_SELECTED);
            SelectListRow(m_list, row);
        });
    m_list->Bind(wxEVT_LIST_ITEM_FOCUSED, &CPPBusObj::OnListFollow, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CPPBusObj::OnListFollow, this);
    m_list->InsertColumn(0, "Business Object");

    wxArrayString names;
    if (shellsession::IsConnected())
        shellsession::GetBusObjNames(names, false);
    if (CKorvathDoc* doc = CKorvathDoc::GetActiveDoc())
        m_list->SetImageList(doc->GetImageList(), wxIMAGE_LIST_SMALL);
    for (const wxString& name : names)
        m_list->InsertItem(m_list->GetItemCount(), name, IMG_BUSOBJ);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_findBox, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* addSource = new wxButton(this, IDC_ADD_SOURCE, "Add to Source");
    auto* addDest = new wxButton(this, IDC_ADD_DEST, "Add to Destination");
    buttons->Add(addSource, 0, wxRIGHT, 6);
    buttons->Add(addDest);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    addSource->Show(m_bShowAddButtons);
    addDest->Show(m_bShowAddButtons);
    SetSizerAndFit(sizer);
    SizeColumn();

    addSource->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelected(1); });
    addDest->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelected(2); });
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        SizeColumn();
    });
    return true;
}

void CPPBusObj::SizeColumn() {
    // Six tenths of the client width, which counts as at least 200: 360 gives 216, and 150 gives
    // 120.
    m_list->SetColumnWidth(0, std::max(m_list->GetClientSize().x, 200) * 6 / 10);
}

void CPPBusObj::AddSelected(int kind) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return;
    // The texts are collected before anything is added, so the walk over the selection is finished
    // by the time the document and its views change.
    wxArrayString types;
    for (long row = FirstSelectedRow(m_list); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        types.push_back(m_list->GetItemText(row));
    for (const wxString& type : types) {
        wxString name;
        if (doc->AddBusObj(type, kind, name, true))
            doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
    }
}

void CPPBusObj::OnOK() {
    const long row = FirstSelectedRow(m_list);
    // With no row selected m_strSelected keeps its value, which is empty on a new page; the type
    // picker takes that as no choice.
    if (row >= 0)
        m_strSelected = m_list->GetItemText(row);
}
