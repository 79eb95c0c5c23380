// The objects that CDataManager hands out: the server, business-object definitions and maps.
#include "datamanager.h"
#include "jdexception.h"
#include "notices.h"
#include "repository.h"

int CJDObj::Refresh(int) { return m_manager && m_manager->IsLoggedOn() ? 1 : 0; }

// An attribute has no manager of its own, so GetManager answers null for it; it is read again only
// through the definition that holds it.
CBODefAttr::CBODefAttr(const CRepoAttr& a)
    : CJDObj(nullptr, JDOBJ_NONE, a.name),
      m_strTypeName(a.typeName),
      m_bIsKey(a.isKey),
      m_bIsForeignKey(a.isForeignKey),
      m_bIsRequired(a.isRequired),
      m_strAppText(a.appText),
      m_strMaxLength(a.maxLength),
      m_strDefaultValue(a.defaultValue),
      m_strRelationType(a.relationType),
      m_strCardinality(a.cardinality),
      m_strComment(a.comment),
      m_bIsSimple(a.isSimple) {}

CBODefVerb::CBODefVerb(const CRepoVerb& v)
    : CJDObj(nullptr, JDOBJ_NONE, v.name), m_strAppText(v.appText) {}

CJDBusObjDef::CJDBusObjDef(CDataManager* manager, const wxString& name)
    : CJDObj(manager, JDOBJ_BUSOBJ, name) {}

CJDBusObjDef::~CJDBusObjDef() = default;

// Moves the old parts to m_retired instead of destroying them, so pointers that callers got from
// GetAttrs, GetVerbs or GetAttribute stay valid after a reload. The pointer arrays themselves are
// emptied and refilled in place, so a loop over one of them must not span a Refresh.
void CJDBusObjDef::Clear() {
    for (auto& a : m_attrs)
        m_retired.push_back(std::move(a));
    for (auto& v : m_verbs)
        m_retired.push_back(std::move(v));
    // Moving out leaves null pointers behind in both vectors, so they still have to be emptied.
    m_attrs.clear();
    m_verbs.clear();
    m_attrPtrs.clear();
    m_verbPtrs.clear();
}

// Replaces the whole content. The pointer arrays mirror the owning vectors in the same order, and
// each raw pointer is taken after its object is in place.
void CJDBusObjDef::Assign(const CRepoDef& def) {
    Clear();
    m_strVersion = def.version;
    m_strAppText = def.appText;
    for (const CRepoAttr& a : def.attrs) {
        m_attrs.push_back(std::make_unique<CBODefAttr>(a));
        m_attrPtrs.push_back(m_attrs.back().get());
    }
    for (const CRepoVerb& v : def.verbs) {
        m_verbs.push_back(std::make_unique<CBODefVerb>(v));
        m_verbPtrs.push_back(m_verbs.back().get());
    }
    m_bLoaded = true;
}

// Reads the definition once; later calls answer from memory until Refresh drops m_bLoaded. Assign
// runs only after a complete read, so a failure leaves the earlier attributes and verbs untouched.
// Each failure goes through the manager first, which is where the text of the exception comes
// from.
bool CJDBusObjDef::Load(bool bThrow) {
    if (m_bLoaded)
        return true;
    CRepository* repo = m_manager->Repository();
    CRepoDef def;
    bool found = false;
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
    } else if (!repo->ReadDefinition(m_name, def, found)) {
        m_manager->RepositoryFailed();
    } else if (!found) {
        m_manager->SetError(repo->Error());
    } else {
        Assign(def);
        return true;
    }
    if (bThrow)
        throw CJDException(m_manager->GetLastError());
    return false;
}

const CBODefAttrArray* CJDBusObjDef::GetAttrs(int bThrow) {
    return Load(bThrow != 0) ? &m_attrPtrs : nullptr;
}

const CBODefVerbArray* CJDBusObjDef::GetVerbs(int bThrow) {
    return Load(bThrow != 0) ? &m_verbPtrs : nullptr;
}

// The name must match in case as well. Null means either that there is no such attribute or that
// the definition could not be read; this call does not throw to tell them apart.
CBODefAttr* CJDBusObjDef::GetAttribute(const wxString& attrName) {
    if (!Load(false))
        return nullptr;
    for (CBODefAttr* a : m_attrPtrs)
        if (a->name() == attrName)
            return a;
    return nullptr;
}

