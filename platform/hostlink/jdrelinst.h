#pragma once
// CJDRelInst: one relationship instance as Tavo edits it: its ID on the server (-1 while it is not
// stored), its participants in the order the server gave them (then as added), and the change
// state that only the program writes (m_nState). The instance owns its participants.
//
// An instance that a fetch made keeps what the server gave in the fetch's compact form
// (CJDStoredParts, shared by the fetch's instances) and makes its participant objects only when
// they are first asked for (GetSetOfParts and every call that changes the list): a fetch of many
// instances costs one object per instance. VisitPartValues reads the values without making them.
//
// Instances belong to the relationship service's list (CJDRelService::GetRelInsts), to a list the
// caller passed to the service, or to whoever made them; they never outlive their definition.
// Nothing here reaches the server. User-interface thread only; no call throws.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

class CJDParticipant;
class CJDRelationDef;
class CJDRole;

// The participants that one fetch gave, as the server stored them, for the instances it made: each
// instance refers to a run of `parts`. The texts are kept in blocks of their own, so the views stay
// valid while the set grows. A value that differs from an earlier one of its role only in its
// middle (participants of one business object share most of their text) keeps that middle alone
// and is made whole when read: a fetch of many participants holds a fraction of their text.
// Filled by the relationship service; read by the instances.
class CJDStoredParts {
public:
    struct Part {
        CJDRole* role = nullptr;  // null when the definition lacks the role (see NameOf)
        std::int64_t serverId = 0;
        std::int64_t modified = 0;
        std::int64_t revision = 0;
        // The value (UTF-8: the data text or business object's text form): the `keptSize` bytes
        // at `kept` whole, or the value of part `base` with them in place of all but its first
        // `prefix` and last `suffix` bytes.
        const char* kept = nullptr;
        std::uint32_t keptSize = 0;
        std::uint32_t base = kWhole;
        std::uint16_t prefix = 0;
        std::uint16_t suffix = 0;
        std::int16_t action = 0;
        bool active = true;
    };
    static constexpr std::uint32_t kWhole = UINT32_MAX;
    std::vector<Part> parts;

    // A copy of `text` that lives as long as the set.
    std::string_view Keep(std::string_view text);
    // Appends `part` with `value`, kept against an earlier value of the part's role when that
    // saves most of it; `roleName` is the stored role's name, kept for a part without a role.
    void Add(Part part, std::string_view value, std::string_view roleName = {});
    // The value of parts[index] in `out` (replacing what it held).
    void ValueOf(size_t index, std::string& out) const;
    // The stored role name of parts[index] when it has no role (else empty).
    std::string_view NameOf(size_t index) const;

private:
    // The part whose whole value the next ones of a role are kept against, and how many were.
    struct SBase {
        const CJDRole* role;
        std::uint32_t index;
        std::uint32_t uses;
    };
    std::vector<SBase> m_bases;
    std::vector<std::pair<std::uint32_t, std::string_view>> m_names;  // by part, ascending
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
    size_t m_size = 0;
};

class CJDRelInst : public CJDObj {
public:
    // An instance named `name` (its definition's name) of `definition` with the ID `id` (-1 for a
    // new one); `identity` is the definition's identity flag; `parent` is kept for GetParent.
    CJDRelInst(const wxString& name, CJDRelationDef* definition, long id, int identity,
               CJDObj* parent = nullptr);
    // An instance named after `definition` (which it reads its name from), as a fetch makes many.
    CJDRelInst(CJDRelationDef* definition, long id, int identity, CJDObj* parent);
    ~CJDRelInst() override;

    // Change state, written and read in place by the program: 0 stored, 1 new, 3 deleted.
    int m_nState = 0;

    wxString name(int = 0) const override;

    long getInstanceID() const { return m_id; }
    void setInstanceID(long id);
    // A number that tells the instances of the process apart (also new ones).
    long getLocalID() const { return m_localId; }
    int isIdentity() const { return m_identity; }
    CJDRelationDef* GetDefinition() const { return m_def; }
    CJDObj* GetParent() const override { return m_parent; }

    // The participants, in order (made now when they are not yet). The instance owns them.
    const std::vector<CJDParticipant*>& GetSetOfParts() const {
        if (m_stored)
            MakeParts();
        return m_parts;
    }
    // Whether the participant objects exist (no participant waits in the fetch's form). Those that
    // wait are in step with the server: nothing of them is pending.
    bool PartsMade() const { return !m_stored; }
    // The number of participants, made or not.
    size_t GetPartCount() const { return (m_stored ? m_storedCount : 0) + m_parts.size(); }
    // Calls `visit` for each participant in order with its index in GetSetOfParts, its role (null
    // when the definition lacks it) and its value as text (UTF-8: the data text, or the business
    // object's text form), without making the participants; stops when `visit` answers false.
    void VisitPartValues(
        const std::function<bool(size_t index, CJDRole* role, std::string_view value)>& visit)
        const;
    // Used by the relationship service: the instance's participants are `count` parts of `set`
    // from `first` on, before any it holds already; they are made when first asked for.
    void SetStoredParts(std::shared_ptr<const CJDStoredParts> set, size_t first, size_t count);
    // Appends `participant` (the instance takes it and becomes its parent).
    void AddParticipant(CJDParticipant* participant);
    void AddParticipant(std::unique_ptr<CJDParticipant> participant);
    // Makes room for `count` participants.
    void ReserveParts(size_t count) { m_parts.reserve(count); }
    // Removes `participant` from the list and deletes it. False when it is not one of this
    // instance's.
    bool DeleteParticipant(CJDParticipant* participant);
    // The participant whose getLocalID() is `localId`, or null.
    CJDParticipant* FindParticipant(long localId) const;

private:
    // Makes the participant objects of the fetch's form and lets it go.
    void MakeParts() const;

    CJDRelationDef* m_def;
    bool m_namedAfterDef = false;
    long m_id;
    long m_localId;
    int m_identity;
    CJDObj* m_parent;
    mutable std::vector<CJDParticipant*> m_parts;  // owned
    mutable std::shared_ptr<const CJDStoredParts> m_stored;
    mutable std::uint32_t m_storedFirst = 0;
    mutable std::uint32_t m_storedCount = 0;
};
