// CDataManager: relationship definitions (the definitions handed out, new ones, deleting) and
// the global default database settings of relationships.
#include "datamanager.h"

#include <set>

#include "jdexception.h"
#include "notices.h"
#include "repository.h"

namespace {

const char* const kNotLoggedOn = "Not logged on to a server.";

}  // namespace

// On failure nothing is merged: the definitions read earlier, their map and the stale flag stay as
// they were, so a stale list is read again at the next request.
bool CDataManager::LoadRelationships() {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = kNotLoggedOn;
        return false;
    }
    // The mark first: what is stored after it makes the next refresh read again.
    std::vector<CRepoRelDef> stored;
    CRepository::StorageMark mark;
    wxArrayString unreadable;
    if (!repo->ReadStorageMark(mark) || !repo->ReadAllRelationships(stored, &unreadable)) {
        RepositoryFailed();
        return false;
    }
    // The read can succeed and still list definitions it had to leave out. Only then is the
    // repository's error text taken as the reason; otherwise the reason is cleared.
    MergeRelationships(stored, mark, unreadable, unreadable.empty() ? wxString() : repo->Error());
    return true;
}

bool CDataManager::IsRelationshipUnreadable(const wxString& name) const {
    return m_relUnreadable.count(name) != 0;
}

void CDataManager::MergeRelationships(std::vector<CRepoRelDef>& stored,
                                      const std::pair<std::int64_t, std::int64_t>& mark,
                                      const wxArrayString& unreadable,
                                      const wxString& unreadableWhy) {
    // Replaced before the merging starts, because the removal loop at the end asks
    // IsRelationshipUnreadable, which must answer for this read and not for the previous one.
    m_relUnreadable.clear();
    m_relUnreadable.insert(unreadable.begin(), unreadable.end());
    m_strRelUnreadable = unreadableWhy;
    // The manager's stored definitions by the case-blind key of the name they were stored under.
    std::map<wxString, CJDRelationDef*> byStoredName;
    // Keyed by stored name, not current name: a definition stored as "Cust" and renamed here to
    // "Client" without saving still meets its row "Cust". New definitions have no stored name and
    // are left out, so no row is matched to them.
    for (auto& [name, def] : m_relDefs)
        if (!def->StoredName().empty())
            byStoredName[CRepository::NameKey(def->StoredName())] = def.get();
    // Collects every definition that has a row in this read, including those left untouched, so
    // that the removal loop does not take them for deleted.
    std::set<CJDRelationDef*> onServer;
    for (CRepoRelDef& d : stored) {
        auto it = byStoredName.find(CRepository::NameKey(d.name));
        CJDRelationDef* def = it != byStoredName.end() ? it->second : nullptr;
        if (def) {
            onServer.insert(def);
            // A definition changed and not saved keeps its changes; the others follow the server.
            if (def->IsStoredAs(d) || def->isModified())
                continue;
            // Copied before Assign, which may change the name. If the row "Cust" is now spelled
            // "CUST", the case-blind key still finds the definition, and the entry in m_relDefs
            // must move to the new spelling.
            wxString old = def->name();
            def->Assign(std::move(d));
            if (old != def->name())
                RelationshipRenamed(def, old);
            continue;
        }
        auto slot = m_relDefs.find(d.name);
        if (slot != m_relDefs.end())
            continue;  // a new definition of this program bears that name: it stays
        // The name is needed again as the key after `d` has been moved from.
        wxString name = d.name;
        auto made = std::make_unique<CJDRelationDef>(this, name);
        made->Assign(std::move(d));
        onServer.insert(made.get());
        // Moving the owner does not move the object, so the pointer just put in onServer stays
        // right.
        m_relDefs[name] = std::move(made);
    }
    // Stored definitions that another program deleted go, unless they hold unsaved changes; those
    // that could not be read stay as they are.
    for (auto it = m_relDefs.begin(); it != m_relDefs.end();) {
        // A definition goes only if it was stored once, has no row now, has no unsaved changes and
        // was not reported unreadable. New definitions fail the first test and stay.
        CJDRelationDef* def = it->second.get();
        if (!def->StoredName().empty() && !onServer.count(def) && !def->isModified() &&
            !IsRelationshipUnreadable(def->StoredName())) {
            // Ownership passes to Retire before the entry is erased; erasing first would destroy
            // an object that callers may still hold.
            Retire(std::move(it->second));
            it = m_relDefs.erase(it);
        } else {
            ++it;
        }
    }
    m_relStale = false;
    m_relMark = mark;
    m_relNames.reset();
    RebuildRelationshipMap();
}

