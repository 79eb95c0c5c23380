/*
 * Runs relationship instance calls against the repository of the server logged on to and owns the
 * list of instances that retrieval fills. A caller picks a selection with SetAll, SetIdRange or
 * SetPartRange, and Query turns it into the repository's form for the next retrieve or count.
 * Retrieval fills compact sets and builds instances over them; storing goes the other way through
 * ToRepo and writes new IDs and revisions back into the objects. Repository errors end in Failed,
 * which throws. Successful changes end in Changed, whose notice BeginSave and EndSave hold back
 * until the outermost save ends.
 */
#include "jdrelservice.h"

#include <algorithm>
#include <thread>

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
#include "notices.h"
#include "repository.h"

namespace {

// A repository time of a local date and time; members out of range are clamped.
std::int64_t TimeOf(const DateDef* date) {
    if (!date)
        return 0;
    const int month = std::clamp(date->month, 0, 11);
    const int year = std::clamp(date->year, 1, 9999);
    const auto m = static_cast<wxDateTime::Month>(month);
    // The day's limit depends on the clamped month and year, so these come first: day 31 in month
    // 1 (February, as months count from 0) of 2023 becomes 28.
    const int days = static_cast<int>(wxDateTime::GetNumberOfDays(m, year));
    const int day = std::clamp(date->day, 1, days);
    wxDateTime t(static_cast<wxDateTime::wxDateTime_t>(day), m, year,
                 static_cast<wxDateTime::wxDateTime_t>(std::clamp(date->hour, 0, 23)),
                 static_cast<wxDateTime::wxDateTime_t>(std::clamp(date->minute, 0, 59)),
                 static_cast<wxDateTime::wxDateTime_t>(std::clamp(date->second, 0, 59)));
    return t.GetValue().GetValue();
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
        // Looked up by name, so the two objects may list their attributes in different orders.
        BOAttrValue o = object->getAttrValue(desc->getName());
        if (q.isText()) {
            if (!o.isText() || o.getText() != q.getText())
                return false;
        } else if (BusinessObject* child = q.getObject()) {
            if (!Matches(*child, o.getObject()))
                return false;
        } else if (BusObjContainer* c = q.getContainer()) {
            BusObjContainer* oc = o.getContainer();
            // Children are compared by position, child 2 only with child 2. A missing counterpart
            // is passed as null, which fails once the query child has a value set.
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
            // "AB12" becomes a hint, while "A-1" and an empty text do not; those are left to
            // Matches alone.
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
    // The manager may be logged on to another server than the one this service was made for; its
    // repository must not be used then.
    if (!repo || !m_server || m_manager->GetServerName() != m_server->name())
        throw CJDException(wxString::Format("Not logged on to server '%s'.",
                                            m_server ? m_server->name() : wxString()));
    return *repo;
}

// Never returns: callers go straight on to their success path after it. The error text is copied
// before RepositoryFailed is called, so the message does not depend on what that does to the
// repository.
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
    // Only the part of a type name before the first dot is registered: "Order.Create" gives Order,
    // and a name without a dot is used whole.
    if (m_def)
        for (const auto& [name, role] : *m_def->getRoles())
            if (auto* bo = dynamic_cast<CJDRoleBO*>(role->getRoleType()))
                names.Add(bo->getBusinessObjectName().BeforeFirst('.'));
    if (!names.empty() && m_server)
        m_server->RegisterBOSpecs(names);
    return 1;
}

void CJDRelService::SetAll() { m_mode = SelectAll; }

// Only recorded here; a range with `from` above `to` is accepted and later yields an empty result
// without a query.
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
        // The shared pointer keeps the parsed query alive in each copy of the function. A stored
        // value that cannot be parsed is not accepted.
        q.accept = [query](const std::string& value) {
            std::unique_ptr<BusinessObject> object =
                BusinessObject::fromText(wxString::FromUTF8(value));
            return object && Matches(*query, object.get());
        };
        break;
    }
    }
    return q;
}

std::unique_ptr<CJDParticipant> CJDRelService::FromRepo(CRepoPart& part,
                                                        CJDRelInst* parent) const {
    CJDRole* role = m_def ? m_def->FindRole(part.role) : nullptr;
    auto p = std::make_unique<CJDParticipant>(part.role, role, parent);
    // The value is moved out, so the caller's part is spent afterwards.
    p->AssignStored(part.id, static_cast<long>(part.instId), std::move(part.value),
                    part.modified, part.action, part.active, part.revision);
    return p;
}

