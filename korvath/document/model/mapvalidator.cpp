/*
 * Checks a map's business objects and rules, locally or against the server, and repairs some of
 * the faults. Questions, messages and server lookups go through the host, while the validator
 * changes the lists in place and keeps the indexes in step. The local run checks the object
 * indexes, then the rules: execution orders, then cycles, and single rules only when both pass.
 * The server run checks types, then attribute paths, deletes rules or mends their types, and ends
 * with the same rule checks. Rules can be replaced in their slots on the way, so the loops go by
 * position.
 */
#include "mapvalidator.h"

#include <algorithm>
#include <typeinfo>

#include <wx/defs.h>

#include "mappaths.h"

namespace {

const char* const kObjectEventId = "ObjectEventId";

// The counter slot of a business object's kind (source, destination, temporary); -1 for another
// kind.
int KindSlot(const CBusObjBase& obj) {
    // `typeid` gives the exact class, so an object of a class derived from these three has no
    // slot.
    const std::type_info& kind = typeid(obj);
    if (kind == typeid(CBusObjIn))
        return 0;
    if (kind == typeid(CBusObjOut))
        return 1;
    if (kind == typeid(CBusObjTmp))
        return 2;
    return -1;
}

bool IsKind(const COperationBase& rule, const std::type_info& kind) {
    return typeid(rule) == kind;
}

wxString Line(const char* format, int order) {
    return wxString::Format(format, order);
}

}  // namespace

CMapValidator::CMapValidator(CBusObjs& busObjs, COperations& rules, CMapIndexes& indexes,
                             CMapValidationHost& host)
    : m_busObjs(busObjs), m_rules(rules), m_indexes(indexes), m_host(host) {}

// --- the local validation

bool CMapValidator::ValidateMap(bool commitEdits) {
    m_host.Output(wxString());
    m_host.Output(Text(801));
    bool ok = true;
    // Any answer but OK ends the run here, before edits are committed, and the map counts as
    // failed.
    if (m_host.CheckIncompleteRules(true) &&
        m_host.Ask(Text(859), wxOK | wxCANCEL | wxICON_EXCLAMATION) != wxOK) {
        ok = false;
    } else {
        // Committing comes before the checks, so that they work on the committed state.
        if (commitEdits)
            m_host.CommitEdits();
        m_host.Output("Validating business object index...");
        // True means a wrong index was found, not that all is well.
        if (ValidateBusObjIndexes(true)) {
            m_host.Output("Error: Business object index not valid. Map will not compile.");
            if (m_host.Ask(Text(864), wxYES_NO | wxCANCEL | wxICON_QUESTION) == wxYES) {
                ValidateBusObjIndexes(false);
                m_host.SetModified();
                m_host.Output("Business object index fixed.");
            } else {
                // Declining fails the map, yet the checks below still run and report.
                ok = false;
            }
        } else {
            m_host.Output("Business object index OK.");
        }
        WarnObjectEventIdRules();
        if (!ValidateOperations(false))
            ok = false;
    }
    m_host.Output(Text(ok ? 803 : 802));
    return ok;
}

// Each kind counts from 0 on its own. For sources with indexes 0 and 2 the check returns true at
// the second, as the counter stands at 1; the fixing pass gives them 0 and 1 and returns false.
// Equal indexes 0, 0 become 0, 1 in their list order. The list is sorted in both modes.
bool CMapValidator::ValidateBusObjIndexes(bool checkOnly) {
    m_busObjs.SortByIndex();
    int counters[3] = {0, 0, 0};
    for (const auto& obj : m_busObjs) {
        const int slot = KindSlot(*obj);
        if (slot < 0)
            continue;
        if (checkOnly) {
            if (obj->m_nIndex != counters[slot])
                return true;
        } else {
            obj->m_nIndex = counters[slot];
        }
        ++counters[slot];
    }
    return false;
}

