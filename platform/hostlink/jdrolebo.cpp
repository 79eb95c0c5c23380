#include "jdrolebo.h"

#include <algorithm>

#include "jdexception.h"
#include "jdroleboattr.h"
#include "repository.h"

CJDRoleBO::CJDRoleBO(CDataManager* manager, CJDRole* role, const wxString& path,
                     const wxString& version)
    : CJDObj(manager, JDOBJ_ROLEBO, path), m_role(role), m_strVersion(version) {}

CJDRoleBO::~CJDRoleBO() = default;

CJDRoleBOAttr* CJDRoleBO::FindAttr(const wxString& path) const {
    auto k = m_mapKeyAttrs.find(path);
    if (k != m_mapKeyAttrs.end())
        return k->second;
    auto o = m_mapOtherAttrs.find(path);
    return o != m_mapOtherAttrs.end() ? o->second : nullptr;
}

CJDRoleBOAttr* CJDRoleBO::addBOAttr(const wxString& path, int isKey) {
    if (path.empty())
        throw CJDException(wxString::Format(
            "An attribute of business object '%s' needs a name.", m_name));
    if (FindAttr(path))
        throw CJDDuplicateEntityException(wxString::Format(
            "The participant already has the attribute '%s'.", path));
    CRepoRoleAttr a;
    a.path = path;
    a.isKey = isKey != 0;
    m_attrs.push_back(std::make_unique<CJDRoleBOAttr>(m_manager, a));
    CJDRoleBOAttr* attr = m_attrs.back().get();
    m_order.push_back(attr);
    (isKey ? m_mapKeyAttrs : m_mapOtherAttrs)[path] = attr;
    return attr;
}

int CJDRoleBO::removeBOAttr(CJDRoleBOAttr* attr) {
    auto it = std::find_if(m_attrs.begin(), m_attrs.end(),
                           [&](const std::unique_ptr<CJDRoleBOAttr>& a) { return a.get() == attr; });
    if (!attr || it == m_attrs.end())
        throw CJDException(wxString::Format(
            "The attribute '%s' is no longer one of business object '%s'.",
            attr ? attr->name() : wxString(), m_name));
    m_mapKeyAttrs.erase(attr->name());
    m_mapOtherAttrs.erase(attr->name());
    std::erase(m_order, attr);
    m_retired.push_back(std::move(*it));
    m_attrs.erase(it);
    return 1;
}

int CJDRoleBO::changeIsKey(const wxString& path, int isKey) {
    CJDRoleBOAttr* attr = FindAttr(path);
    if (!attr)
        throw CJDException(wxString::Format(
            "Business object '%s' of the participant has no attribute '%s'.", m_name, path));
    m_mapKeyAttrs.erase(path);
    m_mapOtherAttrs.erase(path);
    attr->m_bIsKey = isKey ? 1 : 0;
    (isKey ? m_mapKeyAttrs : m_mapOtherAttrs)[path] = attr;
    return 1;
}

void CJDRoleBO::AssignAttrs(const std::vector<CRepoRoleAttr>& attrs) {
    for (auto& a : m_attrs)
        m_retired.push_back(std::move(a));
    m_attrs.clear();
    m_order.clear();
    m_mapKeyAttrs.clear();
    m_mapOtherAttrs.clear();
    for (const CRepoRoleAttr& a : attrs) {
        if (FindAttr(a.path))
            continue;  // a path stored twice by another program: the first stands
        m_attrs.push_back(std::make_unique<CJDRoleBOAttr>(m_manager, a));
        CJDRoleBOAttr* attr = m_attrs.back().get();
        m_order.push_back(attr);
        (a.isKey ? m_mapKeyAttrs : m_mapOtherAttrs)[a.path] = attr;
    }
}

std::vector<CRepoRoleAttr> CJDRoleBO::AttrsToRepo() const {
    std::vector<CRepoRoleAttr> out;
    out.reserve(m_order.size());
    for (const CJDRoleBOAttr* a : m_order)
        out.push_back(a->ToRepo());
    return out;
}
