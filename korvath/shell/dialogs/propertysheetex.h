#pragma once
// CPropertySheetEx: a modal sheet of pages (CPropertyPageEx) with OK, Cancel and, when asked,
// Apply, or with a lone "&Done" when its pages act at once. Leaving a page, Apply and OK first let
// the shown page check its controls, and stay where they are when it refuses; Apply and OK then
// let every page filled so far refuse what it cannot take, and only when none does have each of
// them store its values in the order added (a page that refuses is shown and the sheet stays
// open). Apply is enabled while a page is marked changed. Cancel stores nothing and undoes nothing
// applied before. A derived sheet adds its pages in its constructor; it lives on the caller's
// stack for one DoModal. UI thread only.

#include <vector>

#include <wx/propdlg.h>

class CPropertyPageEx;

class CPropertySheetEx : public wxPropertySheetDialog {
public:
    // The buttons under the pages: OK and Cancel, those with Apply, or only Done (the hidden OK
    // stays, Cancel is labelled "&Done").
    enum Buttons { BUTTONS_OK_CANCEL, BUTTONS_APPLY, BUTTONS_DONE };

    // `firstPage` is the page shown first (the first one when out of range).
    CPropertySheetEx(wxWindow* parent, const wxString& caption, int firstPage, Buttons buttons);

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
    Buttons m_buttons;
};
