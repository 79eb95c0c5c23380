#pragma once
// CPropertyPageEx: one page of a CPropertySheetEx. The page's window lives in the sheet's book
// (which owns it); the page builds its controls when it is made, fills them the first time it is
// shown (OnInitDialog), checks them before it is left (OnKillActive) and before any page of the
// sheet stores its values (OnQueryApply), and stores them when the sheet applies (OnApply). A page
// never shown is neither filled nor applied, except one made in two steps, which builds and fills
// its controls in its own Create. UI thread only.

#include <wx/panel.h>

class CPropertySheetEx;

class CPropertyPageEx : public wxPanel {
public:
    // Makes the page's window in `book` (the sheet's GetBookCtrl()) with `caption` as its tab text.
    CPropertyPageEx(wxWindow* book, const wxString& caption);
    // The two-step form: the window is made by Create.
    CPropertyPageEx() = default;
    // Makes the page's window in `book` with `caption` as its tab text and window name. A page
    // made so fills its controls in its own Create: it counts as filled from the start (no
    // OnInitDialog), so the sheet checks and applies it even when it was never shown.
    bool Create(wxWindow* book, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_strCaption; }
    // Marks the page changed (or not); the sheet's Apply button is enabled while a page is changed.
    void SetModified(bool changed = true);
    bool IsModified() const { return m_bModified; }

protected:
    friend class CPropertySheetEx;

    // Fills the controls; called once, when the page is first shown.
    virtual void OnInitDialog() {}
    // Checks the controls before the page is left, applied or closed with OK; false (after telling
    // the user why) keeps the page shown.
    virtual bool OnKillActive() { return true; }
    // Checks the page's values when the sheet applies, before any page stores its own; false
    // (after telling the user why) shows the page and keeps the sheet open.
    virtual bool OnQueryApply() { return true; }
    // Stores the page's values; false keeps the sheet open on this page. By default OnOK.
    virtual bool OnApply() {
        OnOK();
        return true;
    }
    virtual void OnOK() {}

private:
    CPropertySheetEx* Sheet() const;

    wxString m_strCaption;
    bool m_bModified = false;
    bool m_bInitialized = false;
};
