#pragma once
// The base of every object that Hostlink hands out. Objects belong to CDataManager and stay valid
// until Disconnect (also after the server dropped them); callers never delete them.

#include <cstdint>
#include <vector>

#include <wx/string.h>

class CDataManager;

// Object type numbers (the notices carry them as the object type).
enum {
    JDOBJ_NONE = 0,     // a part of a definition (attribute, verb): not addressable on its own
    JDOBJ_SERVER = 2,
    JDOBJ_BUSOBJ = 17,  // a business-object definition
    JDOBJ_MAP = 21,
    JDOBJ_RELATIONDEF = 22,     // a relationship definition
    JDOBJ_ROLE = 23,            // a participant of a relationship definition
    JDOBJ_ROLEBO = 24,          // a participant's business-object type
    JDOBJ_ROLEBOATTR = 25,      // an attribute of a participant's business-object type
    JDOBJ_STRINGDATA = 26,      // a participant's data type
    JDOBJ_RELGLOBALDEFS = 27,   // the global default database settings of relationships
    JDOBJ_RELSERVICE = 28,      // the instance service of one relationship definition
    JDOBJ_RELINST = 29,         // a relationship instance
    JDOBJ_PARTICIPANT = 30,     // a participant instance of a relationship instance
};

// The kind word of the clipboard record of a participant (CJDObj::PrepareClipboardData).
enum { JDCLIP_PARTICIPANT = 5 };

// States of a map (GetObjectState). Anything but inactive and stopped counts as running.
enum {
    JDSTATE_INACTIVE = 0,
    JDSTATE_STOPPED = 1,
    JDSTATE_RUNNING = 2,
};

class CJDObj {
public:
    CJDObj(CDataManager* manager, int type, const wxString& name)
        : m_manager(manager), m_type(type), m_name(name) {}
    virtual ~CJDObj() = default;
    CJDObj(const CJDObj&) = delete;
    CJDObj& operator=(const CJDObj&) = delete;

    // The object's name; the argument is kept for callers that pass one and has no effect.
    virtual wxString name(int = 0) const { return m_name; }
    int GetObjectType() const { return m_type; }
    // The state last read from the server (JDSTATE_*); 0 for objects without a state.
    virtual int GetObjectState() const { return m_state; }
    // Reads the object again from the server. 1 on success, 0 when it is gone or unreachable.
    virtual int Refresh(int flag = 0);
    // Stops a running object. 1 on success; objects that do not run answer 0.
    virtual int Stop() { return 0; }
    // The object's version text; empty for objects without a version.
    virtual wxString version() { return wxString(); }
    // Stores the object on the server. 1 on success; objects that are not stored on their own
    // answer 0. Objects that are (relationship definitions) throw CJDException on failure.
    virtual int Save() { return 0; }
    // The object that holds this one (a participant's instance); null for objects held by the
    // manager or by no one.
    virtual CJDObj* GetParent() const { return nullptr; }

    // The clipboard record of the object under `kind`: the kind as the first 32-bit word, then the
    // writing process's id and the object's copy token (ClipboardToken), all little-endian. Empty
    // for objects that have no record (every kind but JDCLIP_PARTICIPANT on a participant).
    virtual std::vector<unsigned char> PrepareClipboardData(int kind) const;
    // Reads a record of PrepareClipboardData. False, with nothing set, for any other length (a
    // record of another program under the same format name is refused before its kind is read).
    static bool ReadClipboardData(const void* data, size_t size, int& kind, std::uint32_t& pid,
                                  std::uint64_t& token);
    // The size of a record of PrepareClipboardData.
    static constexpr size_t kClipboardRecordSize = 16;
    // A number that tells this object apart from every other of the process, never reused.
    std::uint64_t ClipboardToken() const { return m_token; }

    CDataManager* GetManager() const { return m_manager; }

protected:
    CDataManager* m_manager;
    int m_type;
    wxString m_name;
    int m_state = 0;

private:
    std::uint64_t m_token = NextToken();
    static std::uint64_t NextToken();
};
