#include "jdserver.h"

#include <algorithm>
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

bool CJDServer::BuildSpecs(std::vector<wxString> pending,
                           std::vector<std::unique_ptr<BusObjSpec>>& specs) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_manager->GetServerName() != m_name) {
        m_manager->SetError(wxString::Format("Not logged on to server '%s'.", m_name));
        return false;
    }
    const int latest = QvVersion::getLATEST();
    const QvVersion version(latest, latest, latest);
    std::set<wxString> seen;
    std::reverse(pending.begin(), pending.end());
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
        specs.push_back(std::move(spec));
    }
    return true;
}

bool CJDServer::RegisterBOSpecs(const wxArrayString& names) {
    std::vector<std::unique_ptr<BusObjSpec>> specs;
    if (!BuildSpecs(std::vector<wxString>(names.begin(), names.end()), specs))
        return false;
    BusObjSpecDirectory& directory = getTheBusObjSpecDirectory();
    for (auto& spec : specs)
        if (!directory.find(spec->getName(), spec->getVersion()))
            directory.insert(std::move(spec));
    return true;
}

bool CJDServer::RegisterSpecs(const wxString& text) {
    // The types the text names: the word after "BusinessObject" or "StartBO".
    wxArrayString names;
    StringMessage scan(text);
    wxString word;
    while (scan.nextToken(word))
        if ((word == "BusinessObject" || word == "StartBO") && scan.nextToken(word))
            names.Add(word);
    return RegisterBOSpecs(names);
}

std::unique_ptr<wxArrayString> CJDServer::GetBOSpecs(const wxArrayString& names) {
    std::vector<std::unique_ptr<BusObjSpec>> specs;
    if (!BuildSpecs(std::vector<wxString>(names.begin(), names.end()), specs))
        return nullptr;
    auto texts = std::make_unique<wxArrayString>();
    for (const auto& spec : specs) {
        wxString error;
        std::unique_ptr<StringMessage> message = spec->toStringMessage(&error);
        if (!message) {
            m_manager->SetError(wxString::Format("The specification of %s cannot be written: %s",
                                                 spec->getName(), error));
            return nullptr;
        }
        texts->Add(message->toString());
    }
    return texts;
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