void CMapValidator::WarnObjectEventIdRules() {
    bool any = false;
    for (const auto& rule : m_rules) {
        const wxString& path = rule->m_dest.m_strPath;
        // An empty path yields an empty segment and is passed over; "Order.Line[0].objecteventid"
        // matches.
        if (StripIndexes(path).AfterLast('.').CmpNoCase(kObjectEventId) != 0)
            continue;
        m_host.Output("Warning: Transformation rule with destination attribute '" + path +
                      "' is mapping to " + kObjectEventId + ".");
        any = true;
    }
    if (!any)
        return;
    m_host.Output("Warning: Transformation rule with destination attribute 'ObjectEventId' "
                  "attribute has been detected.");
    m_host.Output("\tAny attempt to set the value of this attribute will be ignored since its "
                  "value will be overwritten during runtime with the ObjectEventId of the source "
                  "object.");
}

// Goes from the whole list to the single rule and stops at the first stage that fails, so a map
// with bad orders or a cycle gets no messages about fields. With `fix`, a rule passes once it has
// been repaired or converted; without it, the only repair offered is the renumbering. An empty
// list passes.
bool CMapValidator::ValidateOperations(bool fix) {
    m_host.Output("Validating transformation rule...");
    bool ok = true;
    if (!m_rules.IsEmpty()) {
        // CheckExecOrders compares orders with positions, which works only on a sorted list.
        m_rules.SortByExecOrder();
        if (!CheckExecOrders(fix)) {
            m_host.Output("Error: execution order not valid.");
            ok = false;
        } else if (CheckCyclicOperations()) {
            ok = false;
        } else {
            for (int pos = 0; pos < m_rules.GetCount(); ++pos)
                if (!CheckRuleFields(pos, fix))
                    ok = false;
        }
    }
    m_host.Output(ok ? "Transformation rules validation OK"
                     : "Transformation rules validation failed");
    m_host.Output(wxString());
    return ok;
}

// Leading rules of order 0 are left as they are; the rest must run 1, 2, 3 without gap or
// duplicate. For 0, 0, 1, 2, 4 `first` is 2 and `pos` stops at position 4, where 3 is expected, so
// the last rule becomes 3. Renumbering keeps the sorted sequence.
bool CMapValidator::CheckExecOrders(bool fix) {
    const int count = m_rules.GetCount();
    int first = 0;
    while (first < count && m_rules.GetAt(first)->m_nExecOrder == 0)
        ++first;
    int pos = first;
    while (pos < count && m_rules.GetAt(pos)->m_nExecOrder == pos - first + 1)
        ++pos;
    if (pos == count)
        return true;
    // Only the checking mode asks; No and Cancel both leave the orders alone.
    if (!fix && m_host.Ask(Text(771), wxYES_NO | wxCANCEL | wxICON_QUESTION) != wxYES)
        return false;
    for (int i = first; i < count; ++i) {
        COperationBase* rule = m_rules.GetAt(i);
        rule->m_nExecOrder = i - first + 1;
        m_host.RuleChanged(rule->m_dest.m_strPath);
    }
    m_indexes.ComputeNextExecOrder();
    m_host.SetModified();
    return true;
}

