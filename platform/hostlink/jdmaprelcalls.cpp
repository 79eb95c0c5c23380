/*
 * Carries out one relationship call, given as words, on the server's repository and builds the
 * answer words. Call checks the word count, opens the connection if there is none yet, looks up
 * the relationship and the participant's role, and checks IDs and the passed value before it reads
 * or writes instances. FIND and PARTS share one reader that differs only in its query; the other
 * operations fill one CRepoPart and hand it to the repository. The answer counts only when Call
 * gives true, since a failed read may leave some words in it.
 */
#include "jdmaprelcalls.h"

#include "repository.h"

namespace {

// Names match by their NameKey, not letter by letter. The result points into `def`, which must
// outlive it.
const CRepoRole* FindRole(const CRepoRelDef& def, const wxString& name) {
    for (const CRepoRole& role : def.roles)
        if (CRepository::NameKey(role.name) == CRepository::NameKey(name))
            return &role;
    return nullptr;
}

wxString KindOf(const CRepoRole& role) {
    return role.kind == RepoRoleKind::Data ? "DATA" : "BO";
}

// The whole text must be a number above zero: "12x", "0" and "-3" are refused, and `id` then keeps
// its old value.
bool ToId(const wxString& text, std::int64_t& id) {
    long long value = 0;
    if (!text.ToLongLong(&value) || value <= 0)
        return false;
    id = value;
    return true;
}

wxString IdText(std::int64_t id) {
    // The cast fits %lld on platforms where std::int64_t is a plain long.
    return wxString::Format("%lld", static_cast<long long>(id));
}

}  // namespace

CJDMapRelCalls::CJDMapRelCalls(const wxString& server) : m_strServer(server) {}

// Defined here because the header only declares CRepository, and the unique_ptr needs the full
// class to delete it.
CJDMapRelCalls::~CJDMapRelCalls() = default;

bool CJDMapRelCalls::Fail(const wxString& text, wxString& why) {
    why = text;
    return false;
}

