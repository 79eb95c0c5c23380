#include "jdrelservice.h"

#include <algorithm>

#include <wx/datetime.h>

#include "bodkit.h"
#include "datamanager.h"
#include "jdexception.h"
#include "jdparticipant.h"
#include "jdrelationdef.h"
#include "jdrelinst.h"
#include "jdrole.h"
#include "jdrolebo.h"
#include "jdserver.h"
#include "repository.h"

namespace {

// Local time text of a repository time.
wxString TimeText(std::int64_t ms) {
    if (ms == 0)
        return wxString();
    return wxDateTime(wxLongLong(ms)).Format("%Y-%m-%d %H:%M:%S");
}

// A repository time of a local date and time; members out of range are clamped.
std::int64_t TimeOf(const DateDef* date) {
    if (!date)
        return 0;
    const int month = std::clamp(date->month, 0, 11);
    const int year = std::clamp(date->year, 1, 9999);
    const auto m = static_cast<wxDateTime::Month>(month);
    const int day = std::clamp(date->day, 1, static_cast<int>(wxDateTime::GetNumberOfDays(m, year)));
    wxDateTime t(static_cast<wxDateTime::wxDateTime_t>(day), m, year,
                 static_cast<wxDateTime::wxDateTime_t>(std::clamp(date->hour, 0, 23)),
                 static_cast<wxDateTime::wxDateTime_t>(std::clamp(date->minute, 0, 59)),
                 static_cast<wxDateTime::wxDateTime_t>(std::clamp(date->second, 0, 59)));
    return t.GetValue().GetValue();
}

const wxString kActionNames[] = {"", "Create", "Update", "Deactivate", "Activate", "Delete"};

wxString ActionName(int action) {
    return action >= 0 && action < static_cast<int>(std::size(kActionNames)) ? kActionNames[action]
                                                                             : wxString();
}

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

// Whether every simple value set in `query` has the same text in `object` (children alike).
bool Matches(const BusinessObject& query, const BusinessObject* object) {
    for (int i = 0; i < query.getAttrCount(); ++i) {
        BOAttrValue q = query.getAttrValue(i);
        if (q.isNull())
            continue;
        const BOAttrType* desc = query.getAttrDesc(i);
        if (!object || !desc)
            return false;
        BOAttrValue o = object->getAttrValue(desc->getName());
        if (q.isText()) {
            if (!o.isText() || o.getText() != q.getText())
                return false;
        } else if (BusinessObject* child = q.getObject()) {
            if (!Matches(*child, o.getObject()))
                return false;
        } else if (BusObjContainer* c = q.getContainer()) {
            BusObjContainer* oc = o.getContainer();
            for (int j = 0; j < c->getObjectCount(); ++j)
                if (BusinessObject* child = c->getObject(j))
                    if (!Matches(*child, oc ? oc->getObject(j) : nullptr))
                        return false;
        }
    }
    return true;
}

// Texts set in `query` made of letters and digits only: every matching value's text holds them.
void CollectHints(const BusinessObject& query, std::vector<wxString>& hints) {
    for (int i = 0; i < query.getAttrCount(); ++i) {
        BOAttrValue q = query.getAttrValue(i);
        if (q.isText()) {
            wxString t = q.getText();
            bool plain = !t.empty();
            for (wxUniChar c : t)
                if (!(c < 128 && isalnum(static_cast<int>(c.GetValue()))))
                    plain = false;
            if (plain)
                hints.push_back(t);
        } else if (BusinessObject* child = q.getObject()) {
            CollectHints(*child, hints);
        } else if (BusObjContainer* c = q.getContainer()) {
            for (int j = 0; j < c->getObjectCount(); ++j)
                if (BusinessObject* child = c->getObject(j))
                    CollectHints(*child, hints);
        }
    }
}

}  // namespace

CJDRelService::CJDRelService(CDataManager* manager, CJDServer* server, CJDRelationDef* definition)
    : CJDObj(manager, JDOBJ_RELSERVICE, definition ? definition->name() : wxString()),
      m_server(server),
      m_def(definition) {}

CJDRelService::~CJDRelService() { ClearRelInsts(); }

CRepository& CJDRelService::Repo() {
    CRepository* repo = m_manager ? m_manager->Repository() : nullptr;
    if (!repo || !m_server || m_manager->GetServerName() != m_server->name())
        throw CJDException(wxString::Format("Not logged on to server '%s'.",
                                            m_server ? m_server->name() : wxString()));
    return *repo;
}

void CJDRelService::Failed() {
    CRepository* repo = m_manager->Repository();
    wxString text = repo ? repo->Error() : wxString("The server cannot be reached.");
    if (repo && repo->LastFailureUnreachable())
        m_manager->RepositoryFailed();
    m_manager->SetError(text);
    throw CJDException(text);
}

