#pragma once
// CPropertySheetEx: a modal sheet of pages (CPropertyPageEx) with OK, Cancel and, when asked, Apply.
// Leaving a page, Apply and OK first let the shown page check its controls, and stay where they
// are when it refuses; Apply and OK then have every page shown so far store its values (a page that
// refuses is shown and the sheet stays open). Apply is enabled while a page is marked changed. Cancel
// stores nothing and undoes nothing applied before. A derived sheet adds its pages in its
// constructor; it lives on the caller's stack for one DoModal. UI thread only.

#include <vector>

#include <wx/propdlg.h>

class CPropertyPageEx;

class CPropertySheetEx : public wxPropertySheetDialog {
public:
    // `firstPage` is the page shown first (the first one when out of range); `applyButton` adds
    // the Apply button.
    CPropertySheetEx(wxWindow* parent, const wxString& caption, int firstPage, bool applyButton);

    // Adds the page's tab after the others; the page was made in GetBookCtrl().
    void AddPage(CPropertyPageEx* page);
    // Shows the sheet modally; wxID_OK or wxID_CANCEL.
    int DoModal();

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The index of the shown page.
    int GetActiveIndex() const;
    // Shows the page as a click on its tab does: refused while the shown page refuses to be left.
    bool SetActivePage(int index);
    // What the Apply button does; false when a page refused.
    bool Apply();
    // Enables Apply while a page is changed.
    void UpdateApplyButton();

private:
    // The page has become the shown one: filled the first time.
    void Activated(int index);
    void OnOK();
    // Shows again the page that refused to be left, when the book switched away from it.
    void ShowRefusedPage();

    std::vector<CPropertyPageEx*> m_pages;  // owned by the book
    int m_nFirstPage;
    int m_nRefusedPage = -1;
    bool m_bApplyButton;
};