// Sorts faults into three kinds. Those `repair` can mend are mended on the spot in fix mode. A
// wrong number of sources (`wrongCount`) waits for the end, where the rule is turned into a Custom
// one. A `fatal` fault stays, fails the rule and also blocks the repairs that come after it.
bool CMapValidator::CheckRuleFields(int pos, bool fix) {
    COperationBase* rule = m_rules.GetAt(pos);
    const int order = rule->m_nExecOrder;
    // A copy, because the path is still needed after the conversion has replaced the rule.
    const wxString path = rule->m_dest.m_strPath;
    bool ok = true, fatal = false, wrongCount = false;
    // A repair the rule allows in fix mode; otherwise the rule fails.
    auto repair = [&](auto&& change) {
        if (fix && !fatal) {
            change();
            m_host.SetModified();
            m_host.RuleChanged(path);
        } else {
            ok = false;
        }
    };

    if (path.empty()) {
        m_host.Output(Line("Error: Transformation rule (Execution order = %d) has empty "
                           "destination path.", order));
        fatal = true;
    }
    // `i` advances only past a source that stays, as an erase brings the next one to the same
    // index.
    for (size_t i = 0; i < rule->m_sources.size();) {
        if (!rule->m_sources[i].m_strPath.empty()) {
            ++i;
            continue;
        }
        m_host.Output(Line("Error: Transformation rule (Execution order = %d) has a source with "
                           "an empty attribute path.", order));
        bool removed = false;
        repair([&] {
            rule->m_sources.erase(rule->m_sources.begin() + static_cast<long>(i));
            // A join also loses the delimiter at `i + 1`, if there is one, so that the later
            // delimiters move down together with their sources.
            if (auto* join = dynamic_cast<COperationJoin*>(rule);
                join && i + 1 < join->m_delimiters.size())
                join->m_delimiters.erase(join->m_delimiters.begin() + static_cast<long>(i + 1));
            removed = true;
        });
        if (!removed)
            ++i;
    }

    // Counted after the removals: in fix mode a join of three with one empty source is left with
    // two and passes.
    const size_t sources = rule->m_sources.size();
    if (IsKind(*rule, typeid(COperationJoin))) {
        if (sources < 2) {
            m_host.Output(Line("Error: Transformation join (Execution order = %d): Must have more "
                               "than one source attribute.", order));
            wrongCount = true;
        }
    } else if (IsKind(*rule, typeid(COperationCopy))) {
        if (sources != 1) {
            m_host.Output(Line("Error: Transformation move (Execution order = %d): Must have only "
                               "one source attribute.", order));
            wrongCount = true;
        }
    } else if (auto* split = dynamic_cast<COperationSplit*>(rule);
               split && IsKind(*rule, typeid(COperationSplit))) {
        if (sources != 1) {
            m_host.Output(Line("Error: Transformation split (Execution order = %d): Must have only "
                               "one source attribute.", order));
            wrongCount = true;
        }
        if (split->m_nSubStrIndex < 0) {
            m_host.Output(Line("Error: Transformation split (Execution order = %d): Split index "
                               "has to be greater than or equal to 0.", order));
            repair([&] { split->m_nSubStrIndex = 0; });
        }
        if (split->m_strDelimiter.empty()) {
            m_host.Output(Line("Error: Transformation split (Execution order = %d): Split "
                               "separator cannot be empty.", order));
            fatal = true;
        }
    } else if (auto* setValue = dynamic_cast<COperationSetValue*>(rule);
               setValue && IsKind(*rule, typeid(COperationSetValue))) {
        if (sources > 0) {
            m_host.Output(Line("Error: Transformation set value (Execution order = %d): Should "
                               "not contain any source attribute.", order));
            repair([&] { setValue->m_sources.clear(); });
        }
        if (setValue->m_strValue.empty()) {
            m_host.Output(Line("Error: Transformation set value (Execution order = %d): Can not "
                               "set value to empty string.", order));
            fatal = true;
        }
    } else if (auto* submap = dynamic_cast<COperationSubMap*>(rule);
               submap && IsKind(*rule, typeid(COperationSubMap))) {
        if (sources == 0) {
            m_host.Output(Line("Error: Transformation submap (Execution order = %d): Must have at "
                               "least one source attribute.", order));
            wrongCount = true;
        }
        if (submap->m_strSubMapName.empty()) {
            m_host.Output(Line("Error: Transformation submap (Execution order = %d): Must "
                               "specify the submap's name.", order));
            fatal = true;
        }
        if (submap->m_strSubMapType.empty()) {
            m_host.Output(Line("Error: Transformation submap (Execution order = %d): Submap type "
                               "is not set.", order));
            fatal = true;
        }
    } else if (!IsKind(*rule, typeid(COperationCustom))) {
        // Reached by a rule whose class is none of the six kinds, such as an incomplete one. A
        // Custom rule gets no check of its source count.
        m_host.Output(Line("Error: (Execution order = %d): Must specify an operation rule.",
                           order));
        fatal = true;
    }

    if (!fix)
        return ok && !fatal && !wrongCount;
    if (wrongCount && !fatal) {
        // The conversion replaces the rule in its slot: `rule` is not used after it.
        if (m_host.ConvertToCustom(path)) {
            // The index points at the replaced rule until it is rebuilt, so this comes before the
            // host is told.
            m_indexes.RebuildOperationIndex();
            m_host.SetModified();
            m_host.RuleReplaced(path);
        } else {
            fatal = true;
        }
    }
    if (fatal) {
        m_host.Output(Line("Cannot correct transformation rule at (Execution order = %d): Error "
                           "is fatal.", order));
        ok = false;
    }
    return ok;
}

// --- cyclic rules

