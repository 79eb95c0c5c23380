/*
 * Keeps a participant's value in up to three forms and converts it only when someone asks.
 * AssignStored leaves the server's UTF-8 bytes in m_stored, Decode turns them into m_text, and
 * getPartDataObj turns the text of a business-object participant into m_object. The conversions
 * run inside const methods on mutable members, so even reading changes the object. A method that
 * sets a new value must therefore also drop the older forms, or a later read would bring them
 * back. ValueText goes the other way and gives the text to store.
 */
#include "jdparticipant.h"

#include <atomic>

#include <unistd.h>

#include <wx/datetime.h>

#include "bodkit.h"
#include "jdrelinst.h"
#include "jdrole.h"
#include "jdrolebo.h"

const wxString CJDParticipant::kSimpleDataType = "ZmSimpleDataType";

namespace {

long NextLocalParticipantId() {
    static std::atomic<long> next{1};
    return next++;
}

// The data type a participant of `role` has: its business object's name, or the data type.
wxString DataTypeOf(const CJDRole* role) {
    // The cast gives null for a missing role type and for any type that is not a business object;
    // both cases, like a null role, count as simple data.
    if (role)
        if (auto* bo = dynamic_cast<CJDRoleBO*>(role->getRoleType()))
            return bo->getBusinessObjectName();
    return CJDParticipant::kSimpleDataType;
}

}  // namespace

// The manager comes from the role, so a participant without a role has none. The parent is only
// remembered here; the instance does not learn of the participant through this constructor.
CJDParticipant::CJDParticipant(const wxString& name, CJDRole* role, CJDRelInst* parent)
    : CJDObj(role ? role->GetManager() : nullptr, JDOBJ_PARTICIPANT, name),
      m_role(role),
      m_parent(parent),
      m_localId(NextLocalParticipantId()),
      m_dataType(DataTypeOf(role)) {}

CJDParticipant::~CJDParticipant() = default;

CJDObj* CJDParticipant::GetParent() const { return m_parent; }

// An empty m_stored means that m_text is already current, so it must not be overwritten. The bytes
// are released after reading to avoid holding the value twice.
void CJDParticipant::Decode() const {
    if (m_stored.empty())
        return;
    m_text = wxString::FromUTF8(m_stored);
    m_stored.clear();
    m_stored.shrink_to_fit();
}

wxString CJDParticipant::getPartData() const {
    if (!IsDataParticipant())
        return wxString();
    Decode();
    return m_text;
}

void CJDParticipant::setPartData(const wxString& text) {
    if (IsDataParticipant()) {
        // Without this, the next Decode would replace the new text with the server's old one.
        m_stored.clear();
        m_text = text;
    }
}

BusinessObject* CJDParticipant::getPartDataObj() const {
    if (IsDataParticipant())
        return nullptr;
    // Later calls return the same object, so edits made through the pointer are kept. The pointer
    // ends when Populate, Copy or AssignStored replaces the object.
    if (!m_object) {
        Decode();
        if (!m_text.empty())
            m_object = BusinessObject::fromText(m_text);
        if (!m_object)
            m_object = std::make_unique<BusinessObject>(m_dataType);
        // From here on the object is the value, and ValueText writes the text anew from it.
        m_text.clear();
    }
    return m_object.get();
}

void CJDParticipant::Populate(const wxString& name, long instanceId, const wxString& data,
                              std::unique_ptr<BusinessObject> object, const wxString& dataType,
                              int, int) {
    m_name = name;
    m_instanceId = instanceId;
    // The type has to be settled before IsDataParticipant is asked below, since that answer
    // decides whether the data text is kept or dropped.
    m_dataType = dataType.empty() ? DataTypeOf(m_role) : dataType;
    m_object = std::move(object);
    m_stored.clear();
    m_text = IsDataParticipant() ? data : wxString();
}

