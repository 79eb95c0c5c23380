/*
 * Holds an editable relationship definition beside m_stored, the form last read from or written to
 * the server. ToRepo builds the same form from the current fields, which serves both for saving
 * and for finding out whether anything changed. m_roles owns the roles in their order and
 * m_roleMap finds them by exact name, so both must change together. Roles taken out move to
 * m_retired, which keeps pointers held by callers valid. Assign fills everything from the server's
 * data, AssignNew does the same for a definition not yet stored, and Save makes the saved form the
 * new m_stored.
 */
#include "jdrelationdef.h"

#include <algorithm>

#include "datamanager.h"
#include "jdexception.h"
#include "jdrole.h"
#include "jdserver.h"
#include "repository.h"

CJDRelationDef::CJDRelationDef(CDataManager* manager, const wxString& name)
    : CJDObj(manager, JDOBJ_RELATIONDEF, name) {}

CJDRelationDef::~CJDRelationDef() = default;

// Compares content instead of tracking edits, so a change that is taken back no longer counts:
// setting m_bStatic from 0 to 1 and back to 0 gives 0 again. A new definition counts as modified
// even when nobody touched it.
int CJDRelationDef::isModified() const {
    if (m_bNewDef || !m_stored)
        return 1;
    return ToRepo() == *m_stored ? 0 : 1;
}

CJDRoleMap* CJDRelationDef::getRoles(int) { return &m_roleMap; }

CJDRole* CJDRelationDef::FindRole(const wxString& name) const {
    auto it = m_roleMap.find(name);
    return it != m_roleMap.end() ? it->second : nullptr;
}

// Compares by the repository's name key, where FindRole wants the exact name. It serves to catch
// names that the repository would take for the same one.
CJDRole* CJDRelationDef::FindRoleBlind(const wxString& name) const {
    wxString key = CRepository::NameKey(name);
    for (const auto& r : m_roles)
        if (CRepository::NameKey(r->name()) == key)
            return r.get();
    return nullptr;
}

// The old entry must go before the role changes its name, because it is looked up by that name. An
// entry already under the new name would be overwritten, so the caller has to rule out duplicates
// first.
void CJDRelationDef::RoleRenamed(CJDRole* role, const wxString& name) {
    m_roleMap.erase(role->name());
    role->SetNameInPlace(name);
    m_roleMap[name] = role;
}

// Both name checks come before any change, so an exception leaves the definition as it was.
CJDRole* CJDRelationDef::createRole(const wxString& name, CJDRole* source) {
    wxString why;
    if (!CRepository::IsValidRelationName(name, &why))
        throw CJDException(wxString::Format("'%s' cannot name a participant: %s.", name, why));
    if (CJDRole* other = FindRoleBlind(name))
        throw CJDDuplicateEntityException(wxString::Format(
            "Relationship '%s' already has a participant named '%s'.", m_name, other->name()));
    // A source gives the new role all its repository data except the name; the source itself is
    // only read. Without one, the role starts from the defaults of CRepoRole.
    CRepoRole r;
    if (source)
        r = source->ToRepo();
    r.name = name;
    m_roles.push_back(std::make_unique<CJDRole>(m_manager, this, name));
    CJDRole* role = m_roles.back().get();
    role->Assign(r, true);
    m_roleMap[name] = role;
    return role;
}

// Needs the exact name, unlike the duplicate check in createRole. The role is moved to m_retired
// before its emptied slot is erased, so a pointer to it still works afterwards.
int CJDRelationDef::deleteRole(const wxString& name) {
    auto it = std::find_if(m_roles.begin(), m_roles.end(),
                           [&](const std::unique_ptr<CJDRole>& r) { return r->name() == name; });
    if (it == m_roles.end())
        throw CJDException(wxString::Format("Relationship '%s' has no participant named '%s'.",
                                            m_name, name));
    m_roleMap.erase(name);
    m_retired.push_back(std::move(*it));
    m_roles.erase(it);
    return 1;
}

int CJDRelationDef::Rename(const wxString& newName) {
    if (!m_bNewDef)
        throw CJDException(wxString::Format(
            "The relationship definition '%s' is stored on the server and cannot be renamed.",
            m_name));
    if (newName == m_name)
        return 1;
    if (!m_manager)
        throw CJDException("Not logged on to a server.");
    // The check runs while the old name is still in place, so an exception from it changes
    // nothing. The manager is told only after m_name is set, and gets the old name separately
    // because the object no longer knows it.
    m_manager->CheckNewRelationshipName(newName, this);
    wxString old = m_name;
    m_name = newName;
    m_manager->RelationshipRenamed(this, old);
    return 1;
}

void CJDRelationDef::setDBMSProperties(const DBMSProperties& p) {
    // Checked before the first assignment, so a refused type leaves all four settings unchanged.
    // The accepted values are -1, 0 and 1.
    if (p.m_nDBType < -1 || p.m_nDBType > 1)
        throw CJDException(wxString::Format("%d is not a database type of a relationship.",
                                            p.m_nDBType));
    m_strUrl = p.m_strUrl;
    m_nDBType = p.m_nDBType;
    m_strLogin = p.m_strLogin;
    m_strPassword = p.m_strPassword;
}