bool CMapValidator::CheckCyclicOperations() {
    m_host.Output("Checking for cyclic transformation rules...");
    // Sorted so that the cycle reported is the first one met in execution order; the search stops
    // there.
    m_rules.SortByExecOrder();
    for (const auto& rule : m_rules) {
        // A rule without a destination has its own error; no source can lead back to it.
        if (rule->m_dest.m_strPath.empty())
            continue;
        wxArrayString chain;
        std::set<const COperationBase*> entered;
        if (!IsCyclicFrom(rule->m_dest.m_strPath, rule.get(), chain, entered))
            continue;
        // The chain begins with a source of the rule the search started from and ends with that
        // rule's own path. For A fed by B and B fed by A it holds B, A, and the messages name B,
        // A, B.
        const COperationBase* cyclic = m_indexes.FindOperation(chain[0]);
        m_host.Output("Map has cyclic transformation rule!");
        m_host.Output(wxString::Format("Transformation rule <%s> at execution order <%d> is "
                                       "cyclic.  Its source attribute",
                                       chain[0], cyclic ? cyclic->m_nExecOrder : 0));
        for (size_t i = 1; i < chain.size(); ++i)
            m_host.Output(wxString::Format("\t<%s> has source attribute", chain[i]));
        m_host.Output(wxString::Format("\t<%s>.", chain[0]));
        return true;
    }
    m_host.Output("No cyclic transformation rule found. Map is OK.");
    return false;
}

// Searches depth first along the sources for a way back to `start`. Each rule is entered once,
// which ends the search in a cycle that does not contain `start`; that one is found when the
// caller starts from a rule within it. On success `chain` keeps the path walked, on failure it is
// left as it came.
bool CMapValidator::IsCyclicFrom(const wxString& start, const COperationBase* rule,
                                 wxArrayString& chain, std::set<const COperationBase*>& entered) {
    if (!rule)
        return false;
    entered.insert(rule);
    for (const auto& source : rule->m_sources) {
        chain.push_back(source.m_strPath);
        if (source.m_strPath == start)
            return true;
        const COperationBase* next = m_indexes.FindOperation(source.m_strPath);
        if (next && !entered.count(next) && IsCyclicFrom(start, next, chain, entered))
            return true;
        chain.pop_back();
    }
    return false;
}

// --- the validation against the server

bool CMapValidator::CheckBusObjsOnServer(wxString& missing) {
    missing.clear();
    wxArrayString lines;
    for (const auto& obj : m_busObjs) {
        if (dynamic_cast<const CBusObjTmp*>(obj.get()) || m_host.IsBusObjOnServer(obj->m_strBOType))
            continue;
        lines.push_back(wxString::Format("Error: Business object type %s (%s) does not exist in "
                                         "server.", obj->m_strBOType, obj->m_strVarName));
        missing += "\t" + obj->m_strBOType + "\n";
    }
    for (const wxString& line : lines)
        m_host.Output(line);
    return lines.empty();
}

// Enters each attribute under its dotted path and goes down into child objects until `maxDepth`.
// With a limit of 2, depth 1 enters "Order.Line" and depth 2 "Order.Line.Qty", and nothing deeper
// is fetched. The limit also ends the descent for a type that contains itself. A failure further
// down is not passed up; the child's own entry stays.
bool CMapValidator::CollectServerAttrTypes(CServerAttrTable& table, const wxString& prefix,
                                           const wxString& type, int depth, int maxDepth) {
    std::vector<CServerAttrInfo> attrs;
    if (!m_host.GetServerAttrs(type, attrs))
        return false;
    for (const CServerAttrInfo& attr : attrs) {
        const wxString key = prefix + "." + attr.m_strName;
        table[key] = attr.m_strTypeName;
        if (attr.m_bIsBusObj && depth < maxDepth)
            CollectServerAttrTypes(table, key, attr.m_strTypeName, depth + 1, maxDepth);
    }
    return true;
}

