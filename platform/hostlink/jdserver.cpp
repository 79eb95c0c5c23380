#include "jdserver.h"

#include <set>
#include <vector>

#include "bodkit.h"
#include "datamanager.h"
#include "jdrelationdef.h"
#include "jdrelservice.h"
#include "repository.h"

CJDServer::CJDServer(CDataManager* manager, const wxString& name)
    : CJDObj(manager, JDOBJ_SERVER, name) {}

CJDServer::~CJDServer() = default;

CJDRelService* CJDServer::GetRelService(CJDRelationDef* definition, int refresh) {
    if (!definition || !m_manager->Repository() || m_manager->GetServerName() != m_name)
        return nullptr;
    auto it = m_relServices.find(definition);
    if (it != m_relServices.end() && !refresh)
        return it->second;
    m_services.push_back(std::make_unique<CJDRelService>(m_manager, this, definition));
    m_relServices[definition] = m_services.back().get();
    return m_services.back().get();
}

void CJDServer::DropRelServices() {
    m_relServices.clear();
    m_services.clear();
}

std::unique_ptr<wxArrayString> CJDServer::GetBOSpecs(const wxArrayString&) {
    return std::make_unique<wxArrayString>();
}

bool CJDServer::GetDiagramModelVersion(wxString& version) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_manager->GetServerName() != m_name) {
        m_manager->SetError(wxString::Format("Not logged on to server '%s'.", m_name));
        return false;
    }
    if (!repo->GetMeta("diagram_model_version", version)) {
        m_manager->RepositoryFailed();
        return false;
    }
    return true;
}

bool CJDServer::RegisterSpecs(const wxString& text) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_manager->GetServerName() != m_name) {
        m_manager->SetError(wxString::Format("Not logged on to server '%s'.", m_name));
        return false;
    }
    // The types the text names: the word after "BusinessObject" or "StartBO".
    std::vector<wxString> pending;
    StringMessage scan(text);
    wxString word;
    while (scan.nextToken(word))
        if ((word == "BusinessObject" || word == "StartBO") && scan.nextToken(word))
            pending.push_back(word);

    BusObjSpecDirectory& directory = getTheBusObjSpecDirectory();
    const int latest = QvVersion::getLATEST();
    const QvVersion version(latest, latest, latest);
    std::set<wxString> seen;
    while (!pending.empty()) {
        wxString type = pending.back();
        pending.pop_back();
        if (!seen.insert(type).second)
            continue;
        CRepoDef def;
        bool found = false;
        if (!repo->ReadDefinition(type, def, found)) {
            m_manager->RepositoryFailed();
            return false;
        }
        if (!found)
            continue;  // the reader reports the unknown type
        for (const CRepoAttr& a : def.attrs)
            if (!a.isSimple)
                pending.push_back(a.typeName);
        if (directory.find(type, version))
            continue;
        auto spec = std::make_unique<BusObjSpec>();
        spec->setName(def.name);
        spec->setMyVer(version);
        spec->setAppText(def.appText);
        for (const CRepoVerb& v : def.verbs)
            spec->addVerbsList(charStr(v.name, v.appText));
        std::vector<BOAttrType> attrs;
        for (const CRepoAttr& a : def.attrs) {
            BOAttrType t;
            t.setAttrib(a.name, BOAttrType::typeNumFromName(a.typeName), a.typeName, a.isKey,
                        a.isForeignKey, a.isRequired, a.relationType, wxAtoi(a.maxLength),
                        a.appText, a.defaultValue, a.cardinality, a.comment);
            attrs.push_back(t);
        }
        spec->setAttrList(std::move(attrs));
        directory.insert(std::move(spec));
    }
    return true;
}

wxString CJDServer::Convert(const wxString& text) {
    if (!RegisterSpecs(text))
        return wxString();
    wxString error, out;
    std::unique_ptr<BusinessObject> object = BusObjAndSpecSerializer::deSerialize(text, &error);
    if (!object || !object->toText(out, &error)) {
        m_manager->SetError("The business object cannot be read: " + error);
        return wxString();
    }
    return out;
}

wxString CJDServer::IsaveBO(const wxString& objectText) { return Convert(objectText); }

wxString CJDServer::IloadBO(const wxString& fileText) { return Convert(fileText); }
