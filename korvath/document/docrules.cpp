// The document's rules: creating, editing, re-kinding and deleting them through the rule
// dialogs, their code from the server's translator, regeneration and conversion to Custom, and
// the attribute information they store.
#include <algorithm>
#include <functional>

#include <hostlink.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "maputils.h"

namespace {

// Keeps the map's transformation rules: it creates, edits, converts and deletes them and has their
// code generated by the server. m_operations owns the rule objects, while m_indexes finds them by
// destination path and tracks the next execution order, so a change to one has to be matched in
// the other. Dialogs work on a copy or on a new rule, whose settings enter the map once code for
// them exists. The last part resolves attribute paths, using the server's definitions, and carries
// changed attribute types into the rules that use them.
template <class T>
std::unique_ptr<COperationBase> MakeOfKind(const COperationBase* rule, bool sameKind) {
    if (sameKind)
        return rule->Clone();
    auto clone = std::make_unique<T>();
    // Across kinds just the base part is copied: destination, sources, code, comment and orders
    // carry over, while fields that belong to T itself keep their defaults.
    static_cast<COperationBase&>(*clone) = *rule;
    return clone;
}

template <class T>
bool AssignAs(COperationBase& to, const COperationBase& from) {
    auto* t = dynamic_cast<T*>(&to);
    auto* f = dynamic_cast<const T*>(&from);
    // The casts also accept classes derived from T; the exact type test turns such a target away,
    // as assigning through T would leave its own fields behind.
    if (!t || !f || typeid(to) != typeid(T))
        return false;
    *t = *f;
    return true;
}

// Copies every field of `from` into `to`, both of the same kind.
void AssignRule(COperationBase& to, const COperationBase& from) {
    // The chain stops at the first kind that fits. A plain COperationBase matches none of them and
    // is assigned by the last term.
    AssignAs<COperationJoin>(to, from) || AssignAs<COperationSplit>(to, from) ||
        AssignAs<COperationSetValue>(to, from) || AssignAs<COperationSubMap>(to, from) ||
        AssignAs<COperationCopy>(to, from) || AssignAs<COperationCustom>(to, from) ||
        (to = from, true);
}

bool IsKind(const COperationBase* rule, const COperationKind& kind) {
    // Compares the exact type instead of using dynamic_cast: a Custom rule must not pass for its
    // base class COperationBase, which IsIncomplete below relies on.
    return rule && typeid(*rule) == kind;
}

bool IsIncomplete(const COperationBase* rule) {
    return IsKind(rule, typeid(COperationBase));
}

bool IsCustom(const COperationBase* rule) {
    return IsKind(rule, typeid(COperationCustom));
}

// Runs the rule dialog of the rule's kind; RULEDLG_CANCEL for a kind without one.
int RunRuleDialog(COperationBase& rule) {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell)
        return RULEDLG_CANCEL;
    if (auto* join = dynamic_cast<COperationJoin*>(&rule))
        return shell->RunJoinDialog(*join, MainWindow());
    if (auto* split = dynamic_cast<COperationSplit*>(&rule))
        return shell->RunSplitDialog(*split, MainWindow());
    if (auto* setValue = dynamic_cast<COperationSetValue*>(&rule))
        return shell->RunSetValueDialog(*setValue, MainWindow());
    if (auto* submap = dynamic_cast<COperationSubMap*>(&rule))
        return shell->RunSubmapDialog(*submap, MainWindow());
    return RULEDLG_CANCEL;
}

bool IsAccepted(int result) {
    return result == RULEDLG_OK || result == RULEDLG_EDITCODE;
}

}  // namespace

// --- rules

void CKorvathDoc::InitNewOperation(COperationBase* rule) {
    if (!rule)
        return;
    rule->m_bGenerated = true;
    // Taking the order and passing it on at once reserves it, so the next new rule gets another.
    const int order = m_indexes.ComputeNextExecOrder();
    m_indexes.PassExecOrder(order);
    rule->m_nExecOrder = rule->m_nDisplayOrder = order;
    rule->m_strType = COperationBase::NewRuleType;
    rule->m_strComment.clear();
    rule->m_strCode.clear();
    rule->m_sources.clear();
    rule->m_dest.Empty();
}

