/*
 * Copies a page's values into the pending settings and reports whether one of them changed. Each
 * Take passes its fields through Record, which writes only on a difference, so handing over the
 * same accepted values twice returns false the second time.
 */
#include "nodeproperties.h"

namespace {
// Records `value` into `pending` when they differ; true when it did.
template <typename T>
bool Record(T& pending, const T& value) {
    if (pending == value)
        return false;
    pending = value;
    return true;
}
}  // namespace

bool CRelNodeProperties::Take(const CRelNodeProperties& page) {
    // The |= runs every Record; a || would stop at the first change and leave later fields
    // unrecorded.
    bool changed = false;
    changed |= Record(m_strURL, page.m_strURL);
    changed |= Record(m_strLogin, page.m_strLogin);
    changed |= Record(m_strPassword, page.m_strPassword);
    changed |= Record(m_nDBType, page.m_nDBType);
    changed |= Record(m_nIdentity, page.m_nIdentity);
    changed |= Record(m_nStatic, page.m_nStatic);
    // A page with Static 0 and Cached 1 records 0, which counts as a change only if the pending
    // flag was not 0.
    changed |= Record(m_nCached, page.m_nStatic ? page.m_nCached : 0);
    return changed;
}

bool CRoleNodeProperties::Take(const CRoleNodeProperties& page, wxArrayString& messages) {
    bool changed = false;
    // A name of 26 characters passes, 27 is refused. A refusal does not end the method: the fields
    // below are still recorded.
    if (page.m_strTableName.length() > kMaxTableName)
        messages.Add("The table name can not exceed 26 characters.\n So no changes will be made.");
    else
        changed |= Record(m_strTableName, page.m_strTableName);
    changed |= Record(m_strTableOwner, page.m_strTableOwner);
    changed |= Record(m_strIdColumn, page.m_strIdColumn);
    changed |= Record(m_strStatusColumn, page.m_strStatusColumn);
    changed |= Record(m_strProcOwner, page.m_strProcOwner);
    if (page.m_strProcName.length() > kMaxProcedureName)
        messages.Add("The stored procedure name can not exceed 30 characters.\n So no changes will "
                     "be made.");
    else
        changed |= Record(m_strProcName, page.m_strProcName);
    changed |= Record(m_nManaged, page.m_nManaged);
    return changed;
}

bool CRoleBONodeProperties::Take(const CRoleBONodeProperties& page) {
    return Record(m_nManaged, page.m_nManaged);
}

bool CRoleBOAttrNodeProperties::Take(const CRoleBOAttrNodeProperties& page) {
    return Record(m_strColumn, page.m_strColumn);
}