// Compares for equality only. A mark that cannot be read counts as a change, so the caller goes on
// to a full read, which reports the failure.
bool CDataManager::RelationshipsUnchanged() {
    CRepository::StorageMark now;
    CRepository* repo = Repository();
    return repo && repo->ReadStorageMark(now) && now == m_relMark;
}

void CDataManager::RebuildRelationshipMap() {
    if (!m_relDefMap)
        m_relDefMap = std::make_unique<CJDRelationDefMap>();
    // Emptied and refilled rather than replaced, so a map pointer handed out earlier stays usable.
    // Iterators into it do not: a caller looping over the map must not add, rename or delete
    // definitions meanwhile.
    m_relDefMap->clear();
    for (auto& [name, def] : m_relDefs)
        (*m_relDefMap)[name] = def.get();
}

CJDRelationDefMap* CDataManager::GetRelationshipDefs(int refresh) {
    if (!Repository()) {
        m_strError = kNotLoggedOn;
        return nullptr;
    }
    // With `refresh` 0 a list that is not stale is returned without asking the repository; with 1
    // the mark is read, and an equal mark still saves the full read.
    const bool current = !m_relStale && m_relDefMap && (!refresh || RelationshipsUnchanged());
    if (!current && !LoadRelationships())
        return nullptr;
    return m_relDefMap.get();
}

int CDataManager::RefreshRelationshipDefinitions() { return GetRelationshipDefs(1) ? 1 : 0; }

CJDRelationDef* CDataManager::GetRelationshipDef(const wxString& name, int bThrow) {
    CJDRelationDefMap* defs = GetRelationshipDefs(0);
    if (defs) {
        auto it = defs->find(name);
        if (it != defs->end())
            return it->second;
        // Set only when the list was available; otherwise the text left by GetRelationshipDefs
        // stays and is what gets thrown.
        m_strError = wxString::Format("The server has no relationship definition '%s'.", name);
    }
    if (bThrow)
        throw CJDException(m_strError);
    return nullptr;
}

wxArrayString* CDataManager::GetRelationshipNames(int refresh) {
    CJDRelationDefMap* defs = GetRelationshipDefs(refresh);
    if (!defs)
        return nullptr;
    // Built on demand, sorted because the map is. Merging, adding, renaming and deleting reset it,
    // which frees the array, so a returned pointer lasts only until then.
    if (!m_relNames) {
        m_relNames = std::make_unique<wxArrayString>();
        for (const auto& [name, def] : *defs)
            m_relNames->push_back(name);
    }
    return m_relNames.get();
}

void CDataManager::CheckNewRelationshipName(const wxString& name, const CJDRelationDef* except) {
    CRepository* repo = Repository();
    if (!repo)
        throw CJDException(kNotLoggedOn);
    wxString why;
    if (!CRepository::IsValidRelationName(name, &why))
        throw CJDException(
            wxString::Format("'%s' cannot name a relationship definition: %s.", name, why));
    wxString key = CRepository::NameKey(name);
    // Keys are compared, so "CUST" is refused while "Cust" exists. `except` keeps a definition
    // being renamed from colliding with itself.
    for (const auto& [n, def] : m_relDefs)
        if (def.get() != except && CRepository::NameKey(n) == key)
            throw CJDDuplicateEntityException(wxString::Format(
                "A relationship definition named '%s' already exists.", n));
    bool exists = false;
    wxString stored;
    if (!repo->RelationshipExists(name, exists, &stored)) {
        RepositoryFailed();
        throw CJDException(m_strError);
    }
    if (exists)
        throw CJDDuplicateEntityException(wxString::Format(
            "A relationship definition named '%s' already exists on the server.", stored));
}