bool CKorvathDoc::AddOperation(std::unique_ptr<COperationBase> rule) {
    if (!rule)
        return false;
    // The index gets the raw pointer before the list takes ownership; moving the unique_ptr does
    // not move the rule itself, so the pointer stays valid.
    m_indexes.RegisterOperation(rule.get());
    // A rule that keeps its old execution order (a changed kind) may be the last one again.
    const int order = rule->m_nExecOrder;
    m_operations.Add(std::move(rule));
    m_indexes.PassExecOrder(order);
    SetModifiedFlag(true);
    return true;
}

bool CKorvathDoc::DeleteOperation(const wxString& path) {
    // The code window and the index entry go first, while the rule object still exists; removing
    // it from the list destroys it. A path that is not in the list is no error and still returns
    // true.
    m_codeFrames.CloseCodeFrame(path);
    m_indexes.UnregisterOperation(path);
    int pos = FindOperationIndex(path);
    if (pos >= 0)
        m_operations.RemoveAt(pos);
    m_indexes.ComputeNextExecOrder();
    SetModifiedFlag(true);
    return true;
}

bool CKorvathDoc::DeleteOperationsUsingAttr(const wxString& path) {
    if (path.empty())
        return false;
    // Paths are collected before deleting, because DeleteOperation changes the list that is being
    // walked. Given A.Name, the rule that fills A.Name goes, and so does a rule that fills B.Name
    // from it. Rules without a destination path are passed over, as deletion finds a rule by that
    // path.
    wxArrayString doomed;
    for (const auto& rule : m_operations)
        if (!rule->m_dest.m_strPath.empty() &&
            (rule->m_dest.m_strPath.CmpNoCase(path) == 0 || FindSourceIndex(path, rule.get()) >= 0))
            doomed.push_back(rule->m_dest.m_strPath);
    for (const wxString& dest : doomed) {
        DeleteOperation(dest);
        NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, dest);
    }
    return true;
}

std::unique_ptr<COperationBase> CKorvathDoc::CloneOperation(const COperationBase* rule,
                                                            const COperationKind& kind) {
    if (!rule)
        return nullptr;
    const bool same = typeid(*rule) == kind;
    if (kind == typeid(COperationCopy)) return MakeOfKind<COperationCopy>(rule, same);
    if (kind == typeid(COperationJoin)) return MakeOfKind<COperationJoin>(rule, same);
    if (kind == typeid(COperationSplit)) return MakeOfKind<COperationSplit>(rule, same);
    if (kind == typeid(COperationSubMap)) return MakeOfKind<COperationSubMap>(rule, same);
    if (kind == typeid(COperationCustom)) return MakeOfKind<COperationCustom>(rule, same);
    if (kind == typeid(COperationSetValue)) return MakeOfKind<COperationSetValue>(rule, same);
    if (kind == typeid(COperationBase)) return MakeOfKind<COperationBase>(rule, same);
    return nullptr;
}

const COperationKind* CKorvathDoc::OperationTypeFromMenuId(int id) {
    switch (id) {
    case 500: return &typeid(COperationJoin);
    case 501: return &typeid(COperationCopy);
    case 502: return &typeid(COperationSplit);
    case 504: return &typeid(COperationSubMap);
    case 506: return &typeid(COperationCustom);
    case 508: return &typeid(COperationSetValue);
    default: return nullptr;
    }
}

bool CKorvathDoc::CreateSourcelessOperation(const wxString& path, const COperationKind& kind,
                                            bool& openCode) {
    openCode = false;
    // Refuses a destination that already has a rule, and kinds that need a source: Set Value and
    // Custom are the two that work without one.
    if (m_indexes.HasOperation(path) ||
        (kind != typeid(COperationSetValue) && kind != typeid(COperationCustom)))
        return false;
    std::unique_ptr<COperationBase> rule;
    if (kind == typeid(COperationSetValue))
        rule = std::make_unique<COperationSetValue>();
    else
        rule = std::make_unique<COperationCustom>();
    InitNewOperation(rule.get());
    if (!ResolveAttrPath(path, rule->m_dest))
        rule->m_dest.Empty();
    if (kind == typeid(COperationCustom))
        return AddOperation(std::move(rule));
    // The next execution order was taken by InitNewOperation; a discarded rule gives it back.
    int result = RunRuleDialog(*rule);
    if (!IsAccepted(result) || !GenerateOperationCode(rule.get(), false)) {
        m_indexes.ComputeNextExecOrder();
        return false;
    }
    AddOperation(std::move(rule));
    openCode = result == RULEDLG_EDITCODE;
    return true;
}