// Bytes not yet decoded are copied as they are, so copying does not force a conversion. The
// clipboard token is not copied either: the copy answers to its own.
void CJDParticipant::Copy(const CJDParticipant& source) {
    m_name = source.m_name;
    m_role = source.m_role;
    m_manager = source.m_manager;
    m_dataType = source.m_dataType;
    m_text = source.m_text;
    m_stored = source.m_stored;
    m_object = source.m_object ? source.m_object->clone() : nullptr;
    m_serverId = source.m_serverId;
    m_revision = source.m_revision;
    m_instanceId = source.m_instanceId;
    m_modifiedMs = source.m_modifiedMs;
    m_modified = source.m_modified;
    m_action = source.m_action;
    m_active = source.m_active;
    m_nState = source.m_nState;
}

// Does not make the object just to write it out: a value nobody opened goes back as the text that
// was read.
wxString CJDParticipant::ValueText() const {
    Decode();
    if (IsDataParticipant())
        return m_text;
    if (!m_object)
        return m_text;
    wxString out;
    m_object->toText(out);
    return out;
}

// With an object present the answer is a plain true, because its current content is not searched
// here. Undecoded bytes are searched directly: a stored "abc" passes for "b" and "c" but fails for
// "b" and "x".
bool CJDParticipant::MayHoldTexts(const std::vector<std::string>& texts) const {
    if (m_object)
        return true;
    if (!m_stored.empty()) {
        for (const std::string& text : texts)
            if (m_stored.find(text) == std::string::npos)
                return false;
        return true;
    }
    for (const std::string& text : texts)
        if (m_text.find(wxString::FromUTF8(text)) == wxString::npos)
            return false;
    return true;
}

// The record carries no value, only numbers that lead back to this object, so it is of use only
// while the object lives in the process named in it.
std::vector<unsigned char> CJDParticipant::PrepareClipboardData(int kind) const {
    if (kind != JDCLIP_PARTICIPANT)
        return {};
    std::vector<unsigned char> record(kClipboardRecordSize);
    auto put = [&record](size_t at, std::uint64_t v, int bytes) {
        // Lowest byte first, as ReadClipboardData expects: a process id of 258 is written as 02 01
        // 00 00.
        for (int i = 0; i < bytes; ++i)
            record[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(0, static_cast<std::uint32_t>(kind), 4);
    put(4, static_cast<std::uint32_t>(getpid()), 4);
    put(8, ClipboardToken(), 8);
    return record;
}

// Takes over the bytes without reading them and drops any object made before, which ends pointers
// from getPartDataObj. m_nState is left alone.
void CJDParticipant::AssignStored(std::int64_t serverId, long instanceId, std::string&& value,
                                  std::int64_t modified, int action, bool active,
                                  std::int64_t revision) {
    m_serverId = serverId;
    m_instanceId = instanceId;
    m_object.reset();
    m_text.clear();
    m_stored = std::move(value);
    SetStored(serverId, modified, revision);
    m_action = action;
    m_active = active ? 1 : 0;
}

// Updates only the identity, revision and time, leaving the value and action as they are. The
// cached date text is cleared so that getModifiedDate formats the new time.
void CJDParticipant::SetStored(std::int64_t serverId, std::int64_t modified,
                               std::int64_t revision) {
    m_serverId = serverId;
    m_revision = revision;
    m_modifiedMs = modified;
    m_modified.clear();
}

// The action number is the index into this table: 3 gives "Deactivate", while 0, negative numbers
// and 6 or more give the empty text. The table is static because a reference into it is returned.
const wxString& CJDParticipant::getAction() const {
    static const wxString kNames[] = {"", "Create", "Update", "Deactivate", "Activate", "Delete"};
    return m_action > 0 && m_action < static_cast<int>(std::size(kNames)) ? kNames[m_action]
                                                                         : kNames[0];
}

const wxString& CJDParticipant::getModifiedDate() const {
    if (m_modified.empty() && m_modifiedMs != 0)
        m_modified = wxDateTime(wxLongLong(m_modifiedMs)).Format("%Y-%m-%d %H:%M:%S");
    return m_modified;
}