void CDataManager::RelationshipRenamed(CJDRelationDef* def, const wxString& oldName) {
    auto it = m_relDefs.find(oldName);
    // The entry moves only if it really holds `def`. The owner is taken out before the erase,
    // which would otherwise destroy the definition.
    if (it != m_relDefs.end() && it->second.get() == def) {
        std::unique_ptr<CJDRelationDef> owned = std::move(it->second);
        m_relDefs.erase(it);
        m_relDefs[def->name()] = std::move(owned);
    }
    m_relNames.reset();
    RebuildRelationshipMap();
}

CJDRelationDef* CDataManager::AddRelationshipDef(const wxString& name) {
    return AddRelationshipDef(nullptr, name);
}

CJDRelationDef* CDataManager::AddRelationshipDef(CJDRelationDef* source, const wxString& name) {
    if (!GetRelationshipDefs(0))
        throw CJDException(m_strError);
    CheckNewRelationshipName(name, nullptr);
    CRepoRelDef d;
    if (source)
        d = source->ToRepo();
    // A copy brings its source's name along, so the new name is set afterwards.
    d.name = name;
    auto def = std::make_unique<CJDRelationDef>(this, name);
    def->AssignNew(d);
    CJDRelationDef* out = def.get();
    m_relDefs[name] = std::move(def);
    m_relNames.reset();
    RebuildRelationshipMap();
    return out;
}

int CDataManager::DeleteRelationshipDef(const wxString& name, int onServer) {
    if (!GetRelationshipDefs(0))
        throw CJDException(m_strError);
    auto it = m_relDefs.find(name);
    if (it == m_relDefs.end())
        throw CJDException(
            wxString::Format("There is no relationship definition named '%s'.", name));
    CJDRelationDef* def = it->second.get();
    // The row is addressed by its stored name, which differs from `name` after an unsaved rename.
    // Everything that can throw comes before the definition is dropped below.
    if (onServer && !def->StoredName().empty()) {
        CRepository* repo = Repository();
        std::vector<CRepoChange> changes;
        bool found = false;
        // Not found: another program deleted it already, which is what was asked. Refused when
        // another session saved it, or stored one anew under its name, since it was read here.
        if (!repo->DeleteRelationship(def->StoredName(), found, changes,
                                      def->StoredRevision())) {
            RepositoryFailed();
            throw CJDException(m_strError);
        }
        for (const CRepoChange& c : changes)
            PostNotice(c.message, c.type, c.name, c.state);
    }
    Retire(std::move(it->second));
    m_relDefs.erase(it);
    m_relNames.reset();
    RebuildRelationshipMap();
    return 1;
}

CJDRelGlobalDefaults* CDataManager::GetRelGlobalDefs(int) {
    if (!Repository())
        throw CJDException(kNotLoggedOn);
    if (!m_relGlobals)
        m_relGlobals = std::make_unique<CJDRelGlobalDefaults>(this);
    return m_relGlobals.get();
}

int CDataManager::IgetRelationshipState(const wxString& name, const wxString& version) {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = kNotLoggedOn;
        return 0;
    }
    // Read straight from the repository, so unsaved changes in the manager's own definition do not
    // show.
    CRepoRelDef def;
    bool found = false;
    if (!repo->ReadRelationship(name, def, found)) {
        RepositoryFailed();
        return 0;
    }
    // The name must match exactly, and an empty `version` accepts whichever is stored. Unlike the
    // failures above, this 0 leaves the last error text alone.
    if (!found || def.name != name || (!version.empty() && def.version != version))
        return 0;
    return def.state;
}