bool CKorvathDoc::EditOperation(const wxString& path, bool& openCode) {
    openCode = false;
    COperationBase* rule = m_indexes.FindOperation(path);
    if (!rule || IsIncomplete(rule))
        return false;
    // Returning true with openCode set and the rule unchanged sends the caller to the code window.
    // Copy and Custom have no dialog, and running one for a rule whose code no longer counts as
    // generated would replace that code.
    if (IsKind(rule, typeid(COperationCopy)) || IsCustom(rule)) {
        openCode = true;
        return true;
    }
    if (!rule->m_bGenerated) {
        openCode = true;
        return true;
    }
    // The dialog edits a copy: the rule takes the new settings only together with their code.
    std::unique_ptr<COperationBase> edited = rule->Clone();
    int result = RunRuleDialog(*edited);
    if (!IsAccepted(result))
        return false;
    if (!GenerateOperationCode(edited.get(), false)) {
        CZMHBXServer* server = GetServer();
        wxString why = server ? server->GetLastError() : wxString();
        AddOutput("The transformation rule at <" + path + "> was not changed: its code cannot be "
                  "generated" + (why.empty() ? wxString(".") : ": " + why));
        return false;
    }
    // The settings are copied into the existing object instead of swapping it, so the pointer held
    // by the index stays valid.
    AssignRule(*rule, *edited);
    SetModifiedFlag(true);
    openCode = result == RULEDLG_EDITCODE;
    return true;
}

bool CKorvathDoc::ChangeOperationType(const wxString& path, const COperationKind& kind,
                                      bool& openCode) {
    openCode = false;
    COperationBase* rule = m_indexes.FindOperation(path);
    if (!rule || typeid(*rule) == kind || FindOperationIndex(path) < 0)
        return false;
    std::unique_ptr<COperationBase> clone = CloneOperation(rule, kind);
    if (!clone)
        return false;
    // Copy needs code but no dialog, while COperationBase and Custom need neither. The remaining
    // kinds must pass both the dialog and the generator. A false return leaves the old rule in the
    // map.
    if (kind == typeid(COperationCopy)) {
        if (!GenerateOperationCode(clone.get(), false))
            return false;
    } else if (kind != typeid(COperationBase) && kind != typeid(COperationCustom)) {
        if (auto* split = dynamic_cast<COperationSplit*>(clone.get()))
            split->m_nSubStrIndex = 0;
        int result = RunRuleDialog(*clone);
        if (!IsAccepted(result) || !GenerateOperationCode(clone.get(), false))
            return false;
        openCode = result == RULEDLG_EDITCODE;
    }
    // The old rule goes first because both have the same destination path, by which rules are
    // found; adding first could let the deletion hit the new one. The pointer named rule must not
    // be used from here on.
    DeleteOperation(path);
    AddOperation(std::move(clone));
    return true;
}

// --- rule code

bool CKorvathDoc::ConvertOperationToCustom(const wxString& path, bool dropSources) {
    COperationBase* rule = m_indexes.FindOperation(path);
    const int pos = FindOperationIndex(path);
    if (!rule || pos < 0)
        return false;
    if (IsCustom(rule))
        return true;
    std::unique_ptr<COperationBase> clone = CloneOperation(rule, typeid(COperationCustom));
    if (!clone)
        return false;
    if (dropSources)
        clone->m_sources.clear();
    // The Custom rule takes the rule's place in the list, so a walk over the list neither skips
    // nor repeats a rule; its breakpoint stays.
    m_codeFrames.CloseCodeFrame(path);
    m_operations.Slot(pos) = std::move(clone);
    // Assigning to the slot destroyed the old rule; the rebuild replaces the index's pointer to
    // it.
    m_indexes.RebuildOperationIndex();
    SetModifiedFlag(true);
    return true;
}

