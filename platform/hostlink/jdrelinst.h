#pragma once
// CJDRelInst: one relationship instance as Tavo edits it: its ID on the server (-1 while it is not
// stored), its participants in the order the server gave them (then as added), and the change
// state that only the program writes (m_nState). The instance owns its participants.
//
// Instances belong to the relationship service's list (CJDRelService::GetRelInsts), to a list the
// caller passed to the service, or to whoever made them; they never outlive their definition.
// Nothing here reaches the server. User-interface thread only; no call throws.

#include <memory>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

class CJDParticipant;
class CJDRelationDef;

class CJDRelInst : public CJDObj {
public:
    // An instance named `name` (its definition's name) of `definition` with the ID `id` (-1 for a
    // new one); `identity` is the definition's identity flag; `parent` is kept for GetParent.
    CJDRelInst(const wxString& name, CJDRelationDef* definition, long id, int identity,
               CJDObj* parent = nullptr);
    ~CJDRelInst() override;

    // Change state, written and read in place by the program: 0 stored, 1 new, 3 deleted.
    int m_nState = 0;

    long getInstanceID() const { return m_id; }
    void setInstanceID(long id);
    // A number that tells the instances of the process apart (also new ones).
    long getLocalID() const { return m_localId; }
    int isIdentity() const { return m_identity; }
    CJDRelationDef* GetDefinition() const { return m_def; }
    CJDObj* GetParent() const override { return m_parent; }

    // The participants, in order. The instance owns them.
    const std::vector<CJDParticipant*>& GetSetOfParts() const { return m_parts; }
    // Appends `participant` (the instance takes it and becomes its parent).
    void AddParticipant(CJDParticipant* participant);
    void AddParticipant(std::unique_ptr<CJDParticipant> participant);
    // Removes `participant` from the list and deletes it. False when it is not one of this
    // instance's.
    bool DeleteParticipant(CJDParticipant* participant);
    // The participant whose getLocalID() is `localId`, or null.
    CJDParticipant* FindParticipant(long localId) const;

private:
    CJDRelationDef* m_def;
    long m_id;
    long m_localId;
    int m_identity;
    CJDObj* m_parent;
    std::vector<CJDParticipant*> m_parts;  // owned
};
