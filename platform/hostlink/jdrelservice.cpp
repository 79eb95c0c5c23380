#include "jdrelservice.h"

#include "datamanager.h"
#include "jdexception.h"
#include "jdparticipant.h"
#include "jdrelinst.h"

struct CJDRelService::Impl {};

CJDRelService::CJDRelService(CDataManager* manager, CJDServer* server, CJDRelationDef* definition)
    : CJDObj(manager, JDOBJ_RELSERVICE, definition ? definition->name() : wxString()),
      m_impl(std::make_unique<Impl>()),
      m_server(server),
      m_def(definition) {}

CJDRelService::~CJDRelService() { ClearRelInsts(); }

int CJDRelService::init() {
    SetAll();
    ClearRelInsts();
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

namespace {
[[noreturn]] void NotYet() { throw CJDException("The server does not hold relationship instances."); }
}  // namespace

void CJDRelService::IretrieveRelationshipInstance() { NotYet(); }
long CJDRelService::ICountRelationshipInstances() { NotYet(); }
void CJDRelService::IcreateRelationshipInstance(CJDRelInst*, CJDParticipant*) { NotYet(); }
void CJDRelService::IaddParticipantInstance(CJDRelInst*, CJDParticipant*) { NotYet(); }
void CJDRelService::IupdateParticipantInstance(CJDRelInst*, CJDParticipant*) { NotYet(); }
void CJDRelService::IdeleteASpecificParticipantInstance(CJDRelInst*, CJDParticipant*, int) {
    NotYet();
}
void CJDRelService::IactivateParticipantInstance(CJDRelInst*, CJDParticipant*) { NotYet(); }
void CJDRelService::IretrieveParticipantActivity(const DateDef*, const DateDef*, const wxString&,
                                                 std::vector<std::unique_ptr<CJDParticipant>>&) {
    NotYet();
}
void CJDRelService::IreverseParticipantActivity(const wxString&, const DateDef*) { NotYet(); }
void CJDRelService::IretrieveDeactivatedParticipantInstance(
    const wxString&, std::vector<std::unique_ptr<CJDRelInst>>&) {
    NotYet();
}
void CJDRelService::BeginSave() {}
void CJDRelService::EndSave() {}
