/*
 * Keeps one business-object definition, read from the repository when first needed and cached from
 * then on. The getters go through Load, which passes what the repository returns to Assign and
 * leaves the text of a failure with the manager.
 */
#include "jdbusobjdef.h"

#include "datamanager.h"
#include "jdexception.h"
#include "repository.h"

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

// Ownership moves to m_retired, which leaves null pointers behind, so the owning lists are emptied
// too, together with the plain pointer lists that mirror them.
void CJDBusObjDef::Clear() {
    for (auto& a : m_attrs)
        m_retired.push_back(std::move(a));
    for (auto& v : m_verbs)
        m_retired.push_back(std::move(v));
    m_attrs.clear();
    m_verbs.clear();
    m_attrPtrs.clear();
    m_verbPtrs.clear();
}

void CJDBusObjDef::Assign(const CRepoDef& def) {
    Clear();
    m_strVersion = def.version;
    m_strAppText = def.appText;
    // m_attrPtrs follows m_attrs index for index. GetAttrs hands out the address of this member,
    // so a list obtained earlier shows the new attributes after a reread.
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

bool CJDBusObjDef::Load(bool bThrow) {
    if (m_bLoaded)
        return true;
    CRepository* repo = m_manager->Repository();
    CRepoDef def;
    bool found = false;
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
    } else if (!repo->ReadDefinition(m_name, def, found)) {
        // A repository that could not answer is handled by the manager; one that answered "not
        // there" supplies its own text.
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

CBODefAttr* CJDBusObjDef::GetAttribute(const wxString& attrName) {
    if (!Load(false))
        return nullptr;
    for (CBODefAttr* a : m_attrPtrs)
        if (a->name() == attrName)
            return a;
    return nullptr;
}

int CJDBusObjDef::Refresh(int) {
    bool wasLoaded = m_bLoaded;
    // Load returns at once while the flag is set. A failed read never reaches Assign, so the old
    // content is intact and restoring the flag is enough.
    m_bLoaded = false;
    if (Load(false))
        return 1;
    m_bLoaded = wasLoaded;  // keep what was read before when the server cannot say
    return 0;
}
