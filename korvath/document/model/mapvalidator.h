#pragma once
// CMapValidator: the checks of an open map and the repairs they offer. The local checks (business-
// object indexes, execution orders, cyclic rules, the fields each rule kind needs, rules that set
// ObjectEventId) and the checks against the server's business-object definitions (missing types,
// attribute paths the server lacks, attribute types that changed) work on the map's lists and
// indexes, which the caller owns and which must outlive the validator. Everything outside the
// lists goes through CMapValidationHost: report lines, questions, the server's definitions, code
// regeneration and the views. Windowless; used on the thread that edits the lists (the UI
// thread). A failed check writes its lines and returns false; nothing throws.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "busobjs.h"
#include "mapindexes.h"
#include "operations.h"

// One attribute of a server definition, as the validation reads it.
struct CServerAttrInfo {
    wxString m_strName;
    wxString m_strTypeName;
    bool m_bIsBusObj = false;  // the attribute's type is itself a business object
};

// Attribute key ("Inst.Attr.Child", without index parts) to its type name on the server.
using CServerAttrTable = std::map<wxString, wxString>;

// What the validator needs beyond the map's lists; the document implements it, tests fake it.
class CMapValidationHost {
public:
    virtual ~CMapValidationHost() = default;
    // Appends a line to the report (the Output bar).
    virtual void Output(const wxString& line) = 0;
    // The text of a string-table entry with "%1" and "%2" replaced by the arguments.
    virtual wxString Text(int stringId, const wxString& arg1, const wxString& arg2) = 0;
    // Asks a question captioned with the application's name; returns wxOK, wxYES, wxNO or
    // wxCANCEL.
    virtual int Ask(const wxString& text, long style) = 0;
    // Reports the rule table's incomplete rules (with `report`); false without a rule table.
    virtual bool CheckIncompleteRules(bool report) = 0;
    // The views write their pending edits into the map (hint 4).
    virtual void CommitEdits() = 0;
    // Tells the views that the rule at `path` changed (hint 7, changed).
    virtual void RuleChanged(const wxString& path) = 0;
    // Tells the views that the rule at `path` was replaced (hint 7, removed and then added).
    virtual void RuleReplaced(const wxString& path) = 0;
    // Turns the rule at `path` into a Custom rule that keeps its sources and code, in its place
    // in the rule list (the validator then rebuilds the rule index); false when that fails.
    virtual bool ConvertToCustom(const wxString& path) = 0;
    virtual bool IsConnected() = 0;
    virtual bool IsBusObjOnServer(const wxString& type) = 0;
    // The attributes of the server's definition of `type`; false when it cannot be had.
    virtual bool GetServerAttrs(const wxString& type, std::vector<CServerAttrInfo>& attrs) = 0;
    // What the server knows of the attribute at `path`; false when it does not resolve.
    virtual bool ResolveAttrPath(const wxString& path, COperationBase::BOAttrPath& info) = 0;
    // Regenerates the code of the rule in `slot` quietly, without force; on failure `slot`
    // receives a Custom copy of it. True when the code was regenerated.
    virtual bool RegenerateCode(std::unique_ptr<COperationBase>& slot) = 0;
    virtual void SetModified() = 0;
    // A rule left the list (its code window, if any, closes).
    virtual void RuleRemoved(const wxString& path) = 0;
};

class CMapValidator {
public:
    CMapValidator(CBusObjs& busObjs, COperations& rules, CMapIndexes& indexes,
                  CMapValidationHost& host);

    // The local validation: incomplete rules of the rule table, the business-object indexes,
    // ObjectEventId warnings, the rule check. True when the map passed. With `commitEdits` the
    // views first write their pending edits (hint 4).
    bool ValidateMap(bool commitEdits);
    // Check mode: true when the indexes within each kind do NOT run 0, 1, 2, ...; renumber mode:
    // renumbers them and returns false. Either way the business-object list ends up sorted by
    // index.
    bool ValidateBusObjIndexes(bool checkOnly);
    // The rule check: execution orders, cycles and each rule's fields. In fix mode the repairs
    // are made without asking. True when every rule passed (or was repaired). Sorts the rules by
    // execution order.
    bool ValidateOperations(bool fix);
    // True when a cycle was found (and reported).
    bool CheckCyclicOperations();
    // The depth-first step of the cyclic check: true when a source path of `rule`, or of a rule
    // it leads to, equals `start`; `chain` then holds the paths from the first source to it.
    bool IsCyclicFrom(const wxString& start, const COperationBase* rule, wxArrayString& chain,
                      std::set<const COperationBase*>& entered);

    // True when every non-temporary business object's type is on the server; otherwise the
    // error lines are written and `missing` lists a tab, the type and a line feed for each.
    bool CheckBusObjsOnServer(wxString& missing);
    // The validation against the server (see the class comment). False at once, without a line,
    // when not connected; otherwise `typesOk` and `rulesOk` are set and their conjunction is
    // returned. `mapName` names the map in the question about deleting rules.
    bool ValidateWithServer(const wxString& mapName, wxString& missing, bool& typesOk,
                            bool& rulesOk, bool deleteWithoutAsking, bool regenerate);
    // Enters the attributes of the server's definition of `type` under `prefix` + "." + name,
    // recursing into business-object attributes while `depth` is below `maxDepth`. False when
    // the definition cannot be had.
    bool CollectServerAttrTypes(CServerAttrTable& table, const wxString& prefix,
                                const wxString& type, int depth, int maxDepth);

private:
    enum class RepairEnd { Source, Destination };
    // Checks the rule's own fields (step of ValidateOperations); `rule` may be replaced.
    bool CheckRuleFields(int pos, bool fix);
    wxString Text(int stringId) { return m_host.Text(stringId, wxString(), wxString()); }
    // The regeneration after a type repair of the rule at `pos`.
    void RegenerateAfterRepair(int pos, RepairEnd end, wxArrayString& lines);
    // Writes the warnings about rules whose destination is an ObjectEventId attribute.
    void WarnObjectEventIdRules();
    // Checks the key of one rule end against the server's table; a type that differs is
    // repaired (and the rule regenerated). False when the table lacks the key: the path then
    // joins `missingAttrs`.
    bool CheckEndAgainstServer(int pos, RepairEnd end, size_t sourceIndex,
                               const CServerAttrTable& table, bool regenerate,
                               wxArrayString& lines, wxString& missingAttrs, bool& repaired);
    // Renumbers execution orders when they do not run 1, 2, ... after the leading zeros; false
    // when the user declined.
    bool CheckExecOrders(bool fix);

    CBusObjs& m_busObjs;
    COperations& m_rules;
    CMapIndexes& m_indexes;
    CMapValidationHost& m_host;
};