bool CJDMapRelCalls::Call(const std::vector<wxString>& request, std::vector<wxString>& answer,
                          wxString& why) {
    answer.clear();
    // The words each operation takes: the operation, the relationship, the participant, more.
    struct COp {
        const char* name;
        // The count includes the operation itself.
        size_t words;
    };
    static const COp kOps[] = {{"FIND", 5},   {"PARTS", 4},  {"CREATE", 6},
                               {"ADD", 7},    {"UPDATE", 8}, {"DEACTIVATE", 5}};
    const COp* op = nullptr;
    for (const COp& o : kOps)
        if (!request.empty() && request[0] == o.name)
            op = &o;
    // Only FIND may have more words, its hints. This check lets the code below index the request
    // freely: UPDATE has 8 words, so request[7] exists.
    if (!op || request.size() < op->words || (request[0] != "FIND" && request.size() != op->words))
        return Fail("The relationship call cannot be read.", why);
    if (!m_repo) {
        auto repo = std::make_unique<CRepository>();
        if (!repo->Open(m_strServer))
            return Fail(wxString::Format("The relationship call cannot reach server '%s': %s",
                                         m_strServer, repo->Error()),
                        why);
        // Stored only after a successful open, so a failed one is tried again on the next call.
        m_repo = std::move(repo);
    }
    const wxString& opName = request[0];
    const wxString& rel = request[1];
    CRepoRelDef def;
    bool found = false;
    if (!m_repo->ReadRelationship(rel, def, found))
        return Fail(m_repo->Error(), why);
    if (!found)
        return Fail(wxString::Format("The server has no relationship '%s'.", rel), why);
    const CRepoRole* role = FindRole(def, request[2]);
    if (!role)
        return Fail(wxString::Format("The relationship '%s' has no participant '%s'.", def.name,
                                     request[2]),
                    why);
    const wxString what = wxString::Format("participant '%s' of relationship '%s'", role->name,
                                           def.name);

    // A value that the caller passes: its kind and type must be the role's.
    auto checkValue = [&](const wxString& kind, const wxString& type) {
        if (kind != KindOf(*role))
            return Fail(wxString::Format(role->kind == RepoRoleKind::Data
                                             ? "The %s takes a text, not a business object."
                                             : "The %s takes a business object, not a text.",
                                         what),
                        why);
        // The type is the part of the path before the first dot, as "Order" in "Order.Id". A role
        // with an empty path takes any type.
        const wxString roleType = role->boPath.BeforeFirst('.');
        if (kind == "BO" && !roleType.empty() && type != roleType)
            return Fail(wxString::Format("The %s takes a business object of type '%s', not '%s'.",
                                         what, roleType, type),
                        why);
        return true;
    };
    // The participants of the role in the instances `query` chooses.
    auto collect = [&](const CRepoInstQuery& query, const wxString& value, bool exact) {
        // For a business object with one key this gives "BO", "1" and the path, then three words
        // for each participant.
        answer.push_back(KindOf(*role));
        std::vector<wxString> keys;
        for (const CRepoRoleAttr& attr : role->attrs)
            if (attr.isKey)
                keys.push_back(attr.path);
        answer.push_back(wxString::Format("%zu", keys.size()));
        answer.insert(answer.end(), keys.begin(), keys.end());
        const std::string wanted = value.utf8_string();
        const wxString key = CRepository::NameKey(role->name);
        // The query chooses instances, whose rows may belong to other roles as well, so each row
        // is filtered by role here and, for `exact`, by its value's bytes.
        return m_repo->ReadInstanceRows(def.name, query, [&](const CRepoPartRow& row) {
            const wxString rowRole = wxString::FromUTF8(row.role.data(), row.role.size());
            if (CRepository::NameKey(rowRole) != key || (exact && row.value != wanted))
                return;
            answer.push_back(IdText(row.instId));
            answer.push_back(IdText(row.id));
            answer.push_back(wxString::FromUTF8(row.value.data(), row.value.size()));
        }) || Fail(m_repo->Error(), why);
    };

    CRepoPart part;
    part.role = role->name;
    if (opName == "FIND") {
        // FIND carries no type word, so the role's own type is passed and only the kind is really
        // checked.
        if (!checkValue(request[3], role->boPath.BeforeFirst('.')))
            return false;
        CRepoInstQuery query;
        query.mode = CRepoInstQuery::PartValue;
        query.role = role->name;
        query.value = request[4];
        // The caller does the matching of business objects, so `accept` lets every value through
        // and only the hints narrow the search.
        if (role->kind != RepoRoleKind::Data) {
            query.hints.assign(request.begin() + 5, request.end());
            query.accept = [](const std::string&) { return true; };
        }
        return collect(query, request[4], role->kind == RepoRoleKind::Data);
    }
    // For CREATE this word is the kind, not an ID, so a failed conversion is ignored.
    if (!ToId(request[3], part.instId) && opName != "CREATE")
        return Fail(wxString::Format("'%s' is no instance ID.", request[3]), why);
    if (opName == "PARTS") {
        CRepoInstQuery query;
        query.mode = CRepoInstQuery::IdRange;
        // A range with equal ends picks the one instance; no value is compared, so all its rows of
        // the role are answered.
        query.from = query.to = part.instId;
        return collect(query, "", false);
    }
    if (opName == "CREATE" || opName == "ADD") {
        // Index of the kind word, with type and value after it: 3, 4, 5 for CREATE and 4, 5, 6 for
        // ADD, which has the instance ID in front.
        const size_t at = opName == "CREATE" ? 3 : 4;
        if (!checkValue(request[at], request[at + 1]))
            return false;
        part.instId = opName == "CREATE" ? 0 : part.instId;
        part.value = request[at + 2].utf8_string();
        if (!(opName == "CREATE" ? m_repo->CreateInstance(def.name, part)
                                 : m_repo->AddParticipant(def.name, part)))
            return Fail(m_repo->Error(), why);
        // CREATE answers two words, the instance ID and the participant ID; ADD answers only the
        // latter.
        if (opName == "CREATE")
            answer.push_back(IdText(part.instId));
        answer.push_back(IdText(part.id));
        return true;
    }
    // Only UPDATE and DEACTIVATE get this far, and both have the participant ID as their fifth
    // word. On success their answer stays empty.
    if (!ToId(request[4], part.id))
        return Fail(wxString::Format("'%s' is no participant ID.", request[4]), why);
    if (opName == "UPDATE") {
        if (!checkValue(request[5], request[6]))
            return false;
        part.value = request[7].utf8_string();
        return m_repo->UpdateParticipant(def.name, part) || Fail(m_repo->Error(), why);
    }
    // DEACTIVATE is what remains; `part` names role, instance and participant and carries no
    // value.
    return m_repo->DeleteParticipant(def.name, part, true) || Fail(m_repo->Error(), why);
}
