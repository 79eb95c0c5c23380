#pragma once
// CRoleSettings: the Advanced Settings page of a participant: its table name, stored procedure
// name and "Vostrel managed"; the table owner, the instance identifier and status columns and the
// procedure owner are kept in hidden fields. A child of the dialog; UI thread only.

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "nodeproperties.h"

class CRoleSettings : public wxPanel {
public:
    enum {
        IDC_PROC_NAME = 1008, IDC_MANAGED = 1023, IDC_TABLE = 1030, IDC_TABLE_OWNER = 1031,
        IDC_ID_COLUMN = 1032, IDC_STATUS_COLUMN = 1033, IDC_PROC_OWNER = 1034,
    };
    explicit CRoleSettings(wxWindow* parent);

    void Set(const CRoleNodeProperties& values);
    CRoleNodeProperties Get() const;

    wxTextCtrl *m_table, *m_procName, *m_tableOwner, *m_idColumn, *m_statusColumn, *m_procOwner;
    wxCheckBox* m_managed;
};
