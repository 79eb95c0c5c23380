#pragma once
// CJDRelationDef: a relationship definition as the programs edit it: its participants (CJDRole),
// its relationship type flags and its database connection. It belongs to CDataManager
// (GetRelationshipDefs, AddRelationshipDef) and stays valid until Disconnect, also after it was
// deleted; its participants and their parts stay valid as long as it does, also after they were
// removed from it.
//
// Every change is held in the object until Save stores the whole definition in one step; a
// definition that is new or differs from what was stored reports so (IsNewDef, isModified), and
// CDataManager keeps it as it is when it reads the server's definitions again. The public flags
// are read and written in place. Editing calls throw CJDException (CJDDuplicateEntityException
// for a name already taken). User-interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

class CJDRole;
class CJDServer;
struct CRepoRelDef;

// The database connection of a relationship's storage. The type is the relationship list's index
// (0 Oracle, 1 SQL Server; -1 none chosen).
struct DBMSProperties {
    wxString m_strUrl;
    int m_nDBType = -1;
    wxString m_strLogin;
    wxString m_strPassword;
};

// Participants by name.
using CJDRoleMap = std::map<wxString, CJDRole*>;

class CJDRelationDef : public CJDObj {
public:
    CJDRelationDef(CDataManager* manager, const wxString& name);
    ~CJDRelationDef() override;

    // Written in place by the programs and stored by Save.
    int m_bIdentity = 0;
    int m_bStatic = 0;
    int m_bCached = 0;
    // The database type as the relationship list's index (0 Oracle, 1 SQL Server), -1 for none.
    int m_nDBType = -1;
    // Set by the caller before Save: Save then also creates the runtime schema.
    int m_bCreateRuntimeSchema = 0;
    // Non-zero while the definition was made in this program and never stored.
    int m_bNewDef = 0;

    int isIdentity() const { return m_bIdentity; }
    int IsNewDef() const { return m_bNewDef; }
    // Non-zero when the definition differs from what was last stored (a new one counts too).
    int isModified() const;

    wxString version() override { return m_strVersion; }

    // The participants by name; the argument is kept for callers that pass one and has no effect
    // (the server's copy is read by CDataManager::GetRelationshipDefs). Never null.
    CJDRoleMap* getRoles(int refresh = 0);
    // A new participant of that name; with `source`, a copy of that participant (of any
    // definition) under the new name. Throws CJDDuplicateEntityException when the definition has
    // a participant of that name (case-blind), CJDException for a name that cannot be used.
    CJDRole* createRole(const wxString& name, CJDRole* source = nullptr);
    // Removes the participant of that name. Throws CJDException when there is none.
    int deleteRole(const wxString& name);
    // The participant of that name (exact), or null.
    CJDRole* FindRole(const wxString& name) const;

    // Gives the definition a new name; only while it is new. Throws CJDDuplicateEntityException
    // when the name is taken (case-blind) on the server or in this program, CJDException when the
    // definition is stored already or the name cannot be used.
    virtual int Rename(const wxString& newName);

    const wxString& getDBMSUrl() const { return m_strUrl; }
    const wxString& getLoginName() const { return m_strLogin; }
    // The database login password, for the settings page only: never log or show it.
    const wxString& getLoginPassword() const { return m_strPassword; }
    // Sets URL, database type (also into m_nDBType), login and password. Throws CJDException
    // for a type index that is not -1, 0 or 1.
    void setDBMSProperties(const DBMSProperties& properties);

    // Binds the definition to the server before it is expanded; the embedded server needs
    // nothing. Throws CJDException when `server` is not the server logged on to.
    void setServerInterfacePtr(CJDServer* server);

    // Stores the definition (with the runtime schema when m_bCreateRuntimeSchema is set) in one
    // transaction; notices go out. 1 on success; throws CJDDuplicateEntityException when a new
    // definition's name was taken meanwhile, CJDException on other failures (nothing stored),
    // among them another session's save of the definition since this one read it.
    int Save() override;

    // The state of the stored definition: 0 when it is not stored, REPO_REL_STORED, or
    // REPO_REL_SCHEMA once its runtime schema exists.
    int GetStoredState() const { return m_nStoredState; }
    // The name the definition is stored under (empty while new).
    const wxString& StoredName() const { return m_strStoredName; }
    // The revision of the stored definition as it was last read or stored here (0 while new).
    std::int64_t StoredRevision() const;

    // Used by CDataManager and the participants.
    // Takes what the server holds; the definition counts as stored and unmodified.
    void Assign(CRepoRelDef def);
    // True when the definition was last stored or read as `def`, at its revision.
    bool IsStoredAs(const CRepoRelDef& def) const;
    // Takes `def` as a new definition of this program, never stored.
    void AssignNew(const CRepoRelDef& def);
    CRepoRelDef ToRepo() const;
    void SetNameInPlace(const wxString& name) { m_name = name; }
    // Keeps a part that callers may still hold until the definition goes.
    void Retire(std::unique_ptr<CJDObj> obj);
    // The participant whose name equals `name` case-blind, or null.
    CJDRole* FindRoleBlind(const wxString& name) const;
    // Files a renamed participant under its new name.
    void RoleRenamed(CJDRole* role, const wxString& name);

private:
    void Clear();

    wxString m_strVersion = "1.0.0";
    wxString m_strUrl, m_strLogin, m_strPassword;
    wxString m_strStoredName;
    int m_nStoredState = 0;
    std::unique_ptr<CRepoRelDef> m_stored;           // as last stored or read
    std::vector<std::unique_ptr<CJDRole>> m_roles;   // in creation order
    CJDRoleMap m_roleMap;
    std::vector<std::unique_ptr<CJDObj>> m_retired;  // removed parts callers may still hold
};
