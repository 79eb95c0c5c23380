// The identity of the document's business objects as the Map Properties sheet edits it: the check
// of a new instance name, renaming a business object through every rule, verb-code entry, index,
// breakpoint and code window of the map, and changing its type.
#include <hostlink.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "maputils.h"

namespace {

// The longest instance name the map takes: the name is a Java variable and part of every key of
// its rules and verb code.
constexpr size_t kMaxBusObjNameLength = 64;

// `path` with `name` in place of its part before the first ".".
wxString WithVarName(const wxString& path, const wxString& name) {
    const int dot = path.Find('.');
    return dot == wxNOT_FOUND ? name : name + path.Mid(dot);
}

bool NamesVar(const wxString& path, const wxString& name) {
    return CKorvathDoc::GetBusObjVarName(path).CmpNoCase(name) == 0;
}

}  // namespace

wxString CKorvathDoc::CheckBusObjName(const wxString& name, const CBusObjBase* obj) const {
    if (name.empty())
        return "The business object instance name cannot be empty.";
    if (name.length() > kMaxBusObjNameLength)
        return wxString::Format("The business object instance name is longer than %d characters.",
                                static_cast<int>(kMaxBusObjNameLength));
    if (!CJDTranslator::IsJavaIdentifier(name))
        return "\"" + name + "\" is not a valid business object instance name. An instance "
               "name begins with a letter, \"_\" or \"$\", holds only ASCII letters, digits, "
               "\"_\" and \"$\", and is not a Java keyword.";
    for (const auto& other : m_busObjs)
        if (other.get() != obj && other->m_strVarName.CmpNoCase(name) == 0)
            return "Business object instance name \"" + name + "\" is already used in this map.";
    return wxString();
}

void CKorvathDoc::RenameBusObj(CBusObjBase* obj, const wxString& name) {
    if (!obj || name.empty() || obj->m_strVarName == name)
        return;
    const wxString old = obj->m_strVarName;

    m_indexes.UnregisterBusObj(old);
    m_testData.RemoveTestSourceObj(old);
    m_testData.RemoveTestResultObj(old);
    m_codeFrames.CloseCodeFrame(old);
    // The verb-code windows of its child business objects are keyed by the old name too.
    wxArrayString childKeys;
    for (const auto& [key, frame] : m_codeFrames.GetBusObjFrames())
        if (NamesVar(key, old))
            childKeys.push_back(key);
    for (const wxString& key : childKeys)
        m_codeFrames.CloseCodeFrame(key);
    NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, old);

    obj->m_strVarName = name;
    // The settings go, the verb code stays under its key with the new name.
    if (auto* out = dynamic_cast<CBusObjOut*>(obj))
        for (CVerbCode& verb : out->m_verbCodes) {
            verb.m_strSetting.clear();
            if (!verb.m_strKeyPath.empty() && NamesVar(verb.m_strKeyPath, old))
                verb.m_strKeyPath = WithVarName(verb.m_strKeyPath, name);
        }
    m_indexes.RegisterBusObj(obj);
    NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);

    for (int pos = 0; pos < m_operations.GetCount(); ++pos) {
        std::unique_ptr<COperationBase>& slot = m_operations.Slot(pos);
        bool sourcesRenamed = false;
        for (auto& source : slot->m_sources)
            if (NamesVar(source.m_strPath, old)) {
                source.m_strPath = WithVarName(source.m_strPath, name);
                sourcesRenamed = true;
            }
        const wxString oldDest = slot->m_dest.m_strPath;
        const bool destRenamed = !oldDest.empty() && NamesVar(oldDest, old);
        if (!sourcesRenamed && !destRenamed)
            continue;
        if (destRenamed) {
            m_codeFrames.CloseCodeFrame(oldDest);
            slot->m_dest.m_strPath = WithVarName(oldDest, name);
        }
        // The rule goes under its new path whether or not its code follows: the index, the
        // breakpoint and the views must not keep a path that no rule has.
        const bool regenerated = RegenerateOperationCode(slot, false, false, true);
        const wxString dest = slot->m_dest.m_strPath;
        if (destRenamed) {
            const bool breakpoint = m_indexes.HasBreakpoint(oldDest);
            m_indexes.UnregisterOperation(oldDest);
            m_indexes.RegisterOperation(slot.get());
            NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, oldDest);
            NotifyViews(NOTIFY_OPERATION, HINT_ADDED, dest);
            if (breakpoint && m_indexes.AddBreakpoint(dest))
                NotifyViews(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_SET, dest);
        } else {
            NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, dest);
        }
        if (!regenerated) {
            CZMHBXServer* server = GetServer();
            const wxString why = server ? server->GetLastError() : wxString();
            AddOutput("Error: The code of the transformation rule at <" + dest + "> was not "
                      "regenerated after business object '" + old + "' was renamed to '" + name +
                      "'" + (why.empty() ? wxString(".") : ": " + why));
        }
    }
    SetModifiedFlag(true);
    WarnCodeUsingBusObj(old);
}

void CKorvathDoc::ChangeBusObjType(CBusObjBase* obj, const wxString& type) {
    if (!obj || obj->m_strBOType == type)
        return;
    obj->m_strBOType = type;
    const wxString name = obj->m_strVarName;
    for (const auto& rule : m_operations) {
        for (auto& source : rule->m_sources)
            if (source.GetBOVarName() == name)
                source.m_strBOType = type;
        if (rule->m_dest.GetBOVarName() == name)
            rule->m_dest.m_strBOType = type;
    }
    SetModifiedFlag(true);
}
