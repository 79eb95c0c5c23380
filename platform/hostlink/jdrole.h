#pragma once
// CJDRole: one participant of a relationship definition: its name, its type (a business object,
// CJDRoleBO, or data, CJDStringData, or none yet), its storage settings (table, stored procedure)
// and its managed flag. It belongs to its CJDRelationDef and stays valid as long as the
// definition, also after it was removed. Changes stay in the object until the definition is
// saved. Editing calls throw CJDException. User-interface thread only.

#include <memory>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

class CJDRelationDef;
class CJDRoleBO;
class CJDServer;
class CJDStringData;
struct CRepoRole;

class CJDRole : public CJDObj {
public:
    CJDRole(CDataManager* manager, CJDRelationDef* definition, const wxString& name);
    ~CJDRole() override;

    // Non-zero when the server manages the participant's instances; read in place, set through
    // setZMManaged.
    int m_bZMManaged = 0;

    CJDRelationDef* GetDefinition() const { return m_def; }
    // Non-zero while the participant was made in this program and its definition not stored since.
    int isNew() const { return m_bNew; }
    // Renames the participant; only while it is new. Throws CJDDuplicateEntityException when the
    // definition has another participant of that name (case-blind), CJDException when it is not
    // new or the name cannot be used.
    int setName(const wxString& name);

    // The type object: a CJDRoleBO, a CJDStringData, or null when the participant has none.
    CJDObj* getRoleType() const { return m_type.get(); }
    // Makes the participant's type the business object at `path` (a definition name, possibly
    // followed by "." and attribute names) of `version`. Throws CJDException when the server has
    // no definition of the path's first name. The earlier type is dropped.
    CJDRoleBO* setRoleBOType(const wxString& path, const wxString& version);
    // Makes the participant's type plain data; the earlier type is dropped.
    CJDStringData* setStringDataType();

    void getStorageSpecification(wxString& tableName, wxString& tableOwner, wxString& idColumn,
                                 wxString& statusColumn) const;
    void setStorageSpecification(const wxString& tableName, const wxString& tableOwner,
                                 const wxString& idColumn, const wxString& statusColumn);
    void getStoredProcedureSpecification(wxString& owner, wxString& name) const;
    void setStoredProcedureSpecification(const wxString& owner, const wxString& name);
    void setZMManaged(int managed) { m_bZMManaged = managed ? 1 : 0; }

    // Binds the participant to the server; as CJDRelationDef::setServerInterfacePtr.
    void setServerInterfacePtr(CJDServer* server);

    // Used by the definition.
    void Assign(const CRepoRole& role, bool isNew);
    CRepoRole ToRepo() const;
    void SetNameInPlace(const wxString& name) { m_name = name; }
    // The definition was stored: the participant is no longer new.
    void ClearNew();

private:
    CJDRelationDef* m_def;
    int m_bNew = 0;
    std::unique_ptr<CJDObj> m_type;
    wxString m_strTable, m_strTableOwner, m_strIdColumn, m_strStatusColumn;
    wxString m_strProcOwner, m_strProcName;
};
