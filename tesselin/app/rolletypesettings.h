#pragma once
// CRolleTypeSettings: the Advanced Settings page of a participant business object. Its one box,
// "Vostrel managed", is kept hidden, so the page shows nothing. A child of the dialog; UI thread
// only.

#include <wx/checkbox.h>
#include <wx/panel.h>

#include "nodeproperties.h"

class CRolleTypeSettings : public wxPanel {
public:
    enum { IDC_MANAGED = 1023 };
    explicit CRolleTypeSettings(wxWindow* parent);

    void Set(const CRoleBONodeProperties& values) { m_managed->SetValue(values.m_nManaged != 0); }
    CRoleBONodeProperties Get() const {
        CRoleBONodeProperties v;
        v.m_nManaged = m_managed->GetValue();
        return v;
    }

    wxCheckBox* m_managed;
};
