#pragma once
// CPPOptionGeneral: the Preferences sheet's "General" page, a check box for each of seven flags
// of the application's preferences (opening, deleting and compiling maps, and how the map is
// shown while it is defined). Applying stores them; a changed attribute-path or business-object
// display redraws the open map's views that show them. Owned by the sheet's book; UI thread only.

#include "propertypageex.h"

class wxCheckBox;

class CPPOptionGeneral : public CPropertyPageEx {
public:
    enum {
        IDD = 191,
        IDC_VALIDATE_ON_OPEN = 1060, IDC_WARN_ON_DELETE = 1061, IDC_CLOSE_BEFORE_DELETE = 1062,
        IDC_SHOW_FULL_PATH = 1063, IDC_SHOW_INSTANCE_NAME = 1064, IDC_ADJUST_EXEC_ORDER = 1065,
        IDC_SAVE_BEFORE_COMPILE = 1066,
    };

    explicit CPPOptionGeneral(wxWindow* book);

    wxCheckBox* CheckBox(int id) const;

protected:
    void OnInitDialog() override;
    bool OnApply() override;
};
