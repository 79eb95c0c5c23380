#pragma once
// CRoleBOAttrSettings: the Advanced Settings page of an attribute: its column name. A child of
// the dialog; UI thread only.

#include <wx/panel.h>
#include <wx/textctrl.h>

#include "nodeproperties.h"

class CRoleBOAttrSettings : public wxPanel {
public:
    enum { IDC_COLUMN = 1036 };
    explicit CRoleBOAttrSettings(wxWindow* parent);

    // Shows the pending column name.
    void Set(const CRoleBOAttrNodeProperties& values) { m_column->ChangeValue(values.m_strColumn); }
    // The page's column name over the pending record's other column values.
    CRoleBOAttrNodeProperties Get(const CRoleBOAttrNodeProperties& pending) const {
        CRoleBOAttrNodeProperties v = pending;
        v.m_strColumn = m_column->GetValue();
        return v;
    }

    wxTextCtrl* m_column;
};