bool CKorvathDoc::GenerateOperationCode(COperationBase* rule, bool quiet) {
    CZMHBXServer* server = GetServer();
    if (!rule || !server || !server->IsConnected())
        return false;
    // The types stay empty unless both ends of a submap rule are found, so the server gets a full
    // pair or nothing. The first source decides the source type.
    wxString sourceType, destType;
    if (IsKind(rule, typeid(COperationSubMap))) {
        CBusObjBase* source = rule->m_sources.empty()
                                  ? nullptr
                                  : m_indexes.FindBusObj(rule->m_sources[0].GetBOVarName());
        CBusObjBase* dest = m_indexes.FindBusObj(rule->m_dest.GetBOVarName());
        if (source && dest) {
            sourceType = source->m_strBOType;
            destType = dest->m_strBOType;
        }
    }
    wxString code;
    if (!server->GenerateRuleCode(*rule, code, quiet, sourceType, destType))
        return false;
    // Code and flag change after success alone, so a failed call leaves the rule with its former
    // code.
    rule->m_strCode = code;
    rule->m_bGenerated = true;
    return true;
}

// Works on the owning slot because a rule that fails may be replaced in place by a Custom one.
// True also covers rules with nothing to generate: incomplete ones, Custom ones (whose code force
// empties) and, without force, those whose code does not count as generated.
bool CKorvathDoc::RegenerateOperationCode(std::unique_ptr<COperationBase>& slot, bool force,
                                          bool convertOnFailure, bool quiet) {
    COperationBase* rule = slot.get();
    if (!rule)
        return false;
    if (IsIncomplete(rule))
        return true;
    if (IsCustom(rule)) {
        if (force)
            rule->m_strCode.clear();
        return true;
    }
    if (!rule->m_bGenerated && !force)
        return true;
    bool ok = false;
    if (IsKind(rule, typeid(COperationSubMap))) {
        CZMHBXServer* server = GetServer();
        wxArrayString sourceTypes, destTypes, maps;
        for (const auto& source : rule->m_sources)
            sourceTypes.push_back(source.m_strAttrType);
        destTypes.push_back(rule->m_dest.m_strAttrType);
        auto* submap = static_cast<COperationSubMap*>(rule);
        // The submap must be among the server's maps with this signature before code is requested.
        // If the sources are of types A and B, the destination is of type C, and the server's list
        // for them lacks the named map, ok is false without a generator call.
        ok = server && server->IsConnected() &&
             server->GetMapsBySignature(sourceTypes, destTypes, maps) &&
             maps.Index(submap->m_strSubMapName) != wxNOT_FOUND &&
             GenerateOperationCode(rule, quiet);
    } else {
        ok = GenerateOperationCode(rule, quiet);
    }
    // The conversion keeps the old code, but the result stays false, which tells the caller that
    // generation failed. The rule pointer is no longer valid after the assignment.
    if (!ok && convertOnFailure)
        slot = CloneOperation(rule, typeid(COperationCustom));
    return ok;
}

bool CKorvathDoc::RegenerateOperationWithPrompt(COperationBase* rule, bool force,
                                                bool convertOnFailure, bool ask, bool quiet) {
    if (!rule)
        return false;
    if (IsIncomplete(rule))
        return true;
    // Customized rules are left alone without force: with ask the user sees message 870, and the
    // result is true. With force and ask, the question is 865 for a customized rule and 866 for
    // one with generated code.
    const bool customized = IsCustom(rule) || !rule->m_bGenerated;
    if (customized && !force) {
        if (ask)
            AppMessageBox(MainWindow(), 870, wxOK | wxICON_INFORMATION);
        return true;
    }
    if (IsCustom(rule)) {
        rule->m_strCode.clear();
        return true;
    }
    if (ask && AppMessageBox(MainWindow(), customized ? 865 : 866,
                             wxOK | wxCANCEL | wxICON_QUESTION) != wxOK)
        return false;
    if (IsKind(rule, typeid(COperationSubMap)))
        return RegenerateSubmapOperation(rule, convertOnFailure, quiet);
    // A copy, not a reference: converting to Custom destroys the rule that holds the string, and
    // the notices still need the path.
    const wxString path = rule->m_dest.m_strPath;
    if (GenerateOperationCode(rule, quiet)) {
        SetModifiedFlag(true);
        NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, path);
        return true;
    }
    if (convertOnFailure && ConvertOperationToCustom(path, false)) {
        NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, path);
        NotifyViews(NOTIFY_OPERATION, HINT_ADDED, path);
    }
    return false;
}

