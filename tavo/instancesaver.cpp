/*
 * SaveAll opens one save through InOneSave and walks the instances backwards. SaveInstance chooses
 * the calls by the instance's state and passes most participants on to SaveParticipant. A state is
 * moved on only after the service call it stands for has returned, so an exception leaves the
 * unsent work still marked as pending. CheckKeyValues holds back new participants without keys
 * before anything is sent for them.
 */
#include "instancesaver.h"

#include <vector>

#include <wx/defs.h>

#include "hostlink.h"
#include "tavoutils.h"

namespace {
const char* const kError = "Error";
}  // namespace

void CInstanceSaver::Tell(const wxString& text, long style) {
    if (m_message)
        m_message(text, kError, style);
}

bool CInstanceSaver::HasPendingChanges(const CJDRelService* service) {
    if (!service)
        return false;
    for (const CJDRelInst* instance : service->GetRelInsts()) {
        if (instance->m_nState != INST_STORED)
            return true;
        if (!instance->PartsMade())
            continue;  // participants never made are in step with the server
        for (const CJDParticipant* part : instance->GetSetOfParts())
            if (part->m_nState != PART_STORED)
                return true;
    }
    return false;
}

// With a business object role, every key attribute path must yield a non-empty text, and the
// search ends at the first gap; a role without key attributes therefore passes. Any other role, or
// none, is judged by the participant's data text alone.
bool CInstanceSaver::CheckKeyValues(CJDParticipant* participant) {
    bool complete = true;
    CJDRole* role = participant->getRole();
    if (auto* bo = role ? dynamic_cast<CJDRoleBO*>(role->getRoleType()) : nullptr) {
        for (const auto& [path, attr] : bo->m_mapKeyAttrs)
            if (CTavoUtils::GetAttrValueText(path, participant->getPartDataObj()).empty()) {
                complete = false;
                break;
            }
    } else {
        complete = !participant->getPartData().empty();
    }
    if (complete)
        return true;
    const long id = participant->getInstanceId();
    // An id of -1 means the instance has no number yet, so the message leaves it out.
    Tell(id == -1 ? wxString("The participant being saved does not have a key value")
                  : wxString::Format("Participant of Relationship %ld does not have a key value", id),
         wxOK | wxICON_STOP);
    return false;
}

void CInstanceSaver::SaveParticipant(CJDParticipant* participant, CJDRelInst* instance) {
    switch (participant->m_nState) {
    case PART_NEW:
        if (!CheckKeyValues(participant))
            return;
        // Without an id there is no instance to add to, so the create call takes this participant
        // along as its first.
        if (instance->getInstanceID() == -1) {
            m_service->IcreateRelationshipInstance(instance, participant);
            instance->m_nState = INST_STORED;
        } else {
            m_service->IaddParticipantInstance(instance, participant);
        }
        participant->m_nState = PART_STORED;
        break;
    case PART_CHANGED:
        m_service->IupdateParticipantInstance(instance, participant);
        participant->m_nState = PART_STORED;
        break;
    case PART_DELETED:
        // The last argument tells the two removals apart: 0 deletes, 1 deactivates. The state is
        // left alone in both cases, because SaveInstance reads it afterwards to decide whether the
        // participant leaves the list.
        m_service->IdeleteASpecificParticipantInstance(instance, participant, 0);
        break;
    case PART_DEACTIVATED:
        m_service->IdeleteASpecificParticipantInstance(instance, participant, 1);
        break;
    case PART_TO_ACTIVATE:
        m_service->IactivateParticipantInstance(instance, participant);
        participant->m_nState = PART_STORED;
        break;
    case PART_NEW_DEACTIVATED:
        if (instance->getInstanceID() == -1) {
            m_service->IcreateRelationshipInstance(instance, participant);
            instance->m_nState = INST_STORED;
        } else {
            m_service->IaddParticipantInstance(instance, participant);
        }
        // Set between the two calls on purpose: if the deactivation throws, the participant is
        // already added, and the next save sends only the deactivation instead of adding it twice.
        participant->m_nState = PART_DEACTIVATED;
        m_service->IdeleteASpecificParticipantInstance(instance, participant, 1);
        break;
    default:
        break;
    }
}