CRepoPart CJDRelService::ToRepo(const CJDParticipant& participant) const {
    CJDRole* role = participant.getRole();
    // Finding the same name is not enough: the lookup must give this very role object, so a role
    // of another definition, or one already removed from this one, is refused.
    if (!role || !m_def || m_def->FindRole(role->name()) != role)
        throw CJDException(wxString::Format("The relationship '%s' has no participant '%s'.",
                                            name(), participant.name()));
    CRepoPart part;
    part.id = participant.GetServerId();
    part.revision = participant.GetStoredRevision();
    part.instId = participant.getInstanceId();
    part.role = role->name();
    if (auto* bo = dynamic_cast<CJDRoleBO*>(role->getRoleType())) {
        BusinessObject* object = participant.getPartDataObj();
        const wxString type = bo->getBusinessObjectName();
        // A type name holding a dot is not compared with the object's name: for type "Order" the
        // object must be named Order, while for "Order.Create" any object passes this test.
        if (!object || (!type.Contains(".") && object->getName() != type))
            throw CJDException(wxString::Format(
                "The participant '%s' must hold a business object of type %s.", part.role, type));
        // An empty text means no complaint. This check and toText run before the repository is
        // asked to store, so a bad participant changes nothing there.
        wxString bad = CJDServer::CheckValues(*object);
        if (!bad.empty())
            throw CJDException(wxString::Format("Participant '%s': %s", part.role, bad));
        wxString error;
        wxString text;
        if (!object->toText(text, &error))
            throw CJDException(wxString::Format(
                "The business object of participant '%s' cannot be stored: %s", part.role,
                error));
        part.value = text.utf8_string();
    } else {
        part.value = participant.getPartData().utf8_string();
    }
    return part;
}