bool CKorvathDoc::RegenerateSubmapOperation(COperationBase* rule, bool convertOnFailure,
                                            bool quiet) {
    auto* submap = dynamic_cast<COperationSubMap*>(rule);
    if (!submap)
        return false;
    const wxString path = rule->m_dest.m_strPath;
    std::unique_ptr<COperationBase> edited = rule->Clone();
    if (RunRuleDialog(*edited) == RULEDLG_OK) {
        if (!GenerateOperationCode(edited.get(), quiet)) {
            AddOutput("The transformation rule at <" + path + "> was not changed: its code "
                      "cannot be generated.");
            return false;
        }
        AssignRule(*rule, *edited);
        SetModifiedFlag(true);
        NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, path);
        return true;
    }
    AppMessageBox(MainWindow(), 867, wxOK | wxICON_EXCLAMATION);
    if (convertOnFailure && ConvertOperationToCustom(path, false)) {
        NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, path);
        NotifyViews(NOTIFY_OPERATION, HINT_ADDED, path);
    }
    return false;
}

bool CKorvathDoc::ConfirmCustomCodeLoss(const wxString& path) {
    COperationBase* rule = m_indexes.FindOperation(path);
    if (!rule)
        return true;
    // The question comes up when there is custom code to lose. A Custom rule with empty code
    // returns true at once, as does a Join rule with generated code; a Join rule with m_bGenerated
    // false brings up message 871, where nothing but Yes gives true.
    const bool custom = IsCustom(rule) ? !rule->m_strCode.empty()
                                       : !IsIncomplete(rule) && !rule->m_bGenerated;
    if (!custom)
        return true;
    return AppMessageBox(MainWindow(), 871, wxYES_NO | wxCANCEL | wxICON_EXCLAMATION) == wxYES;
}

