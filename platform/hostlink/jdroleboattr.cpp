#include "jdroleboattr.h"

#include "repository.h"

CJDRoleBOAttr::CJDRoleBOAttr(CDataManager* manager, const CRepoRoleAttr& attr)
    : CJDObj(manager, JDOBJ_ROLEBOATTR, attr.path),
      m_bIsKey(attr.isKey ? 1 : 0),
      m_strColumn(attr.column),
      m_strColumnType(attr.columnType),
      m_nColumnSize(attr.columnSize) {}

wxString CJDRoleBOAttr::getColumnName() const {
    if (!m_strColumn.empty())
        return m_strColumn;
    // The last element of the path, without an index: "Address[0].Street" gives "Street".
    wxString last = m_name.AfterLast('.');
    return last.BeforeFirst('[');
}

void CJDRoleBOAttr::getColumnInfo(wxString& column, wxString& type, int& size) const {
    column = getColumnName();
    type = m_strColumnType;
    size = m_nColumnSize;
}

void CJDRoleBOAttr::setColumnInfo(const wxString& column, const wxString& type, int size) {
    m_strColumn = column;
    m_strColumnType = type;
    m_nColumnSize = size < 0 ? 0 : size;
}

CRepoRoleAttr CJDRoleBOAttr::ToRepo() const {
    CRepoRoleAttr a;
    a.path = m_name;
    a.isKey = m_bIsKey != 0;
    a.column = m_strColumn;
    a.columnType = m_strColumnType;
    a.columnSize = m_nColumnSize;
    return a;
}