// Returns false without a connection, leaving the output parameters untouched. Otherwise the
// result is `typesOk && rulesOk`: types mended here still print the failed line but do not make it
// false, and neither does the closing rule validation. `rulesOk` turns false only when the user
// keeps the rules that use missing attributes.
bool CMapValidator::ValidateWithServer(const wxString& mapName, wxString& missing, bool& typesOk,
                                       bool& rulesOk, bool deleteWithoutAsking, bool regenerate) {
    if (!m_host.IsConnected())
        return false;
    m_host.Output("Validating map with server...");
    typesOk = CheckBusObjsOnServer(missing);
    rulesOk = true;
    wxArrayString lines;
    std::vector<const COperationBase*> invalid;
    wxString missingAttrs;
    bool repaired = false, deleted = false;

    // With an object type missing, the rules are neither compared with the server nor deleted.
    if (typesOk && !m_rules.IsEmpty()) {
        // The path with the most dots sets how deep the server's types are read.
        int maxDepth = 1;
        for (const auto& rule : m_rules) {
            maxDepth = std::max(maxDepth, CountChar(rule->m_dest.m_strPath, '.'));
            for (const auto& source : rule->m_sources)
                maxDepth = std::max(maxDepth, CountChar(source.m_strPath, '.'));
        }
        CServerAttrTable table;
        for (const auto& obj : m_busObjs) {
            if (auto* tmp = dynamic_cast<const CBusObjTmp*>(obj.get())) {
                for (const CTmpAttr& attr : tmp->m_attrs)
                    table[tmp->m_strVarName + "." + attr.m_strName] = attr.m_strType;
            } else {
                CollectServerAttrTypes(table, obj->m_strVarName, obj->m_strBOType, 1, maxDepth);
            }
        }
        const int count = m_rules.GetCount();
        for (int pos = 0; pos < count; ++pos) {
            bool ruleInvalid = false;
            // The rule is fetched anew in each round, since a regeneration may have replaced it.
            // The first missing attribute ends the rule's checks, so `missingAttrs` names at most
            // one per rule.
            for (size_t i = 0; i < m_rules.GetAt(pos)->m_sources.size() && !ruleInvalid; ++i)
                ruleInvalid = !CheckEndAgainstServer(pos, RepairEnd::Source, i, table, regenerate,
                                                     lines, missingAttrs, repaired);
            if (!ruleInvalid)
                ruleInvalid = !CheckEndAgainstServer(pos, RepairEnd::Destination, 0, table,
                                                     regenerate, lines, missingAttrs, repaired);
            // The pointer is taken after the rule's last check, as no later check touches this
            // slot.
            if (ruleInvalid)
                invalid.push_back(m_rules.GetAt(pos));
        }
        // Regeneration may have put Custom rules in place of the rules the index named.
        if (repaired)
            m_indexes.RebuildOperationIndex();
    }

    for (const wxString& line : lines)
        m_host.Output(line);

    if (!invalid.empty()) {
        if (deleteWithoutAsking ||
            m_host.Ask(m_host.Text(797, mapName, missingAttrs), wxYES_NO | wxICON_EXCLAMATION) ==
                wxYES) {
            // `invalid` follows the list's order, so the search goes on where the last rule was
            // removed: with positions 1 and 3 doomed, removing 1 moves the other to 2, and the
            // search from 1 finds it.
            int from = 0;
            for (const COperationBase* doomed : invalid) {
                for (int pos = from; pos < m_rules.GetCount(); ++pos) {
                    if (m_rules.GetAt(pos) != doomed)
                        continue;
                    // Owning the rule here keeps it alive until the host has been told, by which
                    // time the index no longer points to it.
                    std::unique_ptr<COperationBase> rule = m_rules.Detach(pos);
                    m_indexes.RebuildOperationIndex();
                    m_host.RuleRemoved(rule->m_dest.m_strPath);
                    from = pos;
                    break;
                }
            }
            // Deletions may leave gaps in the orders, which the validation further down offers to
            // renumber.
            m_indexes.ComputeNextExecOrder();
            m_host.SetModified();
            deleted = true;
        } else {
            rulesOk = false;
        }
    }

    if (lines.empty() && typesOk) {
        m_host.Output("Map validation with server OK.");
    } else {
        m_host.Output("Map validation with server failed.");
        if (deleted)
            m_host.Output("Invalid transformation rules have been deleted.");
        if (repaired)
            m_host.Output("Transformation rules with type inconsistencies were regenerated. "
                          "Incompatible transformations were converted to \"Custom\".");
    }

    // This pass only reports, renumbering aside; the second one repairs once the user agrees.
    if (typesOk && rulesOk && !ValidateOperations(false) &&
        m_host.Ask("Map contains invalid operations. Correct?", wxYES_NO | wxICON_QUESTION) ==
            wxYES)
        ValidateOperations(true);
    return typesOk && rulesOk;
}