void CKorvathDoc::OnMapRegenerateCode(wxCommandEvent& /*event*/) {
    if (!m_bMapOpen)
        return;
    if (AppMessageBox(MainWindow(), 769, wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    for (const auto& rule : m_operations) {
        GenerateOperationCode(rule.get(), false);
        NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, rule->m_dest.m_strPath);
    }
    if (!m_operations.IsEmpty())
        SetModifiedFlag(true);
}

// --- attribute information

bool CKorvathDoc::FindServerAttr(const wxString& type, const wxString& attrName,
                                 CBODefAttr*& attr) {
    attr = nullptr;
    CZMHBXServer* server = GetServer();
    CJDBusObjDef* def = nullptr;
    if (!server || !server->IsConnected() || !server->IsBusObjOnServer(type, false) ||
        !server->GetBusObjDef(type, def) || !def)
        return false;
    attr = def->GetAttribute(attrName);
    return attr != nullptr;
}

bool CKorvathDoc::ResolveAttrPath(const wxString& path, COperationBase::BOAttrPath& info) {
    const wxString clean = StripIndexes(path);
    wxArrayString segments = wxSplit(clean, '.', '\0');
    if (segments.size() < 2)
        return false;
    CBusObjBase* obj = m_indexes.FindBusObj(segments[0]);
    if (!obj)
        return false;
    // Temporary objects are resolved from the document's own attribute list, so this part works
    // without a server.
    if (auto* tmp = dynamic_cast<CBusObjTmp*>(obj)) {
        for (const CTmpAttr& attr : tmp->m_attrs) {
            if (attr.m_strName == segments[1]) {
                info = COperationBase::BOAttrPath();
                info.m_bTmpAttr = true;
                info.m_strAttrType = attr.m_strType;
                info.m_strPath = clean;
                info.m_strBOType = tmp->m_strBOType;
                return true;
            }
        }
        return false;
    }
    // The type follows the path downwards while obj stays at the root, which is why the result's
    // m_strBOType names the root object's type.
    wxString type = obj->m_strBOType;
    wxString built = segments[0];
    for (size_t i = 1; i < segments.size(); ++i) {
        CBODefAttr* attr = nullptr;
        if (!FindServerAttr(type, segments[i], attr))
            return false;
        const bool isBO = !attr->IsSimple();
        const bool multi = attr->GetCardinality() != "1";
        if (i + 1 < segments.size()) {
            // The index [0] goes to child objects of multiple cardinality on the way, not to the
            // last segment. Order.Lines.Item, with Lines such an object, gives Order.Lines[0]
            // after the first step and the path Order.Lines[0].Item at the end.
            built += "." + segments[i] + (isBO && multi ? "[0]" : "");
            type = attr->GetTypeName();
            continue;
        }
        // The caller's info is written at the last segment, so a path that fails halfway leaves it
        // as it was.
        info = COperationBase::BOAttrPath();
        info.m_bIsBO = isBO;
        info.m_bMultiCard = multi;
        info.m_strAttrType = attr->GetTypeName();
        info.m_strPath = built + "." + segments[i];
        info.m_strBOType = obj->m_strBOType;
    }
    return true;
}

void CKorvathDoc::RegenerateOrDelete(COperationBase* rule) {
    const wxString path = rule->m_dest.m_strPath;
    // A generated rule whose new code cannot be made is deleted. Custom and incomplete rules, and
    // those whose code does not count as generated, skip the generator and are kept and reported
    // as changed.
    if (rule->m_bGenerated && !IsCustom(rule) && !IsIncomplete(rule) &&
        !GenerateOperationCode(rule, true)) {
        DeleteOperation(path);
        NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, path);
        return;
    }
    SetModifiedFlag(true);
    NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, path);
}

void CKorvathDoc::UpdateOperationEnds(const wxString& path,
                                      const std::function<bool(COperationBase::BOAttrPath&)>& update,
                                      bool regenerate) {
    // Keys first: regenerating may delete a rule, which changes the list being walked.
    wxArrayString keys;
    for (const auto& rule : m_operations)
        keys.push_back(rule->m_dest.m_strPath);
    for (const wxString& key : keys) {
        // Looked up by key in each round, since an earlier round may have deleted the rule.
        COperationBase* rule = m_indexes.FindOperation(key);
        if (!rule)
            continue;
        bool changed = false;
        if (rule->m_dest.m_strPath.CmpNoCase(path) == 0 && update(rule->m_dest))
            changed = true;
        // The destination and the matching sources are updated in the same round, so a rule that
        // uses the path twice is regenerated once.
        for (auto& source : rule->m_sources)
            if (source.m_strPath.CmpNoCase(path) == 0 && update(source))
                changed = true;
        if (!changed)
            continue;
        if (regenerate)
            RegenerateOrDelete(rule);
        else {
            SetModifiedFlag(true);
            NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, key);
        }
    }
}

bool CKorvathDoc::SetAttrTypeInOperations(const wxString& path, const wxString& type,
                                          bool regenerate) {
    if (path.empty() || type.empty())
        return false;
    UpdateOperationEnds(path, [&](COperationBase::BOAttrPath& end) {
        // Returning false for an end that already has the type spares its rule a needless
        // regeneration and change notice.
        if (end.m_strAttrType == type)
            return false;
        end.m_strAttrType = type;
        return true;
    }, regenerate);
    return true;
}

bool CKorvathDoc::RetypeTmpAttr(const wxString& path, bool regenerate) {
    COperationBase::BOAttrPath info;
    if (!ResolveAttrPath(path, info))
        return false;
    UpdateOperationEnds(path, [&](COperationBase::BOAttrPath& end) {
        // The whole end is compared and replaced, not just its type, so cardinality and object
        // type follow the attribute too.
        if (end == info)
            return false;
        end = info;
        return true;
    }, regenerate);
    return true;
}
