/*
 * Runs a modal sheet whose pages are filled when first shown and stored together. The book's event
 * before a page change asks the page being left, and the one after it fills the page that came up.
 * Apply asks all filled pages before it lets any store, and OK is Apply followed by the end of the
 * modal loop. Pages have to be added before DoModal, which checks the first page's index against
 * them.
 */
#include "propertysheetex.h"

#include <wx/bookctrl.h>
#include <wx/button.h>

#include "propertypageex.h"

CPropertySheetEx::CPropertySheetEx(wxWindow* parent, const wxString& caption, int firstPage,
                                   Buttons buttons)
    : wxPropertySheetDialog(parent, wxID_ANY, caption), m_nFirstPage(firstPage),
      m_buttons(buttons) {
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
        const int old = event.GetOldSelection();
        // Book events travel up to parent windows, so a book nested inside a page arrives here
        // too; its indexes do not belong to m_pages.
        if (event.GetEventObject() != GetBookCtrl() || old < 0 || old >= GetPageCount() ||
            m_pages[old]->OnKillActive())
            return;
        event.Veto();
        // GTK's notebook may switch even so: the refused page is shown again.
        m_nRefusedPage = old;
        // Deferred, because the book may finish its switch after this handler returns.
        CallAfter([this] { ShowRefusedPage(); });
    });
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        if (event.GetEventObject() == GetBookCtrl())
            Activated(event.GetSelection());
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); }, wxID_APPLY);
}

void CPropertySheetEx::AddPage(CPropertyPageEx* page) {
    m_pages.push_back(page);
    GetBookCtrl()->AddPage(page, page->GetCaption());
}

int CPropertySheetEx::DoModal() {
    CreateButtons(wxOK | wxCANCEL | (m_buttons == BUTTONS_APPLY ? wxAPPLY : 0));
    if (m_buttons == BUTTONS_DONE) {
        if (wxWindow* ok = FindWindow(wxID_OK))
            ok->Hide();
        if (auto* cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL)))
            cancel->SetLabel("&Done");
    }
    LayoutDialog();
    const int first = m_nFirstPage >= 0 && m_nFirstPage < GetPageCount() ? m_nFirstPage : 0;
    if (first < GetPageCount()) {
        // ChangeSelection sends no page events, so the first page has to be activated by hand.
        GetBookCtrl()->ChangeSelection(first);
        Activated(first);
    }
    UpdateApplyButton();
    return ShowModal();
}

int CPropertySheetEx::GetActiveIndex() const {
    return GetBookCtrl()->GetSelection();
}

bool CPropertySheetEx::SetActivePage(int index) {
    GetBookCtrl()->SetSelection(index);
    // Does the deferred call's work now, so the index compared below is settled; the later call
    // then finds -1 and changes nothing.
    ShowRefusedPage();
    return GetActiveIndex() == index;
}

void CPropertySheetEx::ShowRefusedPage() {
    if (m_nRefusedPage >= 0 && GetActiveIndex() != m_nRefusedPage)
        GetBookCtrl()->ChangeSelection(m_nRefusedPage);
    m_nRefusedPage = -1;
}

void CPropertySheetEx::Activated(int index) {
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPageEx* page = m_pages[index];
    if (!page->m_bInitialized) {
        // Set before the call, so a repeated activation during OnInitDialog does not fill the page
        // twice.
        page->m_bInitialized = true;
        page->OnInitDialog();
    }
}

bool CPropertySheetEx::Apply() {
    const int active = GetActiveIndex();
    if (active >= 0 && active < GetPageCount() && !m_pages[active]->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[i]->m_bInitialized && !m_pages[i]->OnQueryApply()) {
            GetBookCtrl()->ChangeSelection(i);
            return false;
        }
    }
    // A separate pass: if page 2 refuses above, pages 0 and 1 have stored nothing. A refusal here
    // comes later, so pages before it have stored already and the changed marks stay.
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPageEx* page = m_pages[i];
        if (page->m_bInitialized && !page->OnApply()) {
            GetBookCtrl()->ChangeSelection(i);
            return false;
        }
    }
    for (CPropertyPageEx* page : m_pages)
        page->m_bModified = false;
    UpdateApplyButton();
    return true;
}

void CPropertySheetEx::OnOK() {
    if (Apply())
        EndModal(wxID_OK);
}

void CPropertySheetEx::UpdateApplyButton() {
    wxWindow* apply = FindWindow(wxID_APPLY);
    if (!apply)
        return;
    bool changed = false;
    for (const CPropertyPageEx* page : m_pages)
        changed = changed || page->IsModified();
    apply->Enable(changed);
}
