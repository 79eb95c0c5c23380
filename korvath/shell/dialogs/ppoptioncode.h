#pragma once
// CPPOptionCode: the Preferences sheet's "Code Editor" page: whether the code windows share one
// window ("&Shared") and their tab size, an edit with a spin button over 0 to 20. A tab size
// outside 0 to 20 keeps the user on the page with message 778; a text that is no number counts as
// 0. Applying stores both; a changed sharing closes the open code windows down to the shared ones,
// a changed tab size reaches every open code window. Owned by the sheet's book; UI thread only.

#include "propertypageex.h"

class wxCheckBox;
class wxSpinButton;
class wxTextCtrl;

class CPPOptionCode : public CPropertyPageEx {
public:
    enum { IDD = 192, IDC_SHARED = 1003, IDC_TAB_SIZE = 1061, IDC_TAB_SPIN = 1062 };
    static constexpr int kMaxTabSize = 20;

    explicit CPPOptionCode(wxWindow* book);

    wxCheckBox* SharedBox() const { return m_shared; }
    wxTextCtrl* TabSizeEdit() const { return m_tabSize; }
    wxSpinButton* TabSizeSpin() const { return m_spin; }
    // The edit's number: signed, 0 for a text that is no number.
    int GetTabSize() const;

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

private:
    wxCheckBox* m_shared = nullptr;
    wxTextCtrl* m_tabSize = nullptr;
    wxSpinButton* m_spin = nullptr;
};
