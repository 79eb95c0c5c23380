#pragma once
// CJDRelService: the instances of one relationship definition on the server. It keeps a selection
// (all instances, an ID range, or the instances holding a given participant value), fetches the
// instances of the selection into its list (GetRelInsts) or counts them, and stores the changes
// of single participants: create an instance with its first participant, add, update, delete,
// deactivate and activate participants. Every change is one transaction on the server, recorded
// with its time and action in the participant's history, from which participant activity, its
// reversal and the deactivated participants are answered. Between BeginSave and EndSave the
// changes share one transaction (each call still stands or falls alone) and one change notice.
//
// The service belongs to its CJDServer (GetRelService) and stays valid until Disconnect. Its list
// holds the instances of the last fetch and those the program added; the program deletes them
// (ClearRelInsts, RemoveRelInst). Every call that reaches the server throws CJDException with a
// text fit to show when it fails (also when the definition was deleted meanwhile); a failed call
// stores nothing. User-interface thread only.

#include <memory>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

class CJDParticipant;
class CJDRelationDef;
class CJDRelInst;
class CJDServer;
class CRepository;
struct CRepoInstQuery;
struct CRepoPart;

// A local date and time as the programs' dialogs give it. Members beyond these six are not used.
struct DateDef {
    int year = 1970;   // the full year
    int month = 0;     // January = 0
    int day = 1;       // 1 to 31
    int hour = 0;      // 0 to 23
    int minute = 0;
    int second = 0;
};

class CJDRelService : public CJDObj {
public:
    // What the stored selection chooses.
    enum SelectionMode { SelectAll = 1, SelectIdRange = 2, SelectPartValue = 4 };

    CJDRelService(CDataManager* manager, CJDServer* server, CJDRelationDef* definition);
    ~CJDRelService() override;

    CJDRelationDef* GetDefinition() const { return m_def; }
    CJDServer* GetServer() const { return m_server; }

    // Prepares the service: the selection becomes all instances and the list is emptied.
    // 1 on success.
    int init();

    // The selection; nothing reaches the server.
    void SetAll();
    // The instances whose IDs lie in [from, to]; a range given backwards selects nothing.
    void SetIdRange(long from, long to);
    // The instances that hold a participant of `role` matching `value`: for a data role the data
    // text equal to `value`; for a business-object role, `value` is a business object's text form
    // and every simple attribute set in it must have the same text in the participant's object
    // (attributes left unset match anything).
    void SetPartRange(const wxString& role, const wxString& value);
    SelectionMode GetSelectionMode() const { return m_mode; }

    // Fetches the instances of the selection into the list, replacing what it held (the
    // instances it held are deleted), ordered by ID; each with its active participants in the
    // order they were stored. Throws CJDException.
    void IretrieveRelationshipInstance();
    // How many instance IDs a fetch reads at least in each of the pieces it reads side by side
    // (at most kMostPieces, and no more than the processors); 25,000 unless changed (tests).
    static std::int64_t& IdsPerPiece();
    static constexpr int kMostPieces = 2;
    // The number of instances the selection chooses. Throws CJDException.
    long ICountRelationshipInstances();

    // The instance list. The service owns the instances.
    const std::vector<CJDRelInst*>& GetRelInsts() const { return m_insts; }
    // Appends a new instance (the service takes it).
    void AddRelInst(CJDRelInst* instance);
    // Removes the instance from the list and deletes it (with its participants). False when it is
    // not in the list.
    bool RemoveRelInst(CJDRelInst* instance);
    // Deletes every instance of the list and empties it.
    void ClearRelInsts();

    // Stores a new instance of `instance` (ID -1) together with its participant `participant`.
    // Afterwards the instance and the participant carry the new ID. Throws CJDException.
    void IcreateRelationshipInstance(CJDRelInst* instance, CJDParticipant* participant);
    // Stores a new participant of a stored instance. Throws CJDException.
    void IaddParticipantInstance(CJDRelInst* instance, CJDParticipant* participant);
    // Stores the participant's value. Throws CJDException; a participant that is no longer on
    // the server is refused.
    void IupdateParticipantInstance(CJDRelInst* instance, CJDParticipant* participant);
    // Deletes (flag 0) or deactivates (flag 1) a stored participant. Deactivating an inactive
    // participant again changes nothing and succeeds. Deleting an instance's last participant
    // deletes the instance. Throws CJDException.
    void IdeleteASpecificParticipantInstance(CJDRelInst* instance, CJDParticipant* participant,
                                             int deactivate);
    // Makes an inactive participant active again; an active one stays so. Throws CJDException.
    void IactivateParticipantInstance(CJDRelInst* instance, CJDParticipant* participant);

    // Appends to `list` the participants of `role` created or changed between the two times
    // (inclusive, whatever their order), one per participant with its last action in that time
    // (getAction) and its current value. The caller owns them. Throws CJDException.
    void IretrieveParticipantActivity(const DateDef* from, const DateDef* to,
                                      const wxString& role,
                                      std::vector<std::unique_ptr<CJDParticipant>>& list);
    // Returns the participants of `role` to what they were at `date`: changes made after it are
    // undone (values restored, deactivations and activations reversed; participants created
    // after it are deactivated). The reversal is itself recorded. Throws CJDException.
    void IreverseParticipantActivity(const wxString& role, const DateDef* date);
    // Appends to `list` the instances holding deactivated participants of `role`, by ID, each with
    // just those participants. The caller owns them. Throws CJDException.
    void IretrieveDeactivatedParticipantInstance(const wxString& role,
                                                 std::vector<std::unique_ptr<CJDRelInst>>& list);

    // Opens a save: the calls until EndSave share one transaction and one change notice; a call
    // that fails takes back only its own changes. Saves nest; only the outermost EndSave stores.
    // Throws CJDException when the server cannot be written.
    void BeginSave();
    // Ends the save opened by BeginSave. Throws CJDException when the changes cannot be stored
    // (then none of the save's changes are).
    void EndSave();

private:
    // The repository, or CJDException when not logged on to the service's server.
    CRepository& Repo();
    // Throws CJDException with the repository's failure text (and reports an unreachable one).
    [[noreturn]] void Failed();
    // The participant's stored form; throws CJDException when its value cannot be stored (a role
    // the definition lacks, an object of another type, a value that does not fit its type).
    CRepoPart ToRepo(const CJDParticipant& participant) const;
    // A participant (with its role) of what the server holds; takes the part's value.
    std::unique_ptr<CJDParticipant> FromRepo(CRepoPart& part, CJDRelInst* parent) const;
    // Tells this program's registered handlers that instances of the definition changed, at once
    // or, inside a save, when it ends.
    void Changed();
    // The repository's query of the stored selection.
    CRepoInstQuery Query() const;

    CJDServer* m_server;
    CJDRelationDef* m_def;
    SelectionMode m_mode = SelectAll;
    long m_from = 0, m_to = 0;
    wxString m_role, m_value;
    std::vector<CJDRelInst*> m_insts;  // owned
    int m_saveDepth = 0;
    bool m_saveChanged = false;
};
