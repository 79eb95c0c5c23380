#pragma once
// CMapIndexes: the lookups of an open map over its two lists: business objects by instance name,
// rules by destination path, the breakpoints set on rules, and the execution order the next new
// rule takes. The owner of the lists (the document) holds one over them for its whole life; the
// indexes keep pointers into the lists and follow them only when told (register, unregister,
// rebuild), so a change of the lists that is not told leaves them stale, which AgreeWithLists()
// reports. Windowless; only the thread that edits the lists (the UI thread) uses it. Keys compare
// case-sensitively; an absent key gives null or false, never an error.

#include <map>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "busobjs.h"
#include "operations.h"

class CMapIndexes {
public:
    // Empty indexes over `busObjs` and `rules`, which must outlive this object.
    CMapIndexes(const CBusObjs& busObjs, COperations& rules);
    CMapIndexes(const CMapIndexes&) = delete;
    CMapIndexes& operator=(const CMapIndexes&) = delete;

    // Empties both indexes and the breakpoints; the next execution order becomes 1.
    void Clear();
    // Both indexes from the lists (breakpoints whose rule has gone are dropped), then the next
    // execution order, which sorts the rules.
    void Rebuild();

    // --- business objects by instance name
    CBusObjBase* FindBusObj(const wxString& name) const;
    bool IsBusObjNameUsed(const wxString& name) const;
    // Enters the object under its instance name, over one held there before; nothing for null.
    void RegisterBusObj(CBusObjBase* obj);
    // True when the name was entered.
    bool UnregisterBusObj(const wxString& name);
    void RebuildBusObjIndex();

    // --- rules by destination path
    COperationBase* FindOperation(const wxString& path) const;
    bool HasOperation(const wxString& path) const;
    // The first rule of the list with the code-position number (a rule without a key too); null
    // when none has it.
    COperationBase* FindOperationByNumber(int number) const;
    // Enters the rule under its destination path; nothing for null or for a rule without a
    // destination (an incomplete one has no key yet).
    void RegisterOperation(COperationBase* rule);
    // Removes the path from the breakpoint and rule indexes; true when it was a rule.
    bool UnregisterOperation(const wxString& path);
    // Enters every rule of the list and drops breakpoints whose rule has gone.
    void RebuildOperationIndex();

    // --- breakpoints, by the rule's destination path
    // False when no rule has the path.
    bool AddBreakpoint(const wxString& path);
    bool RemoveBreakpoint(const wxString& path);
    bool HasBreakpoint(const wxString& path) const;
    // Replaces `paths` with the breakpoints' paths in ascending order.
    void GetBreakpointPaths(wxArrayString& paths) const;

    // --- execution order of the next new rule
    int GetNextExecOrder() const { return m_nNextExecOrder; }
    void SetNextExecOrder(int order) { m_nNextExecOrder = order; }
    // Sorts the rules by execution order and gives the order a new rule takes beside them
    // (NextExecOrder: 1 without rules, one past the last one's, never a wrapped order). Stores and
    // returns it.
    int ComputeNextExecOrder();
    // The next execution order once a rule of `order` has joined the rules (it may be in the list
    // already): unchanged when `order` lies below it.
    void PassExecOrder(int order);

    // The invariants of an open map: each business object and each rule with a destination is
    // found under its key and nothing else is entered, each breakpoint names the indexed rule,
    // and the next execution order is the one a new rule takes beside the rules.
    bool AgreeWithLists() const;

private:
    const CBusObjs& m_busObjs;
    COperations& m_rules;
    std::map<wxString, CBusObjBase*> m_busObjIndex;
    std::map<wxString, COperationBase*> m_operationIndex;
    std::map<wxString, COperationBase*> m_breakpoints;
    int m_nNextExecOrder = 1;
};