void CJDRelService::IretrieveRelationshipInstance() {
    CRepository& repo = Repo();
    CRepoInstQuery query = Query();
    if (query.mode == CRepoInstQuery::IdRange && query.from > query.to) {
        ClearRelInsts();
        return;
    }
    // A large ID range is read in pieces side by side (CRepository::ReadInstanceRowsInPieces), each
    // into a compact set of its own that its instances share; each instance makes its participant
    // objects when they are first asked for.
    int pieces = 1;
    if (query.mode == CRepoInstQuery::IdRange) {
        // IDs 1 to 100000 at 25000 a piece ask for 4 pieces, fewer if kMostPieces or the number of
        // cores is lower; 30000 IDs stay in one. hardware_concurrency may answer 0, which counts
        // as one core.
        const std::int64_t ids = query.to - query.from + 1;
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        pieces = static_cast<int>(std::clamp<std::int64_t>(ids / std::max<std::int64_t>(IdsPerPiece(), 1),
                                                            1, std::min(kMostPieces, cores)));
    }
    struct SRun {
        std::int64_t id;
        size_t first;
    };
    struct SPiece {
        std::shared_ptr<CJDStoredParts> set = std::make_shared<CJDStoredParts>();
        std::vector<SRun> runs;
        // The roles by their stored names.
        std::vector<std::pair<std::string, CJDRole*>> roles;
    };
    std::vector<SPiece> read(static_cast<size_t>(pieces));
    for (SPiece& piece : read) {
        if (m_mode == SelectIdRange && m_def) {
            // Room for a participant of every role of every ID in the range (within reason).
            const size_t ids = static_cast<size_t>(m_to - m_from) / size_t(pieces) + 1;
            const size_t roles = std::max<size_t>(m_def->getRoles()->size(), 1);
            // The cap keeps a very wide range from claiming memory for IDs that may not exist;
            // past it the vectors grow as rows come.
            piece.set->parts.reserve(std::min<size_t>(ids * roles, 4000000));
            piece.runs.reserve(std::min<size_t>(ids, 4000000));
        }
        if (m_def)
            for (const auto& [n, role] : *m_def->getRoles())
                piece.roles.emplace_back(n.utf8_string(), m_def->FindRole(n));
    }
    const bool ok = repo.ReadInstanceRowsInPieces(
        name(), query, pieces, [&read](int k, const CRepoPartRow& row) {
            // Rows of piece k touch only read[k], so the pieces can be filled at once without a
            // lock.
            SPiece& piece = read[size_t(k)];
            // A run starts when the ID changes, so an instance's rows must arrive together. Rows
            // of IDs 7, 7, 9 give runs starting at parts 0 and 2.
            if (piece.runs.empty() || piece.runs.back().id != row.instId)
                piece.runs.push_back({row.instId, piece.set->parts.size()});
            CJDStoredParts::Part part;
            for (const auto& [n, role] : piece.roles)
                if (n == row.role) {
                    part.role = role;
                    break;
                }
            part.serverId = row.id;
            part.modified = row.modified;
            part.revision = row.revision;
            part.action = static_cast<std::int16_t>(row.action);
            part.active = row.active;
            piece.set->Add(part, row.value, row.role);
        });
    // Thrown before the list is cleared, so after a failed read the earlier instances are still
    // there.
    if (!ok)
        Failed();
    ClearRelInsts();
    // Each piece's instances are made side by side too, then listed in the pieces' order.
    const int identity = m_def ? m_def->isIdentity() : 0;
    const wxString instName = name();
    std::vector<std::vector<CJDRelInst*>> made(read.size());
    const auto make = [&](size_t k) {
        // Moving the set leaves the instances as its owners once this call ends; it goes when the
        // last of them has made its participants or is deleted.
        const std::shared_ptr<const CJDStoredParts> shared = std::move(read[k].set);
        const std::vector<SRun>& runs = read[k].runs;
        made[k].reserve(runs.size());
        for (size_t r = 0; r < runs.size(); ++r) {
            // A run ends where the next begins, the last one at the end of the set: starts 0 and 2
            // with 5 parts give counts 2 and 3.
            const size_t end = r + 1 < runs.size() ? runs[r + 1].first : shared->parts.size();
            auto* inst = m_def
                             ? new CJDRelInst(m_def, static_cast<long>(runs[r].id), identity, this)
                             : new CJDRelInst(instName, m_def, static_cast<long>(runs[r].id),
                                              identity, this);
            made[k].push_back(inst);
            inst->SetStoredParts(shared, runs[r].first, end - runs[r].first);
        }
    };
    std::vector<std::thread> makers;
    // The calling thread does piece 0 itself, so a single piece starts no thread. Each thread
    // writes only its own made[k], and all must be joined before the lists are put together.
    for (size_t k = 1; k < read.size(); ++k)
        makers.emplace_back(make, k);
    make(0);
    for (std::thread& t : makers)
        t.join();
    size_t count = 0;
    for (const auto& insts : made)
        count += insts.size();
    m_insts.reserve(count);
    for (const auto& insts : made)
        m_insts.insert(m_insts.end(), insts.begin(), insts.end());
}

std::int64_t& CJDRelService::IdsPerPiece() {
    // One value for the whole process, handed out by reference so that an assignment changes later
    // retrievals; a value below 1 is treated as 1 where it is used.
    static std::int64_t ids = 25000;
    return ids;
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
    // The service deletes the instance later, so it must have no other owner and be added only
    // once.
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
    // The repository fills in the instance ID and the participant's ID, time and revision; they
    // reach the objects only after success.
    if (!repo.CreateInstance(name(), part))
        Failed();
    Changed();
    instance->setInstanceID(static_cast<long>(part.instId));
    // Set separately because the participant need not be in the instance's list yet; setInstanceID
    // reaches only those that are.
    participant->setInstanceId(static_cast<long>(part.instId));
    participant->SetStored(part.id, part.modified, part.revision);
}

void CJDRelService::IaddParticipantInstance(CJDRelInst* instance, CJDParticipant* participant) {
    if (!instance || !participant)
        throw CJDException("No relationship instance or participant to store.");
    if (instance->getInstanceID() < 0)
        throw CJDException("The relationship instance is not stored yet: store it first.");
    CRepository& repo = Repo();
    CRepoPart part = ToRepo(*participant);
    // The instance's ID replaces the participant's own, which may not be set yet or may name
    // another instance.
    part.instId = instance->getInstanceID();
    if (!repo.AddParticipant(name(), part))
        Failed();
    Changed();
    participant->setInstanceId(static_cast<long>(part.instId));
    participant->SetStored(part.id, part.modified, part.revision);
}

