#include "jdrelinst.h"

#include <algorithm>
#include <atomic>

#include "jdparticipant.h"
#include "jdrelationdef.h"

namespace {

long NextLocalId() {
    static std::atomic<long> next{1};
    return next++;
}

}  // namespace

CJDRelInst::CJDRelInst(const wxString& name, CJDRelationDef* definition, long id, int identity,
                       CJDObj* parent)
    : CJDObj(definition ? definition->GetManager() : nullptr, JDOBJ_RELINST, name),
      m_def(definition),
      m_id(id),
      m_localId(NextLocalId()),
      m_identity(identity),
      m_parent(parent) {}

CJDRelInst::~CJDRelInst() {
    for (CJDParticipant* p : m_parts)
        delete p;
}

void CJDRelInst::setInstanceID(long id) {
    m_id = id;
    for (CJDParticipant* p : m_parts)
        p->setInstanceId(id);
}

void CJDRelInst::AddParticipant(CJDParticipant* participant) {
    if (!participant)
        return;
    participant->SetParent(this);
    m_parts.push_back(participant);
}

void CJDRelInst::AddParticipant(std::unique_ptr<CJDParticipant> participant) {
    AddParticipant(participant.release());
}

bool CJDRelInst::DeleteParticipant(CJDParticipant* participant) {
    auto it = std::find(m_parts.begin(), m_parts.end(), participant);
    if (it == m_parts.end())
        return false;
    m_parts.erase(it);
    delete participant;
    return true;
}

CJDParticipant* CJDRelInst::FindParticipant(long localId) const {
    for (CJDParticipant* p : m_parts)
        if (p->getLocalID() == localId)
            return p;
    return nullptr;
}