int CJDRelService::init() {
    SetAll();
    ClearRelInsts();
    // The participants' business objects are read against the server's specifications.
    wxArrayString names;
    if (m_def)
        for (const auto& [name, role] : *m_def->getRoles())
            if (auto* bo = dynamic_cast<CJDRoleBO*>(role->getRoleType()))
                names.Add(bo->getBusinessObjectName().BeforeFirst('.'));
    if (!names.empty() && m_server)
        m_server->RegisterBOSpecs(names);
    return 1;
}

void CJDRelService::SetAll() { m_mode = SelectAll; }

void CJDRelService::SetIdRange(long from, long to) {
    m_mode = SelectIdRange;
    m_from = from;
    m_to = to;
}

void CJDRelService::SetPartRange(const wxString& role, const wxString& value) {
    m_mode = SelectPartValue;
    m_role = role;
    m_value = value;
}

CRepoInstQuery CJDRelService::Query() const {
    CRepoInstQuery q;
    switch (m_mode) {
    case SelectAll:
        q.mode = CRepoInstQuery::All;
        break;
    case SelectIdRange:
        q.mode = CRepoInstQuery::IdRange;
        q.from = m_from;
        q.to = m_to;
        break;
    case SelectPartValue: {
        q.mode = CRepoInstQuery::PartValue;
        q.role = m_role;
        q.value = m_value;
        CJDRole* role = m_def ? m_def->FindRole(m_role) : nullptr;
        if (!role)
            throw CJDException(wxString::Format("The relationship '%s' has no participant '%s'.",
                                                name(), m_role));
        if (!dynamic_cast<CJDRoleBO*>(role->getRoleType()))
            break;  // data: the value itself
        wxString why;
        std::shared_ptr<BusinessObject> query = BusinessObject::fromText(m_value, &why);
        if (!query)
            throw CJDException("The participant value to retrieve by cannot be read: " + why);
        CollectHints(*query, q.hints);
        q.accept = [query](const wxString& value) {
            std::unique_ptr<BusinessObject> object = BusinessObject::fromText(value);
            return object && Matches(*query, object.get());
        };
        break;
    }
    }
    return q;
}

std::unique_ptr<CJDParticipant> CJDRelService::FromRepo(const CRepoPart& part,
                                                        CJDRelInst* parent) const {
    CJDRole* role = m_def ? m_def->FindRole(part.role) : nullptr;
    auto p = std::make_unique<CJDParticipant>(part.role, role, parent);
    p->AssignStored(part.id, static_cast<long>(part.instId), part.value, TimeText(part.modified),
                    ActionName(part.action), part.active);
    return p;
}

CRepoPart CJDRelService::ToRepo(const CJDParticipant& participant) const {
    CJDRole* role = participant.getRole();
    if (!role || !m_def || m_def->FindRole(role->name()) != role)
        throw CJDException(wxString::Format("The relationship '%s' has no participant '%s'.",
                                            name(), participant.name()));
    CRepoPart part;
    part.id = participant.GetServerId();
    part.instId = participant.getInstanceId();
    part.role = role->name();
    if (auto* bo = dynamic_cast<CJDRoleBO*>(role->getRoleType())) {
        BusinessObject* object = participant.getPartDataObj();
        const wxString type = bo->getBusinessObjectName();
        if (!object || (!type.Contains(".") && object->getName() != type))
            throw CJDException(wxString::Format(
                "The participant '%s' must hold a business object of type %s.", part.role, type));
        wxString value, typeName;
        wxString bad = BadValue(*object, wxString(), value, typeName);
        if (!bad.empty())
            throw CJDException(wxString::Format(
                "The value '%s' of attribute %s of participant '%s' is not of type %s.", value,
                bad, part.role, typeName));
        wxString error;
        if (!object->toText(part.value, &error))
            throw CJDException(wxString::Format(
                "The business object of participant '%s' cannot be stored: %s", part.role,
                error));
    } else {
        part.value = participant.getPartData();
    }
    return part;
}

void CJDRelService::IretrieveRelationshipInstance() {
    CRepository& repo = Repo();
    CRepoInstQuery query = Query();
    std::vector<CRepoInst> stored;
    if (query.mode == CRepoInstQuery::IdRange && query.from > query.to) {
        ClearRelInsts();
        return;
    }
    if (!repo.ReadInstances(name(), query, stored))
        Failed();
    ClearRelInsts();
    m_insts.reserve(stored.size());
    const int identity = m_def ? m_def->isIdentity() : 0;
    for (const CRepoInst& i : stored) {
        auto* inst = new CJDRelInst(name(), m_def, static_cast<long>(i.id), identity, this);
        m_insts.push_back(inst);
        for (const CRepoPart& p : i.parts)
            inst->AddParticipant(FromRepo(p, inst));
    }
}

long CJDRelService::ICountRelationshipInstances() {
    CRepository& repo = Repo();
    CRepoInstQuery query = Query();
    if (query.mode == CRepoInstQuery::IdRange && query.from > query.to)
        return 0;
    std::int64_t count = 0;
    if (!repo.CountInstances(name(), query, count))
        Failed();
    return static_cast<long>(count);
}