void CJDRelService::IupdateParticipantInstance(CJDRelInst*, CJDParticipant* participant) {
    if (!participant)
        throw CJDException("No participant to store.");
    CRepository& repo = Repo();
    CRepoPart part = ToRepo(*participant);
    if (!repo.UpdateParticipant(name(), part))
        Failed();
    Changed();
    // The new revision has to be kept, because the next update, delete or activation sends it
    // along with the ID.
    participant->SetStored(part.id, part.modified, part.revision);
}

void CJDRelService::IdeleteASpecificParticipantInstance(CJDRelInst*, CJDParticipant* participant,
                                                        int deactivate) {
    if (!participant)
        throw CJDException("No participant to delete.");
    CRepository& repo = Repo();
    // Filled by hand instead of through ToRepo: only ID, revision and instance are passed, so a
    // participant whose role or value ToRepo would refuse can still be sent for deletion.
    CRepoPart part;
    part.id = participant->GetServerId();
    part.revision = participant->GetStoredRevision();
    part.instId = participant->getInstanceId();
    if (!repo.DeleteParticipant(name(), part, deactivate != 0))
        Failed();
    Changed();
    participant->SetStored(part.id, part.modified, part.revision);
}

void CJDRelService::IactivateParticipantInstance(CJDRelInst*, CJDParticipant* participant) {
    if (!participant)
        throw CJDException("No participant to activate.");
    CRepository& repo = Repo();
    CRepoPart part;
    part.id = participant->GetServerId();
    part.revision = participant->GetStoredRevision();
    part.instId = participant->getInstanceId();
    if (!repo.ActivateParticipant(name(), part))
        Failed();
    Changed();
    participant->SetStored(part.id, part.modified, part.revision);
}

void CJDRelService::IretrieveParticipantActivity(
    const DateDef* from, const DateDef* to, const wxString& role,
    std::vector<std::unique_ptr<CJDParticipant>>& list) {
    CRepository& repo = Repo();
    std::vector<CRepoPart> parts;
    if (!repo.ReadParticipantActivity(name(), role, TimeOf(from), TimeOf(to), parts))
        Failed();
    // Appended to what the list already holds, without a parent instance. A null date went to the
    // repository as 0.
    for (CRepoPart& p : parts)
        list.push_back(FromRepo(p, nullptr));
}

void CJDRelService::IreverseParticipantActivity(const wxString& role, const DateDef* date) {
    CRepository& repo = Repo();
    // Participants already in memory are not touched; they show their earlier state until they are
    // retrieved again.
    if (!repo.ReverseParticipantActivity(name(), role, TimeOf(date)))
        Failed();
    Changed();
}

void CJDRelService::IretrieveDeactivatedParticipantInstance(
    const wxString& role, std::vector<std::unique_ptr<CJDRelInst>>& list) {
    CRepository& repo = Repo();
    std::vector<CRepoInst> stored;
    if (!repo.ReadDeactivatedParticipants(name(), role, stored))
        Failed();
    const int identity = m_def ? m_def->isIdentity() : 0;
    // These instances go to the caller's list, not the service's, and their participants are made
    // at once instead of waiting in compact form.
    for (CRepoInst& i : stored) {
        auto inst = std::make_unique<CJDRelInst>(name(), m_def, static_cast<long>(i.id), identity);
        for (CRepoPart& p : i.parts)
            inst->AddParticipant(FromRepo(p, inst.get()));
        list.push_back(std::move(inst));
    }
}

void CJDRelService::Changed() {
    // Inside a save the change is only noted; EndSave posts the notice.
    if (m_saveDepth > 0)
        m_saveChanged = true;
    else
        m_manager->PostNotice(WM_JD_OBJECT_CHANGED, JDOBJ_RELINST, name());
}

void CJDRelService::BeginSave() {
    if (!Repo().BeginInstanceBatch())
        Failed();
    // Raised only after the repository accepted the batch, so a failed BeginSave needs no EndSave.
    // The flag is cleared at the outermost level only, or an inner save would lose a change
    // already noted.
    if (m_saveDepth++ == 0)
        m_saveChanged = false;
}

void CJDRelService::EndSave() {
    if (m_saveDepth == 0)
        return;
    // Lowered before the repository call, so the count stays right when that fails, and so that
    // Changed below sees 0 and posts. With two nested saves around three stores, the inner EndSave
    // posts nothing and the outer one posts once.
    const bool outermost = --m_saveDepth == 0;
    if (!Repo().EndInstanceBatch(true))
        Failed();
    if (outermost && m_saveChanged)
        Changed();
}
