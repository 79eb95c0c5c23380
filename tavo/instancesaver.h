#pragma once
// CInstanceSaver: the save of Tavo's working copy. The tree's commands record what is pending as
// change states on the relationship service's instances and participants; the saver sends them:
// per participant one or two calls of the service by its state, per instance by the instance's
// state, and for the whole list from the last instance to the first, all in one save of the
// service (one transaction, one change notice). Participants and instances that a save deleted or
// deactivated are removed from the working copy as the walks say. Failures and missing key values
// are told through the message callback (text, caption, wx style flags) and the walks go on or stop
// as each save says; the objects keep their states, so a later save tries again.
// Windowless; UI thread (the service's thread); the service must outlive the saver.

#include <functional>

#include <wx/string.h>

class CJDParticipant;
class CJDRelInst;
class CJDRelService;

// Change states of a participant (CJDParticipant::m_nState).
enum {
    PART_STORED = 0,
    PART_NEW = 1,
    PART_CHANGED = 2,
    PART_DELETED = 3,
    PART_DEACTIVATED = 4,
    PART_TO_ACTIVATE = 5,
    PART_NEW_DEACTIVATED = 6,
};
// Change states of an instance (CJDRelInst::m_nState).
enum { INST_STORED = 0, INST_NEW = 1, INST_DELETED = 3 };

class CInstanceSaver {
public:
    using MessageFn = std::function<void(const wxString& text, const wxString& caption, long style)>;

    CInstanceSaver(CJDRelService* service, MessageFn message)
        : m_service(service), m_message(std::move(message)) {}

    // Whether a participant in this state leaves the working copy after its save.
    static bool IsGoneAfterSave(int state) {
        return state == PART_DELETED || state == PART_DEACTIVATED || state == PART_NEW_DEACTIVATED;
    }
    // True when any instance of the list, or any of its participants, has a state other than 0;
    // false without a service.
    static bool HasPendingChanges(const CJDRelService* service);
    // True when every key value of the participant is present (a data participant: its data
    // text); otherwise tells which instance lacks it and answers false.
    bool CheckKeyValues(CJDParticipant* participant);

    // Sends the participant's pending state. A failed call's CJDException passes to the caller;
    // the states set before it stay. A new participant whose key check fails is not sent.
    void SaveParticipant(CJDParticipant* participant, CJDRelInst* instance);
    // Saves one instance by its state; tells failures itself. False when a call failed or a new
    // participant whose key values are missing was kept back.
    bool SaveInstance(CJDRelInst* instance);
    // Saves every instance of the list from the last to the first and removes the deleted
    // instances whose participants are all gone. False when anything failed.
    bool SaveAll();

    // Runs `work` inside one save of the service; a failure to open or store it is told.
    bool InOneSave(const std::function<bool()>& work);

private:
    void Tell(const wxString& text, long style);

    CJDRelService* m_service;
    MessageFn m_message;
};