// Returns false only for a path that is not in the table. A wrong type is mended at once and
// counts as passed, with `repaired` set so that the caller rebuilds the index. Messages are
// gathered in `lines` for the caller to print.
bool CMapValidator::CheckEndAgainstServer(int pos, RepairEnd end, size_t sourceIndex,
                                          const CServerAttrTable& table, bool regenerate,
                                          wxArrayString& lines, wxString& missingAttrs,
                                          bool& repaired) {
    COperationBase* rule = m_rules.GetAt(pos);
    const bool isSource = end == RepairEnd::Source;
    COperationBase::BOAttrPath& attr = isSource ? rule->m_sources[sourceIndex] : rule->m_dest;
    // The table's keys have no index parts, so "Order.Line[2].Qty" is looked up as
    // "Order.Line.Qty".
    const wxString key = StripIndexes(attr.m_strPath);
    // An empty path is reported by CheckRuleFields, not here.
    if (key.empty())
        return true;
    const int order = rule->m_nExecOrder;
    const wxString dest = rule->m_dest.m_strPath;
    auto found = table.find(key);
    if (found == table.end()) {
        lines.push_back(wxString::Format(
            isSource ? "Error: Transformation at execution order %d (Destination Attribute <%s>) "
                       "uses invalidate attribute \"%s\"."
                     : "Error: Transformation at execution order %d (Destination Attribute <%s>) "
                       "uses invalid attribute \"%s\".",
            order, dest, attr.m_strPath));
        missingAttrs += "\t" + attr.m_strPath + "\n";
        return false;
    }
    const wxString& serverType = found->second;
    if (attr.m_strAttrType.CmpNoCase(serverType) == 0)
        return true;
    repaired = true;
    if (isSource)
        lines.push_back(wxString::Format(
            "Error: Transformation at execution order %d (Destination Attribute <%s>): source "
            "attribute \"%s\" has inconsistent type information. (Type used: \"%s\" --> Type in "
            "server: \"%s\")",
            order, dest, attr.m_strPath, attr.m_strAttrType, serverType));
    else
        lines.push_back(wxString::Format(
            "Error: Transformation at execution order %d (Destination Attribute <%s>): "
            "destination attribute has inconsistent type information. (Type used: \"%s\" --> "
            "Type in server: \"%s\")",
            order, dest, attr.m_strAttrType, serverType));
    lines.push_back("\tFixing type info for transformation...");
    // The rule keeps the path as it writes it: the index and the views know the rule by it.
    COperationBase::BOAttrPath resolved;
    if (m_host.ResolveAttrPath(attr.m_strPath, resolved)) {
        resolved.m_strPath = attr.m_strPath;
        attr = resolved;
    } else {
        // Without a resolved path only the type name is corrected; the attribute's other fields
        // stay.
        attr.m_strAttrType = serverType;
    }
    m_host.SetModified();
    // Comes last, since it may replace the rule that `rule` and `attr` refer to.
    if (regenerate)
        RegenerateAfterRepair(pos, end, lines);
    return true;
}

// A rule without code has nothing to renew, and the code of a Custom rule, or code not marked as
// generated, is left alone. The host gets the slot itself, so that it can put another rule there;
// `end` only picks the wording of the failure line.
void CMapValidator::RegenerateAfterRepair(int pos, RepairEnd end, wxArrayString& lines) {
    std::unique_ptr<COperationBase>& slot = m_rules.Slot(pos);
    if (slot->m_strCode.empty())
        return;
    if (IsKind(*slot, typeid(COperationCustom)) || !slot->m_bGenerated) {
        lines.push_back("\tTransformation contains customized code. Will not regenerate.");
        return;
    }
    lines.push_back("\tRegenerating code for transformation...");
    if (m_host.RegenerateCode(slot))
        lines.push_back("\tCode regeneration successful.");
    else if (end == RepairEnd::Source)
        lines.push_back("\tCode regeneration failed. Transformation Rule was converted to "
                        "\"Custom\".");
    else
        lines.push_back("\tCode regeneration failed. Transformation rule was converted to "
                        "\"Custom\".");
}
