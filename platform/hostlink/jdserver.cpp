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
    : CJDObj(manager, JDOBJ_SERVER, name) {
    // The translator reads the definitions of this server while the manager is logged on to it.
    m_translator.SetDefinitionReader([this](const wxString& type, CRepoDef& def) {
        CRepository* repo = m_manager->Repository();
        bool found = false;
        return repo && m_manager->GetServerName() == m_name && repo->ReadDefinition(type, def, found) &&
               found;
    });
}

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

namespace {

// Whether `text` can be a value of a simple attribute of type `type` (the empty text always can;
// dates and texts take any text).
bool FitsType(const wxString& text, int type) {
    if (text.empty())
        return true;
    switch (type) {
    case BOTYPE_BOOLEAN: {
        wxString t = text.Lower();
        return t == "true" || t == "false" || t == "1" || t == "0";
    }
    case BOTYPE_INTEGER: {
        long long v = 0;
        return text.ToLongLong(&v);
    }
    case BOTYPE_FLOAT:
    case BOTYPE_DOUBLE: {
        double v = 0;
        return text.ToCDouble(&v);
    }
    default:
        return true;
    }
}

// The first simple value of `object` (and its children) that does not fit its type, as the path
// to it; empty when all fit.
wxString BadValue(const BusinessObject& object, const wxString& prefix, wxString& value,
                  wxString& typeName) {
    for (int i = 0; i < object.getAttrCount(); ++i) {
        const BOAttrType* desc = object.getAttrDesc(i);
        BOAttrValue v = object.getAttrValue(i);
        if (!desc || v.isNull())
            continue;
        const wxString path = prefix + desc->getName();
        if (v.isText()) {
            if (!FitsType(v.getText(), desc->getTypeNum())) {
                value = v.getText();
                typeName = desc->getTypeName();
                return path;
            }
        } else if (BusinessObject* child = v.getObject()) {
            wxString bad = BadValue(*child, path + "[0].", value, typeName);
            if (!bad.empty())
                return bad;
        } else if (BusObjContainer* c = v.getContainer()) {
            for (int j = 0; j < c->getObjectCount(); ++j)
                if (BusinessObject* child = c->getObject(j)) {
                    wxString bad =
                        BadValue(*child, wxString::Format("%s[%d].", path, j), value, typeName);
                    if (!bad.empty())
                        return bad;
                }
        }
    }
    return wxString();
}

}  // namespace

wxString CJDServer::CheckValues(const BusinessObject& object) {
    wxString value, typeName;
    wxString path = BadValue(object, wxString(), value, typeName);
    if (path.empty())
        return wxString();
    return wxString::Format("the value '%s' of attribute %s is not of type %s.", value, path,
                            typeName);
}

std::unique_ptr<BusObjSpec> CJDServer::MakeSpec(const CRepoDef& def) {
    const int latest = QvVersion::getLATEST();
    auto spec = std::make_unique<BusObjSpec>();
    spec->setName(def.name);
    spec->setMyVer(QvVersion(latest, latest, latest));
    spec->setAppText(def.appText);
    for (const CRepoVerb& v : def.verbs)
        spec->addVerbsList(charStr(v.name, v.appText));
    std::vector<BOAttrType> attrs;
    for (const CRepoAttr& a : def.attrs) {
        BOAttrType t;
        t.setAttrib(a.name, BOAttrType::typeNumFromName(a.typeName), a.typeName, a.isKey,
                    a.isForeignKey, a.isRequired, a.relationType, wxAtoi(a.maxLength), a.appText,
                    a.defaultValue, a.cardinality, a.comment);
        attrs.push_back(t);
    }
    spec->setAttrList(std::move(attrs));
    return spec;
}

bool CJDServer::BuildSpecs(std::vector<wxString> pending,
                           std::vector<std::unique_ptr<BusObjSpec>>& specs) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_manager->GetServerName() != m_name) {
        m_manager->SetError(wxString::Format("Not logged on to server '%s'.", m_name));
        return false;
    }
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
        auto spec = MakeSpec(def);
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
    wxString bad = CheckValues(*object);
    if (!bad.empty()) {
        m_manager->SetError("The business object cannot be converted: " + bad);
        return wxString();
    }
    return out;
}

wxString CJDServer::IsaveBO(const wxString& objectText) { return Convert(objectText); }

wxString CJDServer::IloadBO(const wxString& fileText) { return Convert(fileText); }