// Load returns at once while m_bLoaded is set, so the flag is dropped to force a new read. A
// definition that was never read stays unread after a failure, and the next GetAttrs tries again.
int CJDBusObjDef::Refresh(int) {
    bool wasLoaded = m_bLoaded;
    m_bLoaded = false;
    if (Load(false))
        return 1;
    m_bLoaded = wasLoaded;  // keep what was read before when the server cannot say
    return 0;
}

CJDMap::CJDMap(CDataManager* manager, const wxString& name, const wxString& version)
    : CJDObj(manager, JDOBJ_MAP, name), m_strVersion(version), m_strFormat(CurrentFormat()) {}

void CJDMap::Assign(const CRepoMapInfo& info) {
    m_strFormat = info.format;
    m_bCompiled = info.compiled;
    m_state = info.state;
    m_bNew = false;
}

// Letter case does not matter, but every format other than the current one counts as old.
bool CJDMap::IsPreXMLMap(const wxString& format) { return format.CmpNoCase(CurrentFormat()) != 0; }

// Writes to text only on success; on each failure the caller's string keeps its value and the
// reason is left with the manager.
bool CJDMap::LoadMap(wxString& text, bool packed) {
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
        return false;
    }
    wxString stored;
    bool storedPacked = false, found = false;
    if (!repo->ReadMapText(m_name, m_strVersion, stored, storedPacked, found)) {
        m_manager->RepositoryFailed();
        return false;
    }
    if (!found) {
        m_manager->SetError(repo->Error());
        return false;
    }
    // Nothing is converted here: the caller must ask for the form that is stored. Asking with
    // packed false for a packed map fails with "Map 'X' is stored packed."
    if (storedPacked != packed) {
        m_manager->SetError(wxString::Format("Map '%s' is stored %s.", m_name,
                                             storedPacked ? "packed" : "plain"));
        return false;
    }
    text = stored;
    return true;
}

bool CJDMap::SaveMap(const wxString& text, bool packed) {
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
        return false;
    }
    CJDMapContent content;
    // A text whose content cannot be read is still saved. The repository then gets null instead of
    // the three lists, which keeps "not known" apart from "known to be empty".
    bool known = m_manager->ReadMapContent(text, packed, content);
    std::vector<CRepoChange> changes;
    if (!repo->SaveMap(m_name, m_strVersion, text, packed, known ? &content.m_sourceTypes : nullptr,
                       known ? &content.m_destinationTypes : nullptr,
                       known ? &content.m_submaps : nullptr, changes)) {
        m_manager->RepositoryFailed();
        return false;
    }
    // The flags change only once the server has taken the text. Clearing m_bNew lets Refresh and
    // SetState work on this map from now on, and the compiled flag falls because the text it stood
    // for was replaced.
    m_bNew = false;
    m_bCompiled = false;
    m_strFormat = CurrentFormat();
    // Posted last, so whoever reacts to a notice by looking at this map finds the updated fields.
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
    return true;
}

// A map that was never saved answers 0 without asking the server and without setting an error
// text. On other failures the format, compiled flag and state read earlier stay as they were.
int CJDMap::Refresh(int) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_bNew)
        return 0;
    CRepoMapInfo info;
    bool found = false;
    if (!repo->ReadMapInfo(m_name, m_strVersion, info, found)) {
        m_manager->RepositoryFailed();
        return 0;
    }
    if (!found) {
        m_manager->SetError(repo->Error());
        return 0;
    }
    Assign(info);
    return 1;
}

int CJDMap::RefreshObjectState() { return Refresh(0); }

// Start and Stop both end here. A new map is refused before the server is asked, with the same
// text as when there is no connection. m_state follows only after the repository call succeeds,
// and before the notices go out.
int CJDMap::SetState(int state) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_bNew) {
        m_manager->SetError(wxString::Format("The server has no map '%s'.", m_name));
        return 0;
    }
    std::vector<CRepoChange> changes;
    bool found = false;
    if (!repo->SetMapState(m_name, m_strVersion, state, found, changes)) {
        m_manager->RepositoryFailed();
        return 0;
    }
    m_state = state;
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
    return 1;
}

int CJDMap::Stop() { return SetState(JDSTATE_STOPPED); }
int CJDMap::Start() { return SetState(JDSTATE_RUNNING); }