void CJDRelService::AddRelInst(CJDRelInst* instance) {
    if (instance)
        m_insts.push_back(instance);
}

bool CJDRelService::RemoveRelInst(CJDRelInst* instance) {
    for (auto it = m_insts.begin(); it != m_insts.end(); ++it)
        if (*it == instance) {
            m_insts.erase(it);
            delete instance;
            return true;
        }
    return false;
}

void CJDRelService::ClearRelInsts() {
    for (CJDRelInst* i : m_insts)
        delete i;
    m_insts.clear();
}

void CJDRelService::IcreateRelationshipInstance(CJDRelInst* instance,
                                                CJDParticipant* participant) {
    if (!instance || !participant)
        throw CJDException("No relationship instance or participant to store.");
    CRepository& repo = Repo();
    CRepoPart part = ToRepo(*participant);
    if (!repo.CreateInstance(name(), part))
        Failed();
    instance->setInstanceID(static_cast<long>(part.instId));
    participant->setInstanceId(static_cast<long>(part.instId));
    participant->SetStored(part.id, TimeText(part.modified));
}

void CJDRelService::IaddParticipantInstance(CJDRelInst* instance, CJDParticipant* participant) {
    if (!instance || !participant)
        throw CJDException("No relationship instance or participant to store.");
    if (instance->getInstanceID() < 0)
        throw CJDException("The relationship instance is not stored yet: store it first.");
    CRepository& repo = Repo();
    CRepoPart part = ToRepo(*participant);
    part.instId = instance->getInstanceID();
    if (!repo.AddParticipant(name(), part))
        Failed();
    participant->setInstanceId(static_cast<long>(part.instId));
    participant->SetStored(part.id, TimeText(part.modified));
}

void CJDRelService::IupdateParticipantInstance(CJDRelInst*, CJDParticipant* participant) {
    if (!participant)
        throw CJDException("No participant to store.");
    CRepository& repo = Repo();
    CRepoPart part = ToRepo(*participant);
    if (!repo.UpdateParticipant(name(), part))
        Failed();
    participant->SetStored(part.id, TimeText(part.modified));
}

void CJDRelService::IdeleteASpecificParticipantInstance(CJDRelInst*, CJDParticipant* participant,
                                                        int deactivate) {
    if (!participant)
        throw CJDException("No participant to delete.");
    CRepository& repo = Repo();
    CRepoPart part;
    part.id = participant->GetServerId();
    part.instId = participant->getInstanceId();
    if (!repo.DeleteParticipant(name(), part, deactivate != 0))
        Failed();
    participant->SetStored(part.id, TimeText(part.modified));
}

void CJDRelService::IactivateParticipantInstance(CJDRelInst*, CJDParticipant* participant) {
    if (!participant)
        throw CJDException("No participant to activate.");
    CRepository& repo = Repo();
    CRepoPart part;
    part.id = participant->GetServerId();
    part.instId = participant->getInstanceId();
    if (!repo.ActivateParticipant(name(), part))
        Failed();
    participant->SetStored(part.id, TimeText(part.modified));
}

void CJDRelService::IretrieveParticipantActivity(
    const DateDef* from, const DateDef* to, const wxString& role,
    std::vector<std::unique_ptr<CJDParticipant>>& list) {
    CRepository& repo = Repo();
    std::vector<CRepoPart> parts;
    if (!repo.ReadParticipantActivity(name(), role, TimeOf(from), TimeOf(to), parts))
        Failed();
    for (const CRepoPart& p : parts)
        list.push_back(FromRepo(p, nullptr));
}

void CJDRelService::IreverseParticipantActivity(const wxString& role, const DateDef* date) {
    CRepository& repo = Repo();
    if (!repo.ReverseParticipantActivity(name(), role, TimeOf(date)))
        Failed();
}

void CJDRelService::IretrieveDeactivatedParticipantInstance(
    const wxString& role, std::vector<std::unique_ptr<CJDRelInst>>& list) {
    CRepository& repo = Repo();
    std::vector<CRepoInst> stored;
    if (!repo.ReadDeactivatedParticipants(name(), role, stored))
        Failed();
    const int identity = m_def ? m_def->isIdentity() : 0;
    for (const CRepoInst& i : stored) {
        auto inst = std::make_unique<CJDRelInst>(name(), m_def, static_cast<long>(i.id), identity);
        for (const CRepoPart& p : i.parts)
            inst->AddParticipant(FromRepo(p, inst.get()));
        list.push_back(std::move(inst));
    }
}

void CJDRelService::BeginSave() {
    if (!Repo().BeginInstanceBatch())
        Failed();
}

void CJDRelService::EndSave() {
    if (!Repo().EndInstanceBatch(true))
        Failed();
}
