#pragma once
// CJDRoleBOAttr: one attribute of a participant's business object that the relationship uses:
// its path (the name), whether it identifies the participant's instance, and the column that
// stores it (name, type name and size). It belongs to its CJDRoleBO. User-interface thread only.

#include <wx/string.h>

#include "jdobj.h"

struct CRepoRoleAttr;

class CJDRoleBOAttr : public CJDObj {
public:
    CJDRoleBOAttr(CDataManager* manager, const CRepoRoleAttr& attr);

    // Non-zero for a participant instance identifier attribute; read in place, changed through
    // CJDRoleBO::changeIsKey.
    int m_bIsKey = 0;

    // The column name; the attribute's last path element when none was set.
    wxString getColumnName() const;
    // The column's name (as getColumnName), type name and size.
    void getColumnInfo(wxString& column, wxString& type, int& size) const;
    void setColumnInfo(const wxString& column, const wxString& type, int size);

    CRepoRoleAttr ToRepo() const;

private:
    wxString m_strColumn, m_strColumnType;
    int m_nColumnSize = 0;
};
