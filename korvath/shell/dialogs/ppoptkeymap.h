#pragma once
// CPPOptKeyMap: the Preferences sheet's "Key Mapping" page: which modifier keys make a drop of
// attributes a Move / Join / Submap, a Split or a Custom rule (slots 1, 2 and 4 of the drop key
// map). Each list offers the seven key combinations; a stored value that none of them is leaves
// its list without a choice, and applying a list without a choice stores -1, which no drop
// matches. Two slots may hold the same keys. "Use &Default" chooses the defaults without marking
// the page changed. Owned by the sheet's book; UI thread only.

#include "propertypageex.h"

class wxChoice;

class CPPOptKeyMap : public CPropertyPageEx {
public:
    enum { IDD = 193, IDC_COPY_KEY = 1065, IDC_SPLIT_KEY = 1066, IDC_CUSTOM_KEY = 1067,
           IDC_USE_DEFAULT = 1068 };

    explicit CPPOptKeyMap(wxWindow* book);

    // The list of a drop key map slot (COPY_KEY, SPLIT_KEY, CUSTOM_KEY).
    wxChoice* KeyList(int slot) const;
    // The key value of the list's choice; -1 without a choice.
    int GetChosenKeys(int slot) const;
    // "Use &Default".
    void OnUseDefault();

protected:
    void OnInitDialog() override;
    bool OnApply() override;

private:
    // Chooses the entry of `keys` in the slot's list; no choice when none is.
    void ChooseKeys(int slot, unsigned keys);
};
