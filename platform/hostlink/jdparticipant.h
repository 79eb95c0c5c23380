#pragma once
// CJDParticipant: one participant instance of a relationship instance as Tavo edits it: its role,
// its value (a business object for a business-object role, a data text for a data role), the
// instance it belongs to, the time and action of its last change on the server, and the change
// state that only the program writes (m_nState). The value is kept as the server's text and made
// into a business object when first asked for.
//
// A participant belongs to its CJDRelInst (AddParticipant) or, when it holds none, to whoever made
// it; it never outlives its role's definition. Nothing here reaches the server: the relationship
// service (CJDRelService) stores it. User-interface thread only; no call throws.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

class BusinessObject;
class CJDRole;
class CJDRelInst;

class CJDParticipant : public CJDObj {
public:
    // The data type of a data participant (getPartDataObjType).
    static const wxString kSimpleDataType;

    // A participant named `name` (its role's name) of `role`, held by `parent` (may be null).
    // It is empty and new: no server identity, instance ID -1.
    CJDParticipant(const wxString& name, CJDRole* role, CJDRelInst* parent);
    ~CJDParticipant() override;

    // Change state, written and read in place by the program: 0 in step with the server (every
    // participant the service hands out), 1 new, 2 changed, 3 deleted, 4 deactivated, 5 to be
    // activated, 6 new and deactivated.
    int m_nState = 0;

    CJDRole* getRole() const { return m_role; }
    CJDObj* GetParent() const override;
    CJDRelInst* GetInstance() const { return m_parent; }
    void SetParent(CJDRelInst* parent) { m_parent = parent; }

    // The ID of the instance on the server; -1 while it is not stored.
    long getInstanceId() const { return m_instanceId; }
    void setInstanceId(long id) { m_instanceId = id; }
    // The server's number of this participant; 0 while it is not stored.
    std::int64_t GetServerId() const { return m_serverId; }
    // A number that tells the participants of the process apart (also new ones).
    long getLocalID() const { return m_localId; }

    // When the participant was last created or changed on the server, as local time
    // "YYYY-MM-DD HH:MM:SS"; empty while it is not stored.
    const wxString& getModifiedDate() const;
    // What its last change on the server was: "Create", "Update", "Deactivate", "Activate",
    // "Delete" (activity answers); empty otherwise.
    const wxString& getAction() const;
    // Non-zero while the participant is active on the server (deactivated-instance answers hold
    // inactive ones).
    int IsActive() const { return m_active; }

    // The data text of a data participant; empty for a business-object participant.
    wxString getPartData() const;
    void setPartData(const wxString& text);
    // The business object of a business-object participant, made from the server's text on first
    // use (an empty object of the role's type when the text cannot be read); null for a data
    // participant. Owned by the participant.
    BusinessObject* getPartDataObj() const;
    // kSimpleDataType for a data participant, else the business object's type name.
    const wxString& getPartDataObjType() const { return m_dataType; }
    // Non-zero for a data participant.
    int IsDataParticipant() const { return m_dataType == kSimpleDataType; }

    // Fills the participant: its name, its instance's ID, the data text (data participants), the
    // business object (business-object participants; the participant takes it), its data type
    // (kSimpleDataType for data). The two ints are kept for callers that pass them; they have no
    // effect.
    void Populate(const wxString& name, long instanceId, const wxString& data,
                  std::unique_ptr<BusinessObject> object, const wxString& dataType, int = 0,
                  int = 0);
    // Makes this participant a deep copy of `source`: name, role, data, business object, data
    // type, server identity, instance ID, dates and state. The parent and local ID stay.
    void Copy(const CJDParticipant& source);

    // The text the server stores: the data text, or the business object's text form.
    wxString ValueText() const;
    // Whether the value may hold each of `texts` (UTF-8): false only when the value is still the
    // server's text (a business object not yet made from it) and that text lacks one of them,
    // so that a search can pass over a participant without making its object. True for none.
    bool MayHoldTexts(const std::vector<std::string>& texts) const;

    // Kind JDCLIP_PARTICIPANT gives the record; see CJDObj.
    std::vector<unsigned char> PrepareClipboardData(int kind) const override;

    // Used by the relationship service: takes what the server holds.
    // `modified` is a time in milliseconds since the epoch (0: none).
    // `value` is the stored text in UTF-8, read when first needed.
    // `action` is the repository's number of the last change (REPO_ACT_*).
    // `revision` is the stored revision read, which the next write of it names.
    void AssignStored(std::int64_t serverId, long instanceId, std::string&& value,
                      std::int64_t modified, int action, bool active, std::int64_t revision);
    void SetStored(std::int64_t serverId, std::int64_t modified, std::int64_t revision);
    // The stored revision this participant was read or last written at; 0 while not stored.
    std::int64_t GetStoredRevision() const { return m_revision; }

private:
    CJDRole* m_role;
    CJDRelInst* m_parent;
    long m_localId;
    long m_instanceId = -1;
    std::int64_t m_serverId = 0;
    std::int64_t m_revision = 0;
    std::int64_t m_modifiedMs = 0;
    mutable wxString m_modified;  // m_modifiedMs as text, made when first asked for
    int m_action = 0;
    int m_active = 1;
    wxString m_dataType;
    // Reads m_stored into m_text when it holds a value not yet read.
    void Decode() const;

    // The value: the data text, or the business object's text until the object is made; the
    // stored UTF-8 text until it is first needed.
    mutable wxString m_text;
    mutable std::string m_stored;
    mutable std::unique_ptr<BusinessObject> m_object;
};
