#pragma once
// CJDRoleBO: the business-object type of a participant: the business object's path and version,
// its managed flag, and the attributes of the business object that the relationship uses, in two
// maps by attribute path: the participant instance identifier attributes (keys) and the others.
// It belongs to its CJDRole and stays valid as long as the definition; so do its attributes, also
// after they were removed. Nothing is stored before the definition is saved. Editing calls throw
// CJDException. User-interface thread only.

#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

class CJDRole;
class CJDRoleBOAttr;
struct CRepoRoleAttr;

using CJDRoleBOAttrMap = std::map<wxString, CJDRoleBOAttr*>;

class CJDRoleBO : public CJDObj {
public:
    CJDRoleBO(CDataManager* manager, CJDRole* role, const wxString& path, const wxString& version);
    ~CJDRoleBO() override;

    // Read in place; written by the caller, whose choice Save stores.
    CJDRoleBOAttrMap m_mapKeyAttrs;    // participant instance identifier attributes
    CJDRoleBOAttrMap m_mapOtherAttrs;  // the other attributes
    int m_bZMManaged = 1;

    CJDRole* GetRole() const { return m_role; }
    // The business object's path as the participant was given it.
    const wxString& getBusinessObjectName() const { return m_name; }
    wxString version() override { return m_strVersion; }
    const wxString& GetBOVersion() const { return m_strVersion; }

    // Adds the attribute at `path` (key when `isKey` is non-zero) and gives it. Throws
    // CJDDuplicateEntityException when the participant has that attribute already, CJDException
    // for an empty path.
    CJDRoleBOAttr* addBOAttr(const wxString& path, int isKey);
    // Removes the attribute (one of this object's). Throws CJDException when it is not one of
    // them any more.
    int removeBOAttr(CJDRoleBOAttr* attr);
    // Makes the attribute of that path a key (1) or not (0). Throws CJDException when there is
    // none.
    int changeIsKey(const wxString& path, int isKey);
    // The attribute of that path in either map, or null.
    CJDRoleBOAttr* FindAttr(const wxString& path) const;
    // The attributes in the order they were added (the stored order).
    const std::vector<CJDRoleBOAttr*>& Attrs() const { return m_order; }

    // Used by the participant.
    void AssignAttrs(const std::vector<CRepoRoleAttr>& attrs);
    std::vector<CRepoRoleAttr> AttrsToRepo() const;

private:
    CJDRole* m_role;
    wxString m_strVersion;
    std::vector<std::unique_ptr<CJDRoleBOAttr>> m_attrs;
    std::vector<CJDRoleBOAttr*> m_order;
    std::vector<std::unique_ptr<CJDRoleBOAttr>> m_retired;
};