// Stores nothing: the definition keeps working through its manager, and this only confirms that
// the given server is the one logged on to.
void CJDRelationDef::setServerInterfacePtr(CJDServer* server) {
    if (!m_manager || !m_manager->IsLoggedOn() || !server ||
        server->name() != m_manager->GetServerName())
        throw CJDException(wxString::Format(
            "The relationship definition '%s' cannot be bound: not logged on to that server.",
            m_name));
}

int CJDRelationDef::Save() {
    CRepository* repo = m_manager ? m_manager->Repository() : nullptr;
    if (!repo) {
        // Logged on with the server gone: the text of that failure says why.
        bool down = m_manager && m_manager->IsLoggedOn() && !m_manager->GetLastError().empty();
        throw CJDException(down ? m_manager->GetLastError()
                                : wxString("Not logged on to a server."));
    }
    CRepoRelDef def = ToRepo();
    // The schema state is not taken back by a later save: a definition stored with it keeps it
    // even when m_bCreateRuntimeSchema is 0.
    if (m_bCreateRuntimeSchema || m_nStoredState == REPO_REL_SCHEMA)
        def.state = REPO_REL_SCHEMA;
    else
        def.state = REPO_REL_STORED;
    std::vector<CRepoChange> changes;
    bool duplicate = false;
    // m_strStoredName is the name of the last stored form and is empty for a definition made by
    // AssignNew. On failure no member of this definition has changed yet, so the caller can
    // correct it and save again.
    if (!repo->SaveRelationship(def, m_strStoredName, duplicate, changes)) {
        m_manager->RepositoryFailed();
        if (duplicate)
            throw CJDDuplicateEntityException(repo->Error());
        throw CJDException(repo->Error());
    }
    // isModified compares against this form from now on, and clearing m_bNewDef closes Rename.
    m_stored = std::make_unique<CRepoRelDef>(def);
    m_strStoredName = def.name;
    m_nStoredState = def.state;
    m_bNewDef = 0;
    for (auto& r : m_roles)
        r->ClearNew();
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
    return 1;
}

// Takes over an object that is out of use but may still be pointed to; null is ignored.
void CJDRelationDef::Retire(std::unique_ptr<CJDObj> obj) {
    if (obj)
        m_retired.push_back(std::move(obj));
}

void CJDRelationDef::Clear() {
    for (auto& r : m_roles)
        m_retired.push_back(std::move(r));
    m_roles.clear();
    m_roleMap.clear();
}

std::int64_t CJDRelationDef::StoredRevision() const { return m_stored ? m_stored->revision : 0; }

// Looks at the stored form, not at unsaved edits. The revision is compared on its own as well, so
// equal content under another revision does not match.
bool CJDRelationDef::IsStoredAs(const CRepoRelDef& def) const {
    return m_stored && *m_stored == def && m_stored->revision == def.revision;
}

// Unsaved edits are lost and the earlier roles are retired. The parameter is a copy, so it can be
// moved into m_stored; that has to stay after the last read of its fields.
void CJDRelationDef::Assign(CRepoRelDef def) {
    Clear();
    m_name = def.name;
    m_strVersion = def.version;
    m_bIdentity = def.identity ? 1 : 0;
    m_bStatic = def.isStatic ? 1 : 0;
    m_bCached = def.cached ? 1 : 0;
    m_strUrl = def.url;
    m_strLogin = def.login;
    m_strPassword = def.password;
    m_nDBType = CRepository::RelationIndexOf(def.dbType);
    for (const CRepoRole& r : def.roles) {
        if (FindRoleBlind(r.name))
            continue;  // a name stored twice by another program: the first stands
        m_roles.push_back(std::make_unique<CJDRole>(m_manager, this, r.name));
        m_roles.back()->Assign(r, false);
        m_roleMap[r.name] = m_roles.back().get();
    }
    m_strStoredName = def.name;
    m_nStoredState = def.state;
    m_stored = std::make_unique<CRepoRelDef>(std::move(def));
    m_bNewDef = 0;
    m_bCreateRuntimeSchema = 0;
}

// First loads the data as if it came from the server, then removes each trace of being stored.
// Afterwards isModified answers 1 and Rename is allowed.
void CJDRelationDef::AssignNew(const CRepoRelDef& def) {
    Assign(def);
    m_stored.reset();
    m_strStoredName.clear();
    m_nStoredState = 0;
    m_bNewDef = 1;
    // Assign marked the roles as stored, so each one takes its own data again, this time as new.
    for (auto& r : m_roles)
        r->Assign(r->ToRepo(), true);
}

CRepoRelDef CJDRelationDef::ToRepo() const {
    CRepoRelDef d;
    d.name = m_name;
    d.version = m_strVersion;
    d.identity = m_bIdentity != 0;
    d.isStatic = m_bStatic != 0;
    d.cached = m_bCached != 0;
    d.url = m_strUrl;
    d.login = m_strLogin;
    d.password = m_strPassword;
    d.dbType = CRepository::DbTypeFromRelationIndex(m_nDBType);
    // State and revision cannot be edited here, so they come from the stored form; a definition
    // without one gets REPO_REL_STORED and revision 0. Save then sets the state itself.
    d.state = m_stored ? m_stored->state : REPO_REL_STORED;
    d.revision = m_stored ? m_stored->revision : 0;
    d.roles.reserve(m_roles.size());
    for (const auto& r : m_roles)
        d.roles.push_back(r->ToRepo());
    return d;
}