bool CInstanceSaver::SaveInstance(CJDRelInst* instance) {
    try {
        switch (instance->m_nState) {
        case INST_STORED: {
            if (!instance->PartsMade())
                return true;  // nothing of participants never made is pending
            bool ok = true;
            // A copy: participants leave the instance's list during the walk.
            const std::vector<CJDParticipant*> parts = instance->GetSetOfParts();
            for (CJDParticipant* part : parts) {
                try {
                    SaveParticipant(part, instance);
                } catch (const CJDException& e) {
                    Tell(e.getExceptionStr(), wxOK);
                    ok = false;
                    // Skips the removal below, so a participant whose call failed stays in the
                    // list with its pending state while the others are still sent.
                    continue;
                }
                if (part->m_nState == PART_NEW)
                    ok = false;  // its key check failed: nothing was sent
                if (IsGoneAfterSave(part->m_nState))
                    instance->DeleteParticipant(part);
            }
            return ok;
        }
        case INST_NEW: {
            const std::vector<CJDParticipant*> parts = instance->GetSetOfParts();
            // Creating an instance needs a first participant to send with it, so an empty one is
            // refused before any call.
            if (parts.empty()) {
                Tell("Cannot create the new instance since there are no partiicpant instances in it\n",
                     wxOK | wxICON_STOP);
                return false;
            }
            CJDParticipant* first = parts.front();
            if (!CheckKeyValues(first))
                return false;
            m_service->IcreateRelationshipInstance(instance, first);
            // Marked at once, so that if a later participant fails, the next save takes the stored
            // branch and does not create the instance again.
            instance->m_nState = INST_STORED;
            if (first->m_nState == PART_NEW_DEACTIVATED) {
                first->m_nState = PART_DEACTIVATED;
                m_service->IdeleteASpecificParticipantInstance(instance, first, 1);
            } else {
                first->m_nState = PART_STORED;
            }
            bool ok = true;
            for (size_t i = 1; i < parts.size(); ++i) {
                // An exception here goes to the outer catch and ends the walk; the participants
                // after it keep their states for the next save.
                SaveParticipant(parts[i], instance);
                ok = ok && parts[i]->m_nState != PART_NEW;
            }
            return ok;
        }
        case INST_DELETED: {
            const std::vector<CJDParticipant*> parts = instance->GetSetOfParts();
            // Walks a copy from the last to the first. Each participant is dropped right after its
            // own call, so a failure midway leaves just those not yet deleted for another try.
            for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
                m_service->IdeleteASpecificParticipantInstance(instance, *it, 0);
                instance->DeleteParticipant(*it);
            }
            return true;
        }
        default:
            return true;
        }
    } catch (const CJDException& e) {
        Tell(e.getExceptionStr(), wxOK);
        return false;
    }
}

bool CInstanceSaver::SaveAll() {
    return InOneSave([this] {
        bool ok = true;
        // Copied because RemoveRelInst takes instances out of the service's list during the walk.
        const std::vector<CJDRelInst*> instances = m_service->GetRelInsts();
        for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
            CJDRelInst* instance = *it;
            // SaveInstance stands left of && so that it runs even after an earlier instance has
            // failed.
            ok = SaveInstance(instance) && ok;
            // A deleted instance with participants left had a failed call, and must stay to be
            // tried again.
            if (instance->m_nState == INST_DELETED && instance->GetPartCount() == 0)
                m_service->RemoveRelInst(instance);
        }
        return ok;
    });
}

bool CInstanceSaver::InOneSave(const std::function<bool()>& work) {
    try {
        m_service->BeginSave();
    } catch (const CJDException& e) {
        Tell(e.getExceptionStr(), wxOK);
        // Nothing was opened, so work is not run.
        return false;
    }
    bool ok = false;
    try {
        ok = work();
        // Reached also when work answers false: one participant held back does not stop the rest
        // from being stored. An exception from work skips it.
        m_service->EndSave();
    } catch (const CJDException& e) {
        Tell(e.getExceptionStr(), wxOK);
        return false;
    }
    return ok;
}
